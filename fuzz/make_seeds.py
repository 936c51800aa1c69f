#!/usr/bin/env python3
"""Writes the chart fuzzer's seed corpus (fuzz/corpus/): one file per chart,
in the byte format fuzz_chart.cpp decodes. Run it again after changing that
format; the fuzzer starts from these charts and mutates them. Files named
finding-* are inputs the fuzzer reported, kept as they were found; the tests
replay the whole folder on every build."""
import math
import os
import struct
import sys

INTS = [2**31 - 1, -2**31, 2**31 - 2, -2**31 + 1, 0x40000000, -0x40000000,
        0x10000, -0x10000, 1000000, -1000000, 1000, -1000, 360, -360, 720, 450,
        270, 180, 120, 100, 101, 99, 91, 90, 89, 60, 45, 30, -90, -45, 5, 3, 2]
NAN = float("nan")
INF = float("inf")
DOUBLES = {"inf": 19, "-inf": 20, "nan": 21, 1e308: 13, 1e-308: 17, 1e300: 12, 1e15: 11,
           1e6: 10, 100.0: 9, 10.0: 8}


class Writer:
    def __init__(self):
        self.out = bytearray()

    def byte(self, b):
        self.out.append(b & 0xFF)

    def flag(self, on):
        self.byte(1 if on else 0)

    def word(self, w):
        self.out += struct.pack("<I", w & 0xFFFFFFFF)

    def integer(self, v):
        if -16 <= v <= 111:
            self.byte(v + 16)
        elif v in INTS:
            self.byte(128 + INTS.index(v))
        else:
            self.byte(224)
            self.out += struct.pack("<i", v)

    def number(self, x):
        if isinstance(x, str):
            self.byte(128 + DOUBLES[x])
        elif x >= 0 and x * 2 == int(x * 2) and x * 2 < 128:
            self.byte(int(x * 2))
        elif x in DOUBLES:
            self.byte(128 + DOUBLES[x])
        else:
            self.byte(224)
            self.out += struct.pack("<d", x)

    def text(self, s, limit):
        data = s.encode("utf-8")[:limit]
        self.byte(len(data))
        self.out += data


def font(w, height=12, italic=False):
    w.integer(height)
    w.flag(italic)


def rich(w, runs):
    w.byte(len(runs))
    for height, text in runs:
        w.flag(height is not None)
        if height is not None:
            font(w, height)
        w.text(text, 12)


def piece(w, shown=False, placement=0, font_height=None, host=None, runs=None, flag_only=False):
    flags = (1 if shown else 0) | (2 if font_height is not None else 0) | \
            (4 if host is not None else 0) | (8 if runs is not None else 0) | \
            (16 if flag_only else 0)
    w.byte(flags)
    w.integer(placement)
    if font_height is not None:
        font(w, font_height)
    if host is not None:
        decimals, bits, prefix, suffix = host
        w.integer(decimals)
        w.byte(bits)
        w.text(prefix, 4)
        w.text(suffix, 4)
    if runs is not None:
        rich(w, runs)


def labels(w, name=None, value=None, percent=None):
    for p in (name, value, percent):
        piece(w, **(p or {}))


def fill(w, kind=1, c1=(200, 50, 50, 255), c2=(50, 50, 200, 255), stops=()):
    w.integer(kind)
    for c in (c1, c2):
        for b in c:
            w.byte(b)
    w.byte(len(stops))
    for s in stops:
        for b in s:
            w.byte(b)


