"""Reads assets/manifest.txt and expands name families into single assets."""

import itertools
import re
import shlex
from dataclasses import dataclass, field


class ManifestError(Exception):
    pass


@dataclass
class Asset:
    name: str            # file name in the pack (family members expanded)
    kind: str            # png, jpg, mp3, plist, ttf
    fields: list         # positional fields after the kind
    opts: dict = field(default_factory=dict)
    values: tuple = ()   # the numbers filled into the family's %d, empty for single assets
    member: int = 0      # index of this member in its family, from 0
    members: int = 1     # size of the family
    line: int = 0

    # Per-member choice from a "a|b|c" option, falling back to the plain option.
    def pick(self, key, default=None):
        raw = self.opts.get(key)
        if raw is None:
            return default
        parts = raw.split("|")
        return parts[self.member % len(parts)]


_FIELD_COUNT = {"png": 4, "jpg": 4, "mp3": 2, "plist": 1, "ttf": 1}


def _ranges(values, line):
    out = []
    for part in values.split(","):
        m = re.fullmatch(r"(-?\d+)\.\.(-?\d+)", part)
        if not m or int(m.group(1)) > int(m.group(2)):
            raise ManifestError(f"line {line}: bad values range '{part}'")
        out.append(range(int(m.group(1)), int(m.group(2)) + 1))
    return out


def parse(path):
    assets, seen = [], set()
    with open(path, encoding="utf-8") as f:
        for number, text in enumerate(f, 1):
            if not text.strip() or text.lstrip().startswith("#"):
                continue
            tokens = shlex.split(text)
            if len(tokens) < 2 or tokens[1] not in _FIELD_COUNT:
                raise ManifestError(f"line {number}: expected \"NAME\" KIND ...")
            name, kind = tokens[0], tokens[1]
            n = _FIELD_COUNT[kind]
            positional = tokens[2:2 + n]
            if len(positional) != n or any("=" in p for p in positional):
                raise ManifestError(f"line {number}: {kind} needs {n} fields")
            opts = {}
            for t in tokens[2 + n:]:
                key, eq, value = t.partition("=")
                if not eq:
                    raise ManifestError(f"line {number}: '{t}' is not key=value")
                opts[key] = value
            for asset in _expand(name, kind, positional, opts, number):
                if asset.name in seen:
                    raise ManifestError(f"line {number}: {asset.name} listed twice")
                seen.add(asset.name)
                assets.append(asset)
    return assets


def _expand(name, kind, positional, opts, line):
    holes = name.count("%d")
    if holes == 0:
        if "values" in opts:
            raise ManifestError(f"line {line}: values= on a single asset")
        return [Asset(name, kind, positional, opts, line=line)]
    ranges = _ranges(opts.get("values", ""), line) if "values" in opts else None
    if not ranges or len(ranges) != holes:
        raise ManifestError(f"line {line}: {name} needs one values range per %d")
    combos = list(itertools.product(*ranges))
    if "count" in opts and int(opts["count"]) != len(combos):
        raise ManifestError(f"line {line}: count={opts['count']} but values give {len(combos)}")
    return [Asset(name % combo, kind, positional, opts, combo, i, len(combos), line)
            for i, combo in enumerate(combos)]
