#!/usr/bin/env python3
"""Writes the document fuzzer's hostile seeds (fuzz/document-corpus/):
documents a user or a program could hand pie-render (huge strings, many
runs, deep nesting, NUL bytes, numbers beyond the double range, duplicate
keys, control characters...). The gallery (examples/) is the fuzzer's other
seed folder. Run this again after changing the list; files named finding-*
are inputs the fuzzer reported, kept as they were found. The tests replay
both folders on every build where pie-render is built."""
import glob
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "document-corpus")


def chart(**fields):
    doc = {"categories": ["A", "B", "C"], "series": [{"name": "S", "values": [3, 2, 1]}]}
    doc.update(fields)
    return doc


def hostile():
    yield "huge-category-name", json.dumps(chart(categories=["W" * 12000, "B", "C"]))
    yield "wide-title-200px", json.dumps(chart(
        titles="above", titleFont={"size": 200},
        series=[{"name": "W" * 1100, "values": [3, 2, 1]}]))
    yield "many-title-runs", json.dumps(chart(
        titles="above", series=[{"title": [{"text": "x"}] * 1000, "values": [3, 2, 1]}]))
    yield "many-runs-alternating-fonts", json.dumps(chart(
        titles="above", series=[{"title": [{"text": "ab", "font": {"size": 8 + i % 3}}
                                           for i in range(250)], "values": [3, 2, 1]}]))
    yield "many-labels", json.dumps(chart(
        categories=["c%d" % i for i in range(10)],
        series=[{"name": "p%d" % p, "values": [1 + i for i in range(10)]} for p in range(10)]))
    yield "deep-nesting", '{"categories": ["A"], "series": [{"values": [1]}], "x": ' + \
        "[" * 5000 + "]" * 5000 + "}"
    yield "deep-nesting-objects", '{"categories": ' + '{"a":' * 2000 + '1' + '}' * 2000 + '}'
    yield "nul-escaped", '{"categories": ["A\\u0000B"], "series": [{"values": [1]}]}'
    yield "nul-raw-in-string", b'{"categories": ["A\0B"], "series": [{"values": [1]}]}'
    yield "raw-nul-after-document", json.dumps(chart()) + "\0garbage"
    yield "number-1e400", '{"categories": ["A"], "series": [{"values": [1e400]}]}'
    yield "number-minus-1e400", '{"categories": ["A", "B"], "series": [{"values": [1, -1e400]}]}'
    yield "huge-integer", '{"categories": ["A"], "series": [{"values": [' + "9" * 400 + ']}]}'
    yield "duplicate-keys", '{"categories": ["A"], "categories": ["B", "C"], ' \
        '"series": [{"values": [1, 2], "values": [3]}]}'
    yield "control-characters", json.dumps(chart(
        categories=["\u0001\u0007\b\t", "\n\r\u001b[31m", "\u007f\u0085\u2028"]))
    yield "invalid-utf8", b'{"categories": ["\xff\xfe\xc0\x80", "B"], "series": [{"values": [1, 2]}]}'
    yield "lone-surrogates", '{"categories": ["\\ud800", "\\udfff x"], "series": [{"values": [1, 2]}]}'
    yield "total-below-sum", json.dumps(chart(series=[{"values": [1e15, 1e15, 1e15], "total": 1}]))
    yield "extreme-values", json.dumps(chart(series=[{"values": [1e308, 1e-308, 0]}]))
    yield "grouping-repeats", json.dumps(chart(labels={"value": {"placement": "outside", "format": {
        "decimals": 10, "thousands": "''''''''", "prefix": "$$$$", "suffix": "kkkk"}}},
        series=[{"values": [1e300, 1e15, 1]}]))
    yield "tiny-picture-big-margin", json.dumps(chart(width=16, height=16, margin=7))
    yield "many-lines-label", json.dumps(chart(
        labels={"name": {"placement": "inside"}},
        categories=["\n".join(["line"] * 200), "B", "C"]))
    yield "3d-many-pies-sized", json.dumps(chart(
        kind="3d", sizeBy="area", titles="below",
        series=[{"name": str(i), "values": [i + 1, 1, 0]} for i in range(25)]))

    # Costs that grew faster than the document: a centre text written out
    # past the string limit and one just within, legend names cut by halving
    # in a large font, a run of combining marks, a wide bottom legend,
    # otherBelow with the other slice's settings, fonts past the engine's size.
    doughnut = dict(hole=50, series=[{"values": [3, 2, 1]}, {"values": [1, 1, 1]}])
    yield "centre-text-past-the-limit", json.dumps(chart(
        centreText={"text": "{total}" * 9000, "format": {"prefix": "p" * 30}}, **doughnut))
    yield "centre-text-many-totals", json.dumps(chart(
        centreText={"text": "{total} " * 600, "format": {"decimals": 3}}, **doughnut))
    yield "legend-long-names-large-font", json.dumps(chart(
        legend={"position": "right", "font": {"size": 200}},
        categories=["W" * 15000 + c for c in "abc"]))
    yield "legend-emoji-name-bottom", json.dumps(chart(
        legend={"position": "bottom"}, categories=["\U0001F600" * 3000, "B", "C"]), ensure_ascii=False)
    yield "legend-many-entries-bottom", json.dumps(chart(
        legend={"position": "bottom"}, categories=["c%d" % i for i in range(390)],
        series=[{"values": [1 + i % 7 for i in range(390)]}]))
    yield "combining-marks-run", json.dumps(chart(
        titles="above", series=[{"title": "a" + "\u0301" * 6000, "values": [3, 2, 1]}]),
        ensure_ascii=False)
    yield "combining-marks-in-names", json.dumps(chart(
        categories=["e" + "\u0308\u0323" * 500, "B" + "\u034f" * 40, "C"],
        labels={"name": {"placement": "outside"}}), ensure_ascii=False)
    yield "other-below-other-settings", json.dumps({
        "otherBelow": 9, "categories": list("ABCDEFG"),
        "series": [{"values": [5, 30, 2, 25, 8, 20, 10], "total": 120, "fills": {"other": "#123456"},
                    "explode": {"other": 20}, "sliceLabels": {"other": {"name": {"text": "Rest"}}}}]})
    yield "fonts-past-the-engine", json.dumps(chart(
        width=320, height=240, scale=4, labels={"name": {"font": {"size": 150}}},
        legend={"position": "right"}, chartTitle={"text": "T", "font": {"size": 150}}))


# The fuzzer reads its request (size, scale, format) from an input's last
# byte: trailing white space picks one without changing the document.
TRAILERS = ["", " ", "\n", "\t", "\r", "  ", "\n\n"]


def main():
    os.makedirs(OUT, exist_ok=True)
    for path in glob.glob(os.path.join(OUT, "*")):
        if not os.path.basename(path).startswith("finding-"):
            os.remove(path)
    for index, (name, text) in enumerate(hostile()):
        data = text if isinstance(text, bytes) else text.encode("utf-8")
        if data.endswith(b"}"):
            data += TRAILERS[index % len(TRAILERS)].encode()
        with open(os.path.join(OUT, name + ".json"), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
