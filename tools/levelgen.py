#!/usr/bin/env python3
"""Builds the level scenes of content/scenes/ from the short descriptions in tools/levels/.

    tools/levelgen.py            write every level scene and the scene list
    tools/levelgen.py --check    exit 1 (naming each file) when a committed file differs

A description gives the route (ground points, x and z), the vehicle's speed and what lies where
along the route, in metres from its start: parcels, the cash-in gate, delivery points, cash
notes, overtake zones and crossing traffic. The theme (tools/levels/themes.json) gives sky, light,
ground (with its patches), scenery and whether the houses' windows are lit (their panes read from
the house templates of content/templates/). Everything else (roads, crossing streets, houses, trees,
stairs, rigs, HUD) follows from those. Python 3 standard library only; the output depends on
nothing but the inputs.
"""

import argparse
import json
import math
import random
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
LEVELS = ROOT / "tools" / "levels"
CONTENT = ROOT / "content"
SAMPLES_PER_SEGMENT = 96  # as the engine's route, so that distances agree
STAIRS_AHEAD = 3.4  # the stairs' first step stands this far past the route's end
ROAD_EDGE = 6.0  # half width of the road with its walks
MENUS = ["scenes/skins.json", "scenes/shop.json"]


# ---- the route: centripetal Catmull-Rom through the waypoints, measured by arc length ----

def _catmull_rom(p0, p1, p2, p3, u):
    def knot(a, b):
        return max(math.sqrt(math.dist(a, b)), 1e-4)

    t0 = 0.0
    t1 = t0 + knot(p0, p1)
    t2 = t1 + knot(p1, p2)
    t3 = t2 + knot(p2, p3)
    t = t1 + (t2 - t1) * u

    def mix(a, b, ta, tb):
        return tuple(((tb - t) * x + (t - ta) * y) / (tb - ta) for x, y in zip(a, b))

    a1, a2, a3 = mix(p0, p1, t0, t1), mix(p1, p2, t1, t2), mix(p2, p3, t2, t3)
    b1, b2 = mix(a1, a2, t0, t2), mix(a2, a3, t1, t3)
    return mix(b1, b2, t1, t2)


class Route:
    def __init__(self, points):
        self.points = [tuple(map(float, p)) for p in points]
        self.table = []  # (distance, x, z)
        distance = 0.0
        n = len(self.points)
        for s in range(n - 1):
            p1, p2 = self.points[s], self.points[s + 1]
            p0 = self.points[s - 1] if s > 0 else (2 * p1[0] - p2[0], 2 * p1[1] - p2[1])
            p3 = self.points[s + 2] if s + 2 < n else (2 * p2[0] - p1[0], 2 * p2[1] - p1[1])
            for k in range(SAMPLES_PER_SEGMENT + 1):
                p = _catmull_rom(p0, p1, p2, p3, k / SAMPLES_PER_SEGMENT)
                if self.table and k > 0:
                    distance += math.dist(self.table[-1][1:], p)
                if not self.table or k > 0:
                    self.table.append((distance, p[0], p[1]))
        self.length = distance

    def point(self, d):
        d = min(max(d, 0.0), self.length)
        lo, hi = 0, len(self.table) - 1
        while hi - lo > 1:
            mid = (lo + hi) // 2
            if self.table[mid][0] <= d:
                lo = mid
            else:
                hi = mid
        a, b = self.table[lo], self.table[hi]
        f = 0.0 if b[0] == a[0] else (d - a[0]) / (b[0] - a[0])
        return (a[1] + (b[1] - a[1]) * f, a[2] + (b[2] - a[2]) * f)

    def direction(self, d):
        a, b = self.point(d - 0.5), self.point(d + 0.5)
        length = math.dist(a, b) or 1.0
        return ((b[0] - a[0]) / length, (b[1] - a[1]) / length)

    def nearest(self, p):
        return min(math.dist(p, (x, z)) for _, x, z in self.table[::4])


def yaw_of(direction):
    """Degrees about +Y that turn +Z onto the ground direction (x, z)."""
    return math.degrees(math.atan2(direction[0], direction[1]))


