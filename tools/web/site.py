#!/usr/bin/env python3
"""Finishes the browser build's site folder after emcc has written courier.js, .wasm and .data.

Makes the home-screen icons from the game's icon, writes index.html with the sizes the loading
bar counts, the web app manifest, and the service worker with this version's files and their
digests, then writes a .br and a .gz beside every file a server would compress. The output
depends only on its inputs, so two builds of the same sources give the same bytes.
"""
import argparse
import gzip
import hashlib
import json
import pathlib
import re
import shutil
import subprocess
import sys

# The files the first frame needs, which the page downloads itself and counts.
GAME_FILES = ["courier.js", "courier.wasm", "courier.data"]
# name: (size in px, share of the square the icon fills, background)
ICONS = {
    "icon-192.png": (192, 1.0, None),
    "icon-512.png": (512, 1.0, None),
    # A maskable icon keeps its picture inside the middle 80% circle a launcher may cut to.
    "icon-maskable-512.png": (512, 0.7, "#5aa6e8"),
    "apple-touch-icon.png": (180, 1.0, None),
}
COMPRESSED = (".html", ".js", ".wasm", ".data", ".webmanifest", ".json")


def digest(data):
    return hashlib.sha256(data).hexdigest()


def make_icon(svg, out, size, share, background):
    inner = round(size * share)
    command = ["rsvg-convert", "--width", str(inner), "--height", str(inner),
               "--page-width", str(size), "--page-height", str(size),
               "--left", str((size - inner) // 2), "--top", str((size - inner) // 2)]
    if background:
        command += ["--background-color", background]
    with open(out, "wb") as f:
        subprocess.run(command + [str(svg)], stdout=f, check=True)


# emcc's data package carries a random id (used only by its optional IndexedDB package cache):
# the data's digest takes its place, so a rebuild of the same content gives the same courier.js.
def settle_package_id(site):
    js = site / "courier.js"
    text = js.read_text(encoding="utf-8")
    data_digest = digest((site / "courier.data").read_bytes())
    text, count = re.subn(r'"package_uuid":"[^"]*"', f'"package_uuid":"{data_digest[:32]}"', text)
    if count != 1:
        sys.exit(f"{js}: expected one data package id, found {count}")
    js.write_text(text, encoding="utf-8")


def fill(template, marker, value, name):
    if template.count(marker) != 1:
        sys.exit(f"{name}: expected {marker} once")
    return template.replace(marker, value)


def write_page(site, page, version):
    sizes = {f: (site / f).stat().st_size for f in GAME_FILES}
    info = json.dumps({"version": version, "sizes": sizes}, sort_keys=True)
    template = (page / "index.html").read_text(encoding="utf-8")
    (site / "index.html").write_text(fill(template, "/*SITE*/null", info, "index.html"),
                                     encoding="utf-8")


def write_worker(site, page, version, files):
    listing = json.dumps({f: digest((site / f).read_bytes()) for f in files}, sort_keys=True)
    template = (page / "sw.js").read_text(encoding="utf-8")
    text = fill(template, "/*VERSION*/''", json.dumps(version), "sw.js")
    text = fill(text, "/*FILES*/{}", listing, "sw.js")
    (site / "sw.js").write_text(text, encoding="utf-8")


def compress(path):
    data = path.read_bytes()
    # No name and no time in the header: the same bytes every build.
    with open(f"{path}.gz", "wb") as raw, gzip.GzipFile("", "wb", 9, raw, mtime=0) as f:
        f.write(data)
    with open(f"{path}.br", "wb") as f:
        subprocess.run(["brotli", "--stdout", "--quality=11", str(path)], stdout=f, check=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("site", type=pathlib.Path, help="the folder emcc wrote")
    parser.add_argument("page", type=pathlib.Path, help="web/: index.html, sw.js, the manifest")
    parser.add_argument("icon", type=pathlib.Path, help="the game's icon (SVG)")
    args = parser.parse_args()
    site, page = args.site, args.page
    for f in GAME_FILES:
        if not (site / f).is_file():
            sys.exit(f"{site / f}: missing; emcc writes it")
    settle_package_id(site)
    for name, (size, share, background) in ICONS.items():
        make_icon(args.icon, site / name, size, share, background)
    shutil.copyfile(page / "manifest.webmanifest", site / "manifest.webmanifest")
    # The version names everything the site is made of, the page's own sources included.
    made = GAME_FILES + list(ICONS) + ["manifest.webmanifest"]
    version = digest(b"".join(bytes.fromhex(digest((site / f).read_bytes())) for f in made) +
                     (page / "index.html").read_bytes() + (page / "sw.js").read_bytes())[:16]
    write_page(site, page, version)
    write_worker(site, page, version, made + ["index.html"])
    for path in sorted(site.iterdir()):
        if path.suffix in COMPRESSED:
            compress(path)


if __name__ == "__main__":
    main()
