/*
 * Builds a road level as a JSON scene whose size grows with a scale factor, and writes a copy of a
 * content folder with that scene as level 1. RoadLevel() turns its arguments into one Layout, and
 * small builders each return the JSON for one kind of object, placed from that Layout alone,
 * without random numbers. Objects refer to each other through "@" paths made of their names, so a
 * name given in one builder must match the paths written in another. WriteRoadContent() calls
 * RoadLevel() and raises the file size limit when the result needs it.
 */
#include "bench/road/road_level.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/scene/json_cache.h"

namespace courier::bench {
namespace {

using nlohmann::json;

constexpr float kRoadTile = 40.0f;    // m of road per road template
constexpr float kCarReach = 30.0f;    // m each side of the road a crossing car drives
constexpr float kBystanders = 50.0f;  // m beside the road: beyond the cars' reach
constexpr float kSideStairs = 70.0f;  // m beside the road for the staircases before the last
// Where, within its 300 m, each thing of a segment stands.
constexpr float kDeliveryAt[] = {60, 110, 150, 230, 270};
// Cars() reads one entry per car of a segment, so RoadCounts::cars may be at most the eight
// entries here; kDeliveryAt bounds deliveryPoints in the same way.
constexpr float kCarAt[] = {40, 85, 125, 170, 190, 210, 250, 290};
constexpr float kGateAt = 200;
constexpr const char* kCars[] = {"car_taxi", "car_sedan", "car_van", "car_hatch", "car_bus"};
constexpr const char* kDecorations[] = {"tree_round", "tree_pine", "bush",       "house_a",
                                        "house_b",    "house_c",   "store_front"};

json At(float x, float z) {
  return json::array({x, 0, z});
}

json Placed(const std::string& templ, const std::string& name, float x, float z) {
  return {{"template", templ}, {"name", name}, {"position", At(x, z)}};
}

json Route(float from, float to) {
  return json::array({At(0, from), At(0, to)});
}

json Group(const std::string& name, json children) {
  return {{"name", name}, {"children", std::move(children)}};
}

// "@{prefix}{first}{suffix}", ... for `count` numbers.
json Refs(const std::string& prefix, int first, int count, const std::string& suffix) {
  // Starts as an explicit array so that a count of 0 gives [] and not null.
  json list = json::array();
  for (int i = first; i < first + count; ++i) {
    list.push_back("@" + prefix + std::to_string(i) + suffix);
  }
  return list;
}

// The targets, confetti and receivers named here are those of the first segment, Delivery1 to
// Delivery5 for 5 points.
json Vehicle(float from, float length, int points) {
  const json vehicle = {{"type", "Vehicle"},
                        {"boxPlacement", "@VehicleRig/Vehicle/BoxPlacement"},
                        {"stockPlacement", "@VehicleRig/Vehicle/StockPlacement"},
                        {"cameraPlacement", "@CameraRig/Camera"},
                        {"moneyPoint", {"money_green", "money_blue", "money_gold"}},
                        // Delivery point N throws paper N: each segment numbers its points 1 to 5.
                        {"papers", Refs("VehicleRig/Vehicle/Papers/Paper", 1,
                                        static_cast<int>(std::size(kDeliveryAt)), "")},
                        {"target", Refs("Delivery", 1, points, "/Catch")},
                        {"newparent", "@ThrownPapers"},
                        {"particlesystem", Refs("Delivery", 1, points, "/Confetti")},
                        {"receiverAnmtr", Refs("Delivery", 1, points, "/Receiver")}};
  const json cash = {{"type", "cashAdd"},
                     {"cashAmount", "@HUD/Header/Cash/Label"},
                     {"cash", "@VehicleRig/Vehicle/CashSound"},
                     {"overtake", "@HUD/OvertakeNotice"}};
  // Skins are numbered from 0, Skin0 to Skin4, while papers, riders and delivery points start at
  // 1.
  const json skins = {{"type", "PlayerSelected"},
                      {"cars", Refs("VehicleRig/Vehicle/Skin", 0, 5, "")}};
  return {
      {"name", "VehicleRig"},
      {"components",
       {{{"type", "PathFollower"},
         {"speed", 9},
         {"waypoints", Route(from, length)},
         {"endMode", "stop"}}}},
      {"children",
       {{{"template", "vehicle"}, {"name", "Vehicle"}, {"components", {vehicle, cash, skins}}}}}};
}

// Speed, route and end mode equal those of VehicleRig, which keeps the two rigs level along the
// road; change them together.
json Camera(float from, float length) {
  return {{"name", "CameraRig"},
          {"components",
           {{{"type", "PathFollower"},
             {"speed", 9},
             {"waypoints", Route(from, length)},
             {"endMode", "stop"}},
            {{"type", "CamParent"}}}},
          {"children",
           {{{"name", "Camera"},
             {"position", {0, 8.5, -11}},
             {"rotation", {-25, 180, 0}},
             {"components",
              {{{"type", "Camera"}, {"fieldOfView", 55}, {"near", 0.3}, {"far", 320}},
               {{"type", "CamFollower"}, {"enabled", false}, {"speed", 0.125}}}}}}}};
}

json Car(int i, float z) {
  const float from = (i % 2 == 0) ? -kCarReach : kCarReach;
  // Speeds cycle through 6, 7 and 8. A crossing is 60 m, so 120 is the way there and back, and the
  // start distances spread the cars over it: car 1 starts at 37, car 4 at 148 % 120 = 28.
  json follower = {
      {"type", "PathFollower"}, {"running", true},
      {"speed", 6 + i % 3},     {"waypoints", json::array({At(from, z), At(-from, z)})},
      {"smooth", false},        {"endMode", "pingpong"},
      {"orient", true},         {"startDistance", (i * 37) % 120}};
  json car = Placed(kCars[i % std::size(kCars)], "Car" + std::to_string(i + 1), from, z);
  // Needs json::array: bare braces around a single json value may copy the value instead of
  // wrapping it, depending on the compiler.
  car["components"] = json::array({follower});
  return car;
}

// Where a level's things go: `scale` segments of `segment` metres, `f` the share of the 300 m a
// segment is laid out for.
struct Layout {
  int scale;
  float segment;
  float length;
  // Multiplies the 300 m positions: a 150 m segment has f = 0.5, which puts its gate at 100 m.
  float f;
};

json Roads(const Layout& l) {
  json roads = json::array();
  // The cast counts whole tiles only: 300 m gives 7. Each is placed by its centre, so the first
  // stands at 20 m and the next at 60 m.
  const int tiles = static_cast<int>(l.length / kRoadTile);
  for (int i = 0; i < tiles; ++i) {
    json road =
        Placed("road", "Road" + std::to_string(i), 0, kRoadTile * (static_cast<float>(i) + 0.5f));
    road["scale"] = {1, 1, kRoadTile};
    roads.push_back(road);
  }
  return roads;
}

json Scenery(const Layout& l, int decorations) {
  json scenery = json::array();
  for (int i = 0; i < decorations; ++i) {
    // Pairs share a distance, left then right: -14, 14, -20, 20, -26, 26, then -14 again.
    const float side = (i % 2 == 0 ? -1.0f : 1.0f) * (14.0f + 6.0f * static_cast<float>(i / 2 % 3));
    const float z = l.length * (static_cast<float>(i) + 0.5f) / static_cast<float>(decorations);
    scenery.push_back(Placed(kDecorations[i % std::size(kDecorations)],
                             "Decoration" + std::to_string(i + 1), side, z));
  }
  return scenery;
}

json Parcels(const Layout& l, int perSegment) {
  json parcels = json::array();
  // One index runs over all segments: the quotient picks the segment, the remainder the place in
  // it. With 40 parcels in 300 m the step is 4.5 m, from 10 m to 185.5 m; parcel index 41 lands at
  // 300 + 10 + 4.5 = 314.5 m.
  for (int i = 0; i < perSegment * l.scale; ++i) {
    // Spread over each segment's first 190 m, before its gate.
    const float z =
        l.segment * static_cast<float>(i / perSegment) + l.f * 10.0f +
        l.f * (180.0f * static_cast<float>(i % perSegment) / static_cast<float>(perSegment));
    parcels.push_back(Placed("parcel", "Parcel" + std::to_string(i + 1), 0, z));
  }
  return parcels;
}

json Cars(const Layout& l, int perSegment) {
  json cars = json::array();
  for (int s = 0; s < l.scale; ++s) {
    const float base = l.segment * static_cast<float>(s);
    for (int c = 0; c < perSegment; ++c) {
      // The index runs on across segments, which keeps names unique and varies the cars: with 8
      // per segment, the second segment opens with index 8, a car_hatch named Car9 at 340 m.
      cars.push_back(Car(s * perSegment + c, base + l.f * kCarAt[c]));
    }
  }
  return cars;
}

// A count of 0, as at scale 1, gives an empty list and never reaches the division.
json Bystanders(const Layout& l, int count) {
  json riders = json::array();
  for (int i = 0; i < count; ++i) {
    const float side = i % 2 == 0 ? -kBystanders : kBystanders;
    riders.push_back(Placed(i % 3 == 0 ? "rider_b" : "rider", "Bystander" + std::to_string(i + 1),
                            side, l.length * static_cast<float>(i) / static_cast<float>(count)));
  }
  return riders;
}

// Ground reaches 100 m past both ends of the road, enough for a lead of up to 100 m. The volume is
// 1 m high and centred at -0.52, so its top lies 0.02 m below the visible plane.
json Terrain(float length) {
  return {{"name", "Terrain"},
          {"position", At(0, length / 2)},
          {"components",
           {{{"type", "MeshRenderer"},
             {"shape", "plane"},
             {"color", {0.48, 0.72, 0.36}},
             {"size", {200, 1, length + 200}},
             {"castShadow", false}},
            {{"type", "Volume"},
             {"layer", "ground"},
             {"mask", json::array()},
             {"size", {200, 1, length + 200}},
             {"center", {0, -0.52, 0}}}}}};
}

// Each segment's gate and delivery points, and a staircase beside the road for all but the last.
void AddSegmentPoints(const Layout& l, int points, json& objects) {
  for (int s = 0; s < l.scale; ++s) {
    const float base = l.segment * static_cast<float>(s);
    objects.push_back(
        Placed("cash_gate", "CashGate" + std::to_string(s + 1), 0, base + l.f * kGateAt));
    for (int d = 0; d < points; ++d) {
      json point = Placed("delivery_point", "Delivery" + std::to_string(s * points + d + 1), 0,
                          base + l.f * kDeliveryAt[d]);
      // Names run on while tags restart: the second segment's first point is Delivery6 with the
      // tag CheckPoint1.
      point["tag"] = "CheckPoint" + std::to_string(d + 1);
      objects.push_back(point);
    }
    // The last segment is skipped because RoadLevel() puts its staircase across the end of the
    // road.
    if (s + 1 < l.scale) {
      objects.push_back(Placed("stairs", "SideStairs" + std::to_string(s + 1), kSideStairs,
                               base + l.segment / 2));
    }
  }
}

json GameManager(int riders) {
  return {{"name", "GameManager"},
          {"components",
           {{{"type", "GameManager"},
             {"newVehicle", "vehicle_skin_0"},
             {"vehicleParent", "@VehicleRig"},
             {"cameraParent", "@CameraRig"},
             {"ANIMATOR", Refs("VehicleRig/Vehicle/Riders/Rider", 1, riders, "")}}}}};
}

}  // namespace

json RoadLevel(int scale, float segment, float lead) {
  const RoadCounts n;
  const float length = segment * static_cast<float>(scale);
  const Layout l{scale, segment, length, segment / kRoadSegment};
  json objects = json::array();
  objects.push_back({{"name", "Sun"}, {"components", {{{"type", "Light"}}, {{"type", "Sky"}}}}});
  objects.push_back(Terrain(length));
  objects.push_back(Group("Roads", Roads(l)));
  objects.push_back(Group("Scenery", Scenery(l, n.decorations * scale)));
  objects.push_back(Group("Parcels", Parcels(l, n.parcels)));
  AddSegmentPoints(l, n.deliveryPoints, objects);
  objects.push_back(Group("Traffic", Cars(l, n.cars)));
  // The first six riders sit on the vehicle, so only the other segments' share stands beside the
  // road: 12 at scale 3.
  objects.push_back(Group("Bystanders", Bystanders(l, n.riders * (scale - 1))));
  objects.push_back(Placed("stairs", "Stairs", 0, length + 3.4f));
  // An empty object, there for the vehicle's "newparent" path to name.
  objects.push_back({{"name", "ThrownPapers"}});
  // The lead moves only the start of the two rigs, and both must get the same value; everything
  // else stays measured from 0.
  objects.push_back(Vehicle(-lead, length, n.deliveryPoints));
  objects.push_back(Camera(-lead, length));
  objects.push_back(GameManager(n.riders));
  objects.push_back({{"template", "hud"}, {"name", "HUD"}});
  objects.push_back({{"template", "sound_manager"}, {"name", "SoundManager"}});
  return {{"name", "Road" + std::to_string(scale) + "x"}, {"objects", objects}};
}

void WriteRoadContent(const std::filesystem::path& content, const std::filesystem::path& folder,
                      int scale, float segment, float lead) {
  // Deletes whatever is in the folder, so `content` must not lie inside it. The copy below then
  // meets no existing files, which it would refuse to overwrite.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder.parent_path());
  std::filesystem::copy(content, folder, std::filesystem::copy_options::recursive);
  const std::string level = RoadLevel(scale, segment, lead).dump(1) + "\n";
  std::ofstream(folder / "scenes" / "level1.json") << level;
  // Past about 400x the level is larger than a content file may be by default.
  constexpr size_t kMiB = 1u << 20;
  // At or under the default limit the copied game.json stays as it is.
  if (level.size() <= platform::JsonCache::kMaxFileBytes) return;
  std::ifstream in(folder / "game.json");
  json game = json::parse(in);
  // The division rounds down and the 1 lifts the limit above the size: 80.5 MiB gives 81, exactly
  // 80 gives 81 too. Other settings in game.json are kept.
  game["maxFileMiB"] = level.size() / kMiB + 1;
  std::ofstream(folder / "game.json", std::ios::trunc) << game.dump() << "\n";
}

}  // namespace courier::bench