def left_of(direction):
    return (direction[1], -direction[0])  # a node's local -X, where receivers stand


def r(value, digits=2):
    v = round(value, digits)
    return 0 if v == 0 else (int(v) if v == int(v) else v)


def at(p, y=0.0):
    return [r(p[0]), r(y), r(p[1])]


def rot(yaw):
    return [0, r(((yaw + 180.0) % 360.0) - 180.0), 0]


# ---- the parts of a level ----

def roads(route):
    pieces = [{"template": "road", "name": "Road0", "position": [0, 0, -10], "rotation": [0, 0, 0],
               "scale": [1, 1, 20.5]}]
    step = 2.0
    start = 0.0
    start_dir = route.direction(0.0)
    d = step
    while start < route.length - 1e-6:
        end = min(d, route.length)
        bend = abs(yaw_of(route.direction(end)) - yaw_of(start_dir))
        bend = min(bend, 360.0 - bend)
        if bend > 4.0 or end >= route.length:
            a, b = route.point(start), route.point(end)
            mid = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
            heading = (b[0] - a[0], b[1] - a[1])
            # On a bend the walks' outer edge (6 m out) is longer than the centre line.
            pieces.append({"template": "road", "name": f"Road{len(pieces)}", "position": at(mid),
                           "rotation": rot(yaw_of(heading)),
                           "scale": [1, 1, r(math.dist(a, b) + 0.6 + 2 * ROAD_EDGE * math.radians(bend))]})
            start, start_dir = end, route.direction(end)
        d += step
    return pieces


def crossing_line(route, car):
    centre = route.point(car["at"])
    d = route.direction(car["at"])
    a = math.radians(car.get("angle", 90))
    across = (d[0] * math.cos(a) + d[1] * math.sin(a), -d[0] * math.sin(a) + d[1] * math.cos(a))
    return centre, across


def streets(route, traffic):
    parts = []
    for i, car in enumerate(traffic, 1):
        centre, across = crossing_line(route, car)
        half = car["span"] / 2
        piece = half - ROAD_EDGE
        for side, suffix in ((-1, "A"), (1, "B")):
            offset = side * (ROAD_EDGE + piece / 2)
            p = (centre[0] + across[0] * offset, centre[1] + across[1] * offset)
            parts.append({"template": "street", "name": f"Street{i}{suffix}", "position": at(p, -0.004),
                          "rotation": rot(yaw_of(across)), "scale": [1, 1, r(piece)]})
        parts.append({"template": "zebra", "name": f"Zebra{i}", "position": at(centre),
                      "rotation": rot(yaw_of(route.direction(car["at"])))})
    return parts


def cars(route, level):
    out = []
    speed = level["speed"]
    for i, car in enumerate(level["traffic"], 1):
        centre, across = crossing_line(route, car)
        half = car["span"] / 2
        sign = -1 if i % 2 == 0 else 1  # alternate the side a car comes from
        a = (centre[0] - sign * across[0] * half, centre[1] - sign * across[1] * half)
        b = (centre[0] + sign * across[0] * half, centre[1] + sign * across[1] * half)
        mode = car.get("mode", "pingpong")
        period = 2 * car["span"] if mode == "pingpong" else car["span"]
        # Phase 0: the car is at the crossing when a vehicle held from the start gets there.
        meet = car["at"] / speed + car.get("phase", 0.0)
        start = (half - car["speed"] * meet) % period
        out.append({
            "template": "car_" + car["car"], "name": f"Car{i}", "position": at(a),
            "components": [{"type": "PathFollower", "running": True, "speed": car["speed"],
                            "waypoints": [at(a), at(b)], "smooth": False, "endMode": mode,
                            "orient": True, "startDistance": r(start, 3)}]})
    return out


def along(route, template, name, distances, y=0.0, tag=None):
    out = []
    for i, d in enumerate(distances, 1):
        o = {"template": template, "name": f"{name}{i}"}
        if tag:
            o["tag"] = tag.format(i)
        o["position"] = at(route.point(d), y)
        o["rotation"] = rot(yaw_of(route.direction(d)))
        out.append(o)
    return out