def chart(kind=0, elevation=30, depth=20, hole=0, first=0, size=0, title=0, other=0,
          categories=(), series=(), lab=None, overrides=(), explosions=(), palette=(),
          own_fills=(), other_fill=None, pokes=(), layouts=((0, 0, 400, 300, 0),),
          plan=(0, 1, None), arc=5):
    w = Writer()
    for v in (kind, elevation, depth, hole, first, size, title, other):
        w.integer(v)
    w.byte(len(categories))
    for c in categories:
        w.text(c, 8)
    w.byte(len(series))
    for s in series:
        w.text(s.get("name", ""), 8)
        values = s.get("values", [])
        w.byte(len(values))
        for v in values:
            w.number(v)
        order = s.get("order")
        w.flag(order is not None)
        if order is not None:
            w.byte(len(order))
            for o in order:
                w.integer(o)
        total = s.get("total")
        w.flag(total is not None)
        if total is not None:
            w.number(total)
        w.integer(s.get("other", 0))
        w.flag("title" in s)
        if "title" in s:
            rich(w, s["title"])
        w.flag("allowance" in s)
        if "allowance" in s:
            w.integer(s["allowance"])
    labels(w, **(lab or {}))
    w.byte(len(overrides))
    for pie, slice_, lab_override in overrides:
        w.byte(pie)
        w.byte(slice_ + 2)
        labels(w, **lab_override)
    w.byte(len(explosions))
    for pie, slice_, value in explosions:
        w.byte(pie)
        w.byte(slice_ + 2)
        w.integer(value)
    w.byte(len(palette))
    for f in palette:
        fill(w, **f)
    w.byte(len(own_fills))
    for pie, slice_, f in own_fills:
        w.byte(pie)
        w.byte(slice_ + 2)
        fill(w, **f)
    fill(w, **(other_fill or {}))
    font(w, 14)
    w.byte(len(pokes))
    for op, arg in pokes:
        w.byte(op)
        if op != 6:
            w.byte(arg)
    w.byte(len(layouts) - 1)
    for left, bottom, width, height, pulls in layouts:
        w.word(0)
        w.integer(left)
        w.integer(bottom)
        for size_ in (width, height):
            plain = 100 <= size_ <= 1120 and (size_ - 100) % 4 == 0
            w.flag(not plain)
            if plain:
                w.byte((size_ - 100) // 4)
            else:
                w.integer(size_)
        w.byte(pulls)
    mode, n, slot = plan
    w.byte(mode)
    w.byte((n - 1) // 16)
    w.byte((n - 1) % 16)
    if slot is None:
        w.byte(0)
    else:
        w.byte(200)
        w.byte(slot)
    w.byte(arc)
    return bytes(w.out)


OUTSIDE = 4
CATS4 = ("north", "south", "east", "west")
SEEDS = {
    "flat-labelled": chart(title=1, categories=CATS4, series=[{"name": "sales", "values": [4, 3, 2, 1]}],
                           lab={"name": {"shown": True, "placement": OUTSIDE},
                                "percent": {"shown": True, "placement": 1}}),
    "flat-doughnuts-grouped": chart(
        hole=50, title=2, categories=("a", "b", "c", "d"),
        series=[{"name": "first", "values": [5, 3, 1, 1], "order": [1, 2, 0, 3], "other": 2},
                {"name": "second", "values": [1, 2, 3, 4]}],
        lab={"value": {"shown": True, "placement": OUTSIDE, "host": (2, 0, "$", "")},
             "percent": {"shown": True, "placement": 2, "host": (1, 6, "", "")}},
        explosions=[(0, 1, 20)], layouts=((0, 0, 500, 300, 3), (-50, -50, 300, 500, 0))),
    "solid-by-area": chart(
        kind=5, elevation=30, depth=25, size=2, title=3, first=45, categories=("x", "y", "z"),
        series=[{"name": "a", "values": [1, 1, 2], "title": [(14, "Pie"), (None, " A")]},
                {"name": "b", "values": [2, 2, 4]}, {"name": "c", "values": [3, 1, 1]}],
        explosions=[(0, 2, 25), (2, 0, -10)],
        palette=[{"kind": 3}, {"kind": 6}, {"kind": 5, "stops": [(255, 0, 0, 255), (0, 255, 0, 9)]}],
        lab={"name": {"shown": True, "placement": 1, "font_height": 9}}, layouts=((0, 0, 600, 400, 0),)),
    "solid-doughnuts-by-depth": chart(
        kind=5, elevation=50, depth=40, hole=40, size=3, other=2, title=4, categories=("p", "q", "r", "s"),
        series=[{"name": "one", "values": [2, 2, 1, 1]}, {"name": "two", "values": [6, 1, 1, 1]}],
        lab={"name": {"shown": True, "placement": 3, "font_height": 10},
             "value": {"shown": True, "placement": 1, "font_height": 12},
             "percent": {"shown": True, "placement": 1}},
        overrides=[(1, 0, {"value": {"shown": True, "placement": 1, "runs": [(11, "many"), (None, "!")]}})],
        explosions=[(1, 0, 15)]),
    "flat-by-radius": chart(
        size=1, categories=("u", "v"),
        series=[{"name": "1", "values": [1, 1]}, {"name": "2", "values": [2, 1]},
                {"name": "3", "values": [1, 3]}, {"name": "4", "values": [4, 4]}],
        lab={"name": {"shown": True, "placement": OUTSIDE, "flag_only": True},
             "value": {"shown": True, "placement": 0}, "percent": {"shown": False, "placement": 1}},
        layouts=((0, 0, 400, 400, 0),)),
    "solid-one-slice": chart(
        kind=5, elevation=0, depth=60, first=-90, title=5, categories=("all",),
        series=[{"name": "edge", "values": [7]}],
        lab={"name": {"shown": True, "placement": OUTSIDE, "font_height": 12},
             "value": {"shown": True, "placement": OUTSIDE}}),
    "flat-odd-values": chart(
        title=7, first=100, categories=("zero", "minus", "plus", "more"),
        series=[{"name": "odd", "values": [0, -1, 3, 2], "total": 4}, {"name": "even", "values": [1, 1, 1, 1]}],
        lab={"name": {"shown": True, "placement": OUTSIDE, "font_height": 8},
             "value": {"shown": True, "placement": OUTSIDE, "font_height": 10},
             "percent": {"shown": True, "placement": OUTSIDE, "font_height": 12}}),
    "solid-doughnut-other": chart(
        kind=5, elevation=70, hole=30, first=200, title=1, categories=("k", "l", "m", "n"),
        series=[{"name": "grouped", "values": [3, 2, 1, 1], "other": 2, "order": [2, 0, 1, 3],
                 "title": [(16, "Big")]}],
        palette=[{"kind": 5, "stops": [(1, 2, 3, 4)] * 75}, {"kind": 28}], other_fill={"kind": 7},
        lab={"percent": {"shown": True, "placement": OUTSIDE}},
        overrides=[(0, -2, {"name": {"shown": True, "placement": 1, "font_height": 10},
                            "value": {"shown": True, "placement": OUTSIDE}})],
        explosions=[(0, 1, 30)]),
    "titles-only": chart(title=1, series=[{"name": "only"}, {"name": "titles"}]),
    "flat-nan-value": chart(
        hole=40, categories=CATS4, series=[{"name": "s", "values": [1, "nan", 2, 3]}],
        lab={"percent": {"shown": True, "placement": 1}}),
    "huge-bounds": chart(
        kind=5, categories=CATS4, series=[{"name": "s", "values": [1, 2, 3, 4]}],
        layouts=((2**31 - 1, -2**31, 2**31 - 1, 2**31 - 1, 2), (0, 0, 0, 0, 0))),
    "fail-once": chart(
        kind=5, hole=30, title=1, categories=("a", "b", "c"), series=[{"name": "s", "values": [1, 2, 3]}],
        lab={"name": {"shown": True, "placement": OUTSIDE}}, plan=(1, 60, None)),
    "fail-from": chart(
        categories=("a", "b", "c"), series=[{"name": "s", "values": [1, 2, 3]}],
        lab={"name": {"shown": True, "placement": OUTSIDE}}, plan=(2, 40, None)),
    "fail-pop": chart(
        categories=("a", "b"), series=[{"name": "s", "values": [1, 2]}],
        lab={"name": {"shown": True, "placement": OUTSIDE, "font_height": 12}}, plan=(1, 3, 8)),
    "grouped-huge-count": chart(
        other=2, categories=CATS4, series=[{"name": "s", "values": [1, 2, 3, 4]}], pokes=[(3, 0)]),
    "bad-order": chart(
        categories=CATS4, series=[{"name": "s", "values": [1, 2, 3, 4], "order": [0, 2, 2, 2**31 - 1]}]),
}


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus")
    os.makedirs(folder, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
