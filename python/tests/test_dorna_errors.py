"""Failures come back as exceptions with their place; nothing is printed."""

from __future__ import annotations

import pytest

import dorna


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


def test_a_missing_library_is_said_with_where_it_was_looked_for(tmp_path):
    import subprocess
    import sys
    done = subprocess.run(
        [sys.executable, "-c", "import dorna; dorna.pie({'A': 1}).to_png()"],
        env={"PYTHONPATH": str(dorna.__path__[0] + "/.."),
             "DORNA_RENDER_LIBRARY": str(tmp_path / "libdorna-render.so.0")},
        capture_output=True, text=True)
    assert done.returncode == 1
    assert "LibraryNotFoundError" in done.stderr
    assert "no such file" in done.stderr