def parcels(route, groups):
    distances = [start + k * spacing for start, count, spacing in groups for k in range(count)]
    return along(route, "parcel", "Parcel", distances, 0.14)


def lit_windows(template, theme):
    """Glowing panes over the windows of a house template, for a theme whose windows are lit: a
    little smaller than each window, so that its frame shows, and just in front of it."""
    if "litWindows" not in theme:
        return []
    spec = theme["litWindows"]
    root = json.loads((CONTENT / "templates" / f"{template}.json").read_text())
    panes = []
    for child in root.get("children", []):
        if not child["name"].startswith(tuple(spec["names"])):
            continue
        mesh = child["components"][0]
        if "rotation" in child or "rotation" in mesh:
            raise SystemExit(f"content/templates/{template}.json: {child['name']}: a lit window must "
                             "face the template's front (+Z) unturned")
        w, h, depth = mesh["size"]
        x, y, z = child["position"]
        panes.append({"name": "Lit" + child["name"], "position": [x, y, r(z + depth / 2 + 0.01)],
                      "components": [{"type": "MeshRenderer", "shape": "box", "glow": 1,
                                      "color": spec["color"], "size": [r(w - 0.16), r(h - 0.16), 0.02],
                                      "castShadow": False}]})
    return panes


def house(template, name, position, rotation, theme):
    placed = {"template": template, "name": name, "position": position, "rotation": rotation}
    panes = lit_windows(template, theme)
    if panes:
        placed["children"] = panes
    return placed


def scenery(route, level, theme, rng):
    kept_clear = []  # (point, radius): crossings, delivery homes, the stairs
    for car in level["traffic"]:
        centre, across = crossing_line(route, car)
        for k in range(-int(car["span"] / 2), int(car["span"] / 2) + 1, 4):
            kept_clear.append(((centre[0] + across[0] * k, centre[1] + across[1] * k), 9.0))
    homes = []
    for i, d in enumerate(level["deliveries"], 1):
        p, left = route.point(d), left_of(route.direction(d))
        home = (p[0] + left[0] * 12.5, p[1] + left[1] * 12.5)
        homes.append(house(theme["home"], f"HomeOf{i}", at(home), rot(yaw_of((-left[0], -left[1]))), theme))
        kept_clear.append((home, 8.0))
    end = route.point(route.length)
    kept_clear.append(((end[0], end[1] + 12), 16.0))

    def free(p, road_gap, gap):
        if route.nearest(p) < road_gap:
            return False
        if any(math.dist(p, q) < radius for q, radius in kept_clear):
            return False
        return all(math.dist(p, q) >= gap for q in placed)

    placed = []
    houses = []
    d = 4.0
    while d < route.length - 4:
        p, left = route.point(d), left_of(route.direction(d))
        for side in (1, -1):
            offset = theme["houseOffset"] + rng.uniform(-0.8, 0.8)
            h = (p[0] + left[0] * side * offset, p[1] + left[1] * side * offset)
            if rng.random() < theme["houseChance"] and free(h, offset - 1.0, 8.5):
                placed.append(h)
                facing = (-left[0] * side, -left[1] * side)
                houses.append(house(rng.choice(theme["houses"]), f"House{len(houses) + 1}", at(h),
                                    rot(yaw_of(facing)), theme))
        d += theme["houseSpacing"]
    trees = []
    d = 2.0
    while d < route.length + 10:
        p, left = route.point(d), left_of(route.direction(d))
        for side in (1, -1):
            for row in theme["treeRows"]:
                offset = row + rng.uniform(-1.5, 1.5)
                t = (p[0] + left[0] * side * offset, p[1] + left[1] * side * offset)
                if rng.random() < theme["treeChance"] and free(t, min(offset - 1.0, 7.5), 3.0):
                    placed.append(t)
                    s = r(rng.uniform(0.85, 1.2))
                    trees.append({"template": rng.choice(theme["trees"]), "name": f"Tree{len(trees) + 1}",
                                  "position": at(t), "rotation": [0, rng.randrange(360), 0],
                                  "scale": [s, s, s]})
        d += theme["treeSpacing"]
    return homes + houses + trees


