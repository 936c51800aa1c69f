"""Every kind of data pie() takes becomes the same chart, drawn to its values."""

from __future__ import annotations

import numpy as np
import pytest

import dorna
from pictures import png_pixels, slice_shares, svg_root, svg_texts

EXPECTED = {"categories": ["Rent", "Food", "Travel"],
            "series": [{"values": [1200, 450, 350]}]}
SHARES = [0.6, 0.225, 0.175]


def _data_kinds():
    yield "dict", lambda: dorna.pie({"Rent": 1200, "Food": 450, "Travel": 350})
    yield "pairs", lambda: dorna.pie([("Rent", 1200), ("Food", 450), ("Travel", 350)])
    yield "values with labels", lambda: dorna.pie([1200, 450, 350],
                                                  labels=["Rent", "Food", "Travel"])
    yield "numpy values", lambda: dorna.pie(np.array([1200, 450, 350]),
                                            labels=("Rent", "Food", "Travel"))
    yield "generator of pairs", lambda: dorna.pie(
        (name, value) for name, value in zip(["Rent", "Food", "Travel"], [1200, 450, 350]))


@pytest.mark.parametrize("kind, make", list(_data_kinds()), ids=[k for k, _ in _data_kinds()])
def test_each_kind_of_data_draws_its_slices_in_proportion(kind, make):
    chart = make()
    assert chart.document == EXPECTED
    shares = slice_shares(png_pixels(chart.to_png()), 3)
    assert shares == pytest.approx(SHARES, abs=0.01), kind


def test_a_named_pie_and_non_string_names():
    chart = dorna.pie({2023: 1.5, 2024: 2.5}, name="Sales")
    assert chart.document["categories"] == ["2023", "2024"]
    assert chart.document["series"] == [{"name": "Sales", "values": [1.5, 2.5]}]


@pytest.mark.parametrize("data, options, error, words", [
    ("AB", {}, TypeError, "data must be"),
    (42, {}, TypeError, "data must be"),
    ([1, 2], {}, TypeError, "need labels="),
    ([1, 2], {"labels": ["a"]}, ValueError, "2 values for 1 labels"),
    ({"a": 1}, {"labels": ["a"]}, TypeError, "dict's keys"),
    ({"a": "one"}, {}, TypeError, "key 'a': expected a number"),
    ({"a": 1, "b": -3}, {}, ValueError, "key 'b': -3 is negative"),
    ([("a", 1), ("b", -3)], {}, ValueError, "pair 1 ('b'): -3 is negative"),
    ([1, -3], {"labels": ["a", "b"]}, ValueError, "value 1 (label 'b'): -3 is negative"),
    ({"a": 10**400}, {}, ValueError, "key 'a': a number of 401 digits is too large"),
    ({"a": True}, {}, TypeError, "expected a number"),
    ([np.bool_(True)], {"labels": ["a"]}, TypeError, "expected a number"),
    ({"a": float("nan")}, {}, ValueError, "not a finite number"),
    ({"a": float("inf")}, {}, ValueError, "not a finite number"),
    ([("a", 1, 2)], {}, TypeError, "(name, value) pair"),
])
def test_data_it_cannot_take(data, options, error, words):
    with pytest.raises(error, match=words.replace("(", r"\(").replace(")", r"\)")):
        dorna.pie(data, **options)


def _frame(**columns):
    pandas = pytest.importorskip("pandas")
    return pandas.DataFrame(columns, index=["Bus", "Car"])


@pytest.mark.parametrize("make, error, words", [
    (lambda: _frame(**{"2023": [3.0, 1.0], "2024": [1.0, float("nan")]}), ValueError,
     "column '2024', row 'Car': nan is not a finite number; drop it with .dropna() or "
     "fill it with .fillna(0)"),
    (lambda: _frame(name=["Bus", "Car"], trips=[3, 1]).reset_index(drop=True), TypeError,
     "column 'name' holds text ('Bus'), not numbers; to name the slices by it, use "
     "df.set_index('name')"),
    (lambda: _frame(trips=[3, -1])["trips"], ValueError, "index 'Car': -1 is negative"),
])
def test_pandas_faults_name_the_column_and_row(make, error, words):
    with pytest.raises(error) as caught:
        dorna.pie(make())
    assert str(caught.value) == words or str(caught.value).startswith(words)


