#!/usr/bin/env python3
"""Generates the placeholder asset pack from assets/manifest.txt.

    assetgen.py --out DIR [--manifest FILE] [--font-dir DIR] [--jobs N]

Every file is written to a temporary name and renamed, files the manifest no longer lists are
removed, and the output depends only on the manifest, the hand-written files beside it and the
installed tools: no timestamps, fixed random seeds.
"""

import argparse
import multiprocessing
import os
import re
import shutil
import sys
import time

# The build must not write into the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import canvas      # noqa: E402
import ceremony    # noqa: E402
import manifest    # noqa: E402

_ceremony_lines = {}


def build_one(job):
    asset, out_dir, src_dir, font_dir = job
    target = os.path.join(out_dir, asset.name)
    tmp = target + ".part"
    try:
        if asset.kind in ("png", "jpg"):
            import pictures
            img = pictures.paint(asset)
            if asset.kind == "jpg":
                img.convert("RGB").save(tmp, "JPEG", quality=85)
            else:
                import pngstrips
                with open(tmp, "wb") as f:
                    f.write(pngstrips.encode(img))
        elif asset.kind == "mp3":
            import sounds
            sounds.make_in_tempdir(asset, tmp, _ceremony_lines)
        elif asset.kind == "plist":
            shutil.copyfile(os.path.join(src_dir, asset.fields[0]), tmp)
        elif asset.kind == "ttf":
            source = asset.fields[0]
            path = os.path.join(font_dir, source[len("system:"):]) if source.startswith("system:") else \
                os.path.join(src_dir, source)
            shutil.copyfile(path, tmp)
        os.replace(tmp, target)
        return None
    except Exception as e:  # reported by the parent with the asset's name
        if os.path.exists(tmp):
            os.remove(tmp)
        return f"{asset.name} (manifest line {asset.line}): {e}"


def _init_worker(lines, font_dir):
    global _ceremony_lines
    _ceremony_lines = lines
    canvas.FONT_DIR = font_dir


def check_sources(assets, src_dir, lines):
    """Mistakes in the hand-written files that would otherwise surface as a broken pack."""
    names = {a.name for a in assets}
    problems = []
    for a in assets:
        if a.kind == "plist":
            path = os.path.join(src_dir, a.fields[0])
            if not os.path.isfile(path):
                problems.append(f"{a.name}: source {a.fields[0]} is missing")
                continue
            with open(path, encoding="utf-8") as f:
                m = re.search(r"<key>textureFileName</key>\s*<string>([^<]*)</string>", f.read())
            if not m or m.group(1) not in names:
                problems.append(f"{a.name}: its textureFileName is not a picture of the pack")
        if a.kind == "mp3" and a.fields[1] == "speech" and a.name not in lines:
            problems.append(f"{a.name}: no wording in ceremony.txt")
    return problems


ASSET_SUFFIXES = (".png", ".jpg", ".mp3", ".plist", ".ttf", ".part")


def clean_stale(out_dir, names):
    """Removes pack files the manifest no longer lists; anything else in the folder is left alone."""
    removed = 0
    for entry in os.listdir(out_dir):
        path = os.path.join(out_dir, entry)
        if entry not in names and entry.endswith(ASSET_SUFFIXES) and os.path.isfile(path):
            os.remove(path)
            removed += 1
    return removed


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--manifest", default=os.path.join(here, "..", "..", "assets", "manifest.txt"))
    ap.add_argument("--out", required=True)
    ap.add_argument("--font-dir", default=canvas.FONT_DIR)
    ap.add_argument("--jobs", type=int, default=min(len(os.sched_getaffinity(0)), 6))
    args = ap.parse_args()

    start = time.monotonic()
    src_dir = os.path.dirname(os.path.abspath(args.manifest))
    try:
        assets = manifest.parse(args.manifest)
        lines = ceremony.lines_by_file(ceremony.parse(os.path.join(src_dir, "ceremony.txt")))
    except (manifest.ManifestError, ValueError, OSError) as e:
        print(f"assetgen: {e}", file=sys.stderr)
        return 1
    problems = check_sources(assets, src_dir, lines)
    if problems:
        for p in problems:
            print(f"assetgen: {p}", file=sys.stderr)
        return 1

    os.makedirs(args.out, exist_ok=True)
    # Longest jobs first so that the pool does not end waiting on one slow file.
    weight = {"mp3": 2, "jpg": 1, "png": 0, "plist": 0, "ttf": 0}
    ordered = sorted(assets, key=lambda a: (-weight[a.kind], a.line, a.member))
    jobs = [(a, args.out, src_dir, args.font_dir) for a in ordered]
    print(f"assetgen: {len(jobs)} files into {args.out} with {args.jobs} workers", flush=True)
    with multiprocessing.Pool(args.jobs, initializer=_init_worker, initargs=(lines, args.font_dir)) as pool:
        errors = [e for e in pool.imap_unordered(build_one, jobs, chunksize=4) if e]
    for e in errors:
        print(f"assetgen: {e}", file=sys.stderr)
    removed = clean_stale(args.out, {a.name for a in assets})
    size = sum(os.path.getsize(os.path.join(args.out, a.name)) for a in assets
               if os.path.exists(os.path.join(args.out, a.name)))
    print(f"assetgen: done in {time.monotonic() - start:.1f} s, {size / 1e6:.1f} MB"
          + (f", {removed} stale files removed" if removed else ""), flush=True)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