def bounds(route):
    xs = [x for _, x, _ in route.table] + [0.0]
    zs = [z for _, _, z in route.table] + [-20.0, route.point(route.length)[1] + 30]
    return min(xs), max(xs), min(zs), max(zs)


def terrain(route, theme):
    x0, x1, z0, z1 = bounds(route)
    size = r(max(x1 - x0, z1 - z0) + 260, 1)
    objects = [{
        "name": "Terrain", "position": [r((x0 + x1) / 2), 0, r((z0 + z1) / 2)],
        "components": [
            {"type": "MeshRenderer", "shape": "plane", "color": theme["ground"], "size": [size, 1, size],
             "offset": [0, -0.01, 0], "castShadow": False},
            {"type": "Volume", "shape": "box", "size": [size, 1, size], "center": [0, -0.52, 0]}]}]
    if "sea" in theme:
        # Open water beyond the right-hand side of the whole route.
        width = 400
        objects.append({
            "name": "Sea", "position": [r(x1 + theme["sea"]["gap"] + width / 2), 0, r((z0 + z1) / 2)],
            "components": [{"type": "MeshRenderer", "shape": "plane", "color": theme["sea"]["color"],
                            "size": [width, 1, r(z1 - z0 + 400)], "offset": [0, 0.01, 0],
                            "castShadow": False}]})
    return objects


def ground_patches(route, theme, seed):
    """Paving and lawn patches in the theme's colours, so that the ground beside the road reads as
    a surface rather than a flat colour. Their own random stream leaves the scenery as it was."""
    if "patches" not in theme:
        return []
    spec = theme["patches"]
    rng = random.Random(seed * 7919 + 1)
    size = spec["size"]
    patches = []
    d = size / 2
    while d < route.length:
        p, left = route.point(d), left_of(route.direction(d))
        for side in (1, -1):
            for row in spec["rows"]:
                if rng.random() >= spec["chance"]:
                    continue
                offset = row + rng.uniform(-1.0, 1.0)
                c = (p[0] + left[0] * side * offset, p[1] + left[1] * side * offset)
                if route.nearest(c) < ROAD_EDGE + size * 0.75:
                    continue
                s = r(size * rng.uniform(0.8, 1.1))
                patches.append({"name": f"Patch{len(patches) + 1}", "position": at(c, 0.004),
                                "rotation": rot(yaw_of(route.direction(d)) + rng.uniform(-6, 6)),
                                "components": [{"type": "MeshRenderer", "shape": "plane",
                                                "color": rng.choice(spec["colors"]), "size": [s, 1, s],
                                                "castShadow": False}]})
        d += size * 1.1
    return [{"name": "Ground", "children": patches}] if patches else []


def vehicle_rig(route, level, waypoints):
    n = len(level["deliveries"])
    points = [f"@Delivery{i}" for i in range(1, n + 1)]
    follower = {"type": "PathFollower", "speed": level["speed"], "waypoints": waypoints, "endMode": "stop"}
    vehicle = {
        "template": "vehicle", "name": "Vehicle",
        "components": [
            {"type": "Vehicle", "boxPlacement": "@VehicleRig/Vehicle/BoxPlacement",
             "stockPlacement": "@VehicleRig/Vehicle/StockPlacement", "cameraPlacement": "@CameraRig/Boom/Camera",
             "moneyPoint": ["money_green", "money_blue", "money_gold"],
             "papers": [f"@VehicleRig/Vehicle/Papers/Paper{i}" for i in range(1, n + 1)],
             "target": [p + "/Catch" for p in points], "newparent": "@ThrownPapers",
             "particlesystem": [p + "/Confetti" for p in points],
             "receiverAnmtr": [p + "/Receiver" for p in points]},
            {"type": "cashAdd", "cashAmount": "@HUD/Header/Cash/Label", "cash": "@VehicleRig/Vehicle/CashSound",
             "overtake": "@HUD/OvertakeNotice"},
            {"type": "PlayerSelected", "cars": [f"@VehicleRig/Vehicle/Skin{i}" for i in range(5)]}]}
    riders = [f"@VehicleRig/Vehicle/Riders/Rider{i}" for i in range(1, 7)]
    return [
        {"name": "ThrownPapers"},
        {"name": "VehicleRig", "components": [follower], "children": [vehicle]},
        {"name": "CameraRig", "components": [dict(follower), {"type": "CamParent"}],
         "children": [{"name": "Boom", "components": [{"type": "StackFraming", "camera": "@CameraRig/Boom/Camera"}],
                       "children": [{"name": "Camera", "position": [0, 8.5, -11], "rotation": [-25, 180, 0],
                                     "components": [{"type": "Camera", "fieldOfView": 55, "near": 0.3, "far": 320},
                                                    {"type": "CamFollower", "enabled": False, "speed": 0.125}]}]}]},
        {"name": "GameManager",
         "components": [{"type": "GameManager", "newVehicle": "vehicle_skin_0", "vehicleParent": "@VehicleRig",
                         "cameraParent": "@CameraRig", "ANIMATOR": riders}]},
    ]


