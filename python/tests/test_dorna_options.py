"""pie()'s options become the document's fields and show in the picture."""

from __future__ import annotations

import re

import pytest

import dorna
from dorna import _options
from pictures import PALETTE, colour_count, png_pixels

DATA = {"A": 3, "B": 1}


@pytest.mark.parametrize("options, fields", [
    ({"kind": "3d", "elevation": 40, "depth": 25}, {"kind": "3d", "elevation": 40, "depth": 25}),
    ({"hole": 50}, {"hole": 50}),
    ({"title": "Budget", "subtitle": "2024", "footnote": "Source: us"},
     {"chartTitle": "Budget", "subtitle": "2024", "footnote": "Source: us"}),
    ({"legend": "right"}, {"legend": {"position": "right"}}),
    ({"legend": False}, {"legend": {"position": "none"}}),
    ({"legend": {"position": "bottom", "name_labels": False}},
     {"legend": {"position": "bottom", "nameLabels": False}}),
    ({"labels": {"percent": {"format": {"percent": True, "sum_to_100": True}}}},
     {"labels": {"percent": {"format": {"percent": True, "sumTo100": True}}}}),
    ({"sort": True, "direction": "clockwise"}, {"sort": "value", "direction": "clockwise"}),
    ({"other_below": 4, "other_fill": "#cccccc"}, {"otherBelow": 4, "otherFill": "#cccccc"}),
    ({"first_slice_angle": 0, "size_by": "area", "titles": "above",
      "title_font": {"size": 14}}, {"firstSliceAngle": 0, "sizeBy": "area",
                                    "titles": "above", "titleFont": {"size": 14}}),
    ({"width": 320, "height": 200, "scale": 2, "margin": 4, "scale_fonts": False,
      "background": "#fafafa"}, {"width": 320, "height": 200, "scale": 2, "margin": 4,
                                 "scaleFonts": False, "background": "#fafafa"}),
    ({"centre_text": {"text": "{total}", "format": {"thousands": True}}, "hole": 40},
     {"centreText": {"text": "{total}", "format": {"thousands": True}}, "hole": 40}),
    ({"label_layout": "placed", "leader_line": {"colour": "#555555"}},
     {"labelLayout": "placed", "leaderLine": {"colour": "#555555"}}),
    ({"pie_gap": 20, "rim_shading": True, "inside_labels": "asPlaced", "kind": "3d"},
     {"pieGap": 20, "rimShading": True, "insideLabels": "asPlaced", "kind": "3d"}),
    ({"kind": None, "hole": None}, {}),
])
def test_options_in_python_spelling_become_document_fields(options, fields):
    chart = dorna.pie(DATA, **options)
    document = chart.document
    assert {key: document[key] for key in document if key not in ("categories", "series")} \
        == fields
    chart.to_svg()  # the library takes them all


def _fields_the_library_knows(document, path):
    # Its refusal of an unknown field lists every field it takes there.
    with pytest.raises(dorna.DocumentError) as caught:
        dorna.render(document, "svg")
    assert caught.value.path == path
    return set(re.search(r"expected one of: ([^)]*)\)", caught.value.message)[1].split(", "))


def test_every_document_field_has_an_option_or_is_left_out_on_purpose():
    chart_fields = _fields_the_library_knows({**dorna.pie(DATA).document, "unknown": 1},
                                             "unknown")
    assert chart_fields == set(_options.CHART_FIELDS.values()) | set(_options.LEFT_OUT)
    series = {"values": [3, 1], "unknown": 1}
    series_fields = _fields_the_library_knows(
        {"categories": ["A", "B"], "series": [series]}, "series[0].unknown")
    assert series_fields == set(_options.SERIES_FIELDS.values()) | set(_options.SERIES_LEFT_OUT)


def test_series_options_apply_to_every_pie_keyed_by_category():
    chart = dorna.pie({"North_East": 3, "South": 1}, explode={"North_East": 10},
                      fills={"South": {"type": "radial", "colours": ["#ffffff", "#000000"]}})
    series = chart.document["series"][0]
    assert series["explode"] == {"North_East": 10}
    assert series["fills"] == {"South": {"type": "radial", "colours": ["#ffffff", "#000000"]}}


def test_document_holds_any_other_field_and_wins():
    chart = dorna.pie(DATA, hole=30, document={"hole": 60, "palette": ["#ff0000", "#0000ff"]})
    assert chart.document["hole"] == 60
    pixels = png_pixels(chart.to_png())
    red, blue = colour_count(pixels, (255, 0, 0)), colour_count(pixels, (0, 0, 255))
    assert red / (red + blue) == pytest.approx(0.75, abs=0.01)


def test_an_unknown_option_is_named():
    with pytest.raises(TypeError, match="'holes'"):
        dorna.pie(DATA, holes=50)


def test_a_doughnut_has_the_background_in_its_middle():
    flat = png_pixels(dorna.pie(DATA, legend=False).to_png())
    doughnut = png_pixels(dorna.pie(DATA, legend=False, hole=50).to_png())
    centre = flat.shape[0] // 2, flat.shape[1] // 2
    assert tuple(flat[centre]) in (PALETTE[0], PALETTE[1])
    assert tuple(doughnut[centre]) == (255, 255, 255)


def test_3d_draws_the_side_darker():
    flat = png_pixels(dorna.pie(DATA).to_png())
    solid = png_pixels(dorna.pie(DATA, kind="3d").to_png())
    # A 3D slice's side takes its fill darkened to two thirds.
    side = tuple(round(channel * 2 / 3) for channel in PALETTE[0])
    near = lambda pixels: int((abs(pixels.astype(int) - side).max(axis=2) <= 2).sum())
    assert near(flat) == 0
    assert near(solid) > 500


def test_size_and_scale_options_size_the_picture():
    assert png_pixels(dorna.pie(DATA, width=300, height=200).to_png()).shape == (200, 300, 3)
    assert png_pixels(dorna.pie(DATA, width=300, height=200, scale=2).to_png()).shape \
        == (400, 600, 3)