@pytest.mark.parametrize("make, words, path", [
    (lambda: dorna.pie({"a": 0, "b": 0}), "the data (series[0]): the values add up to 0",
     "series[0]"),
    (lambda: dorna.pie({"a": 1, "b": 1e16}), "key 'b' (series[0].values[1]): expected a "
     "number from 0 to 10^15", "series[0].values[1]"),
    (lambda: dorna.pie({1: 1, "1": 2}), "key '1' (categories[1]): duplicate category name",
     "categories[1]"),
    (lambda: dorna.pie({"B": 2, " ": 1}), "key ' ' (categories[1]): a category needs a name",
     "categories[1]"),
    (lambda: dorna.pie(_frame(**{"2023": [3, 1], "2024": [0, 0]})),
     "column '2024' (series[1]): the values add up to 0", "series[1]"),
    (lambda: dorna.pie({"a": 1}, first_slice_angle=5000),
     "option first_slice_angle= (firstSliceAngle): expected a whole number", "firstSliceAngle"),
    (lambda: dorna.pie({"a": 1}, legend={"name_labels": "no"}),
     "option legend= (legend.nameLabels): expected true or false", "legend.nameLabels"),
    (lambda: dorna.pie({"a": 1}, explode={"a": 500}),
     "option explode= (series[0].explode.a): expected a whole number", "series[0].explode.a"),
    (lambda: dorna.pie({"a": 1}, hole=10, document={"hole": 500}), "document: hole: expected",
     "hole"),
])
def test_faults_found_when_drawing_name_the_users_place(make, words, path):
    chart = make()
    with pytest.raises(dorna.DocumentError) as caught:
        chart.to_png()
    assert words in caught.value.message
    assert caught.value.path == path


def test_pandas_series_index_names_the_slices():
    pandas = pytest.importorskip("pandas")
    series = pandas.Series([1200, 450, 350], index=["Rent", "Food", "Travel"], name="Budget")
    chart = dorna.pie(series)
    assert chart.document == {"categories": ["Rent", "Food", "Travel"],
                              "series": [{"name": "Budget", "values": [1200, 450, 350]}]}
    assert slice_shares(png_pixels(chart.to_png()), 3) == pytest.approx(SHARES, abs=0.01)
    assert dorna.pie(series, name="Other name").document["series"][0]["name"] == "Other name"
    with pytest.raises(TypeError, match="index"):
        dorna.pie(series, labels=["a", "b", "c"])


def test_pandas_dataframe_draws_one_pie_per_column():
    pandas = pytest.importorskip("pandas")
    frame = pandas.DataFrame({"2023": [3.0, 1.0], "2024": [1.0, 3.0]}, index=["Bus", "Car"])
    chart = dorna.pie(frame)
    assert chart.document == {"categories": ["Bus", "Car"], "titles": "above", "series": [
        {"name": "2023", "values": [3.0, 1.0]}, {"name": "2024", "values": [1.0, 3.0]}]}
    svg = chart.to_svg()
    # Titled by the columns, as the same table read from a CSV file is.
    csv = dorna.render("Mode,2023,2024\nBus,3,1\nCar,1,3\n", "svg")
    assert {"2023", "2024"} <= set(svg_texts(svg_root(svg)))
    assert svg.encode() == csv
    assert "titles" not in dorna.pie(frame[["2023"]]).document
    assert dorna.pie(frame, titles="below").document["titles"] == "below"
    pixels = png_pixels(chart.to_png())
    # The grid puts 2023 on the left: mostly Bus there, mostly Car on the right.
    middle = pixels.shape[1] // 2
    assert slice_shares(pixels[:, :middle], 2) == pytest.approx([0.75, 0.25], abs=0.01)
    assert slice_shares(pixels[:, middle:], 2) == pytest.approx([0.25, 0.75], abs=0.01)
