"""Failures come back as exceptions with their place; nothing is printed."""

from __future__ import annotations

import re

import pytest

import dorna
from pictures import png_pixels


def test_json_text_errors_carry_line_and_column():
    with pytest.raises(dorna.DocumentError) as caught:
        dorna.render('{"categories": ["A"],\n  "series": [}', "svg")
    error = caught.value
    assert (error.line, error.column, error.path) == (2, 14, None)
    assert "syntax error" in error.message
    assert str(error) == error.message


@pytest.mark.parametrize("document, path, words", [
    ({"categories": ["A"], "series": [{"values": [1]}], "kind": "donut"}, "kind",
     'unknown chart kind "donut"'),
    ({"categories": ["A", "B"], "series": [{"values": [1, "x"]}]}, "series[0].values[1]",
     "expected a number"),
    ({"categories": ["A"], "series": [{"values": [1]}], "colour": "red"}, "colour",
     "unknown"),
    ({"categories": ["A", "B"], "series": [{"values": [1]}]}, "series[0].values",
     "1 values for 2 categories"),
    ({"categories": ["A"], "series": [{"values": [1]}] * 10001}, "series",
     "10001 series make more than the 10000 pies a chart may have"),
])
def test_schema_errors_carry_the_json_path(document, path, words):
    with pytest.raises(dorna.DocumentError) as caught:
        dorna.render(document)
    assert caught.value.path == path
    assert (caught.value.line, caught.value.column) == (None, None)
    assert words in caught.value.message


def test_errors_from_charts_and_options():
    with pytest.raises(dorna.DocumentError) as caught:
        dorna.pie({"A": 1}, hole=120).to_png()
    assert caught.value.path == "hole"
    with pytest.raises(dorna.OptionsError):
        dorna.pie({"A": 1}).to_png(width=5)
    with pytest.raises(dorna.OptionsError):
        dorna.pie({"A": 1}).to_png(scale=50)
    with pytest.raises(dorna.OptionsError):
        dorna.render({"categories": ["A"], "series": [{"values": [float("nan")]}]})
    assert issubclass(dorna.DocumentError, ValueError)
    assert issubclass(dorna.OutputError, OSError)


def test_nothing_is_printed(capfd, tmp_path):
    with pytest.raises(dorna.DocumentError):
        dorna.render("{", "png")
    chart = dorna.pie({"A": 1}, labels={"name": {"font": {"family": "No Such Family"}}})
    chart.save(tmp_path / "chart.png")
    assert len(chart.warnings) == 1 and "No Such Family" in chart.warnings[0]
    heard = []
    dorna.render(chart.document, "svg", on_warning=heard.append)
    assert heard == list(chart.warnings)
    chart.check()
    assert chart.warnings == tuple(heard)
    assert capfd.readouterr() == ("", "")


@pytest.mark.parametrize("library, words", [
    ("{tmp}/libdorna-render.so.0", "no such file"),
    ("libc.so.6", "libc.so.6 (not libdorna-render: it has no function dorna_render_options_init_sized)"),
    ("{tmp}", "(no such file)"),
])
def test_a_wrong_library_is_said_with_where_it_was_looked_for(tmp_path, library, words):
    import subprocess
    import sys
    (tmp_path / "folder").mkdir()
    done = subprocess.run(
        [sys.executable, "-c", "import dorna; dorna.pie({'A': 1}).to_png()"],
        env={"PYTHONPATH": str(dorna.__path__[0] + "/.."),
             "DORNA_RENDER_LIBRARY": library.format(tmp=tmp_path / "folder" / "none")},
        capture_output=True, text=True)
    assert done.returncode == 1
    assert "dorna._library.LibraryNotFoundError: libdorna-render was not found" in done.stderr
    assert words in done.stderr


SIZES = [
    ({"width": 2**32 + 320}, dorna.OptionsError, "width=4294967616: a picture's side is 16 to"),
    ({"height": 10**400}, dorna.OptionsError, "height=1000"),
    ({"width": 15}, dorna.OptionsError, "width=15: a picture's side is 16 to 32767"),
    ({"width": 32768}, dorna.OptionsError, "width=32768"),
    ({"width": 320.0}, TypeError, "width=320.0: expected a whole number"),
    ({"height": True}, TypeError, "height=True"),
    ({"scale": 10**400}, dorna.OptionsError, "the scale is 0.1 to 10"),
    ({"scale": float("nan")}, dorna.OptionsError, "scale=nan: the scale is 0.1 to 10"),
    ({"scale": "2"}, TypeError, "scale='2': expected a number"),
]


@pytest.mark.parametrize("options, error, words", SIZES)
def test_sizes_are_checked_before_they_reach_the_library(options, error, words):
    chart = dorna.pie({"A": 1})
    for draw in (chart.to_png, chart.to_svg, chart.check):
        with pytest.raises(error, match=re.escape(words)):
            draw(**options)
    np = pytest.importorskip("numpy")
    assert png_pixels(chart.to_png(width=np.int64(64), height=48)).shape == (48, 64, 3)


def test_text_utf8_cannot_hold_is_refused_with_its_place():
    with pytest.raises(dorna.DocumentError) as caught:
        dorna.pie({"A": 1, "B\udc80": 2}).to_png()
    assert (caught.value.path, caught.value.line) == ("categories[1]", None)
    assert caught.value.message.startswith("key 'B\\udc80' (categories[1]): the text holds a "
                                           "lone surrogate (U+DC80)")
    with pytest.raises(dorna.DocumentError) as caught:
        dorna.render('{"categories": ["A"],\n "chartTitle": "\ud800"}')
    assert (caught.value.line, caught.value.column, caught.value.path) == (2, 17, None)


@pytest.mark.parametrize("name, words", [
    ("chart\0.png", "cannot hold a NUL"),
    ("chart\ud800.png", "cannot encode (a lone surrogate)"),
])
def test_a_file_name_c_cannot_take_writes_nothing(in_tmp, name, words):
    with pytest.raises(ValueError, match=re.escape(words)):
        dorna.pie({"A": 1}).save(name)
    with pytest.raises(ValueError, match=re.escape(words)):
        dorna.render(name.replace(".png", ".json"))
    assert list(in_tmp.iterdir()) == []


@pytest.mark.parametrize("text", [
    '{"chartTitle": \u65e5\u672c'.encode(),  # cut inside a character by the echo
    b'{"chartTitle": \xff\xfe',                 # bytes that are no UTF-8
])
def test_messages_are_text_whatever_the_document_held(text):
    with pytest.raises(dorna.DocumentError) as caught:
        dorna.render(text)
    assert (caught.value.line, caught.value.column) == (1, 16)
    assert "syntax error" in caught.value.message
    caught.value.message.encode("utf-8")