def build(level, themes):
    theme = themes[level["theme"]]
    route = Route(level["route"])
    rng = random.Random(level["seed"])
    waypoints = [[r(x), 0, r(z)] for x, z in level["route"]]
    end, end_dir = route.point(route.length), route.direction(route.length)
    stairs_at = (end[0] + end_dir[0] * STAIRS_AHEAD, end[1] + end_dir[1] * STAIRS_AHEAD)
    objects = [{"name": "Sun", "components": [dict(theme["light"], type="Light"), dict(theme["sky"], type="Sky")]}]
    objects += terrain(route, theme)
    objects += ground_patches(route, theme, level["seed"])
    objects.append({"name": "Roads", "children": roads(route) + streets(route, level["traffic"])})
    objects.append({"name": "Scenery", "children": scenery(route, level, theme, rng)})
    objects.append({"name": "Parcels", "children": parcels(route, level["parcels"])})
    objects += along(route, "cash_gate", "CashGate", [level["cashGate"]])
    objects[-1]["name"] = "CashGate"
    objects += along(route, "delivery_point", "Delivery", level["deliveries"], tag="CheckPoint{}")
    pickups = along(route, "cash_note", "Cash", level["cash"], 1.3)
    pickups += along(route, "overtake_zone", "Overtake", level["overtake"])
    objects.append({"name": "Pickups", "children": pickups})
    objects.append({"name": "Traffic", "children": cars(route, level)})
    objects.append({"template": "stairs", "name": "Stairs", "position": at(stairs_at),
                    "rotation": rot(yaw_of(end_dir))})
    objects += vehicle_rig(route, level, waypoints)
    objects.append({"template": "hud", "name": "HUD"})
    objects.append({"template": "sound_manager", "name": "SoundManager"})
    return {"name": level["name"], "objects": objects}


# ---- output: one line where it fits, otherwise one entry a line ----

def dump(value, indent=0, width=110):
    flat = json.dumps(value, separators=(", ", ": "))
    if len(flat) + indent <= width or not isinstance(value, (dict, list)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, dict):
        items = [f"{pad}{json.dumps(k)}: {dump(v, indent + 2, width)}" for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [pad + dump(v, indent + 2, width) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def outputs():
    themes = json.loads((LEVELS / "themes.json").read_text())
    files = {}
    scenes = ["scenes/loader.json"]
    for description in sorted(LEVELS.glob("level*.json"), key=lambda p: int(p.stem[5:])):
        level = json.loads(description.read_text())
        name = f"scenes/{description.name}"
        files[CONTENT / name] = dump(build(level, themes)) + "\n"
        scenes.append(name)
    files[CONTENT / "scenes.json"] = dump({"scenes": scenes, "menus": MENUS}, width=0) + "\n"
    return files


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare with the committed files")
    args = parser.parse_args()
    stale = []
    for path, text in outputs().items():
        if args.check:
            if not path.exists() or path.read_text() != text:
                stale.append(path)
        else:
            path.write_text(text)
    for path in stale:
        print(f"{path.relative_to(ROOT)}: differs from what tools/levelgen.py makes of "
              f"tools/levels/; run tools/levelgen.py and commit the result", file=sys.stderr)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
