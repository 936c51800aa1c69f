"""Each output format decoded: PNG by a PNG reader, SVG by an XML parser, PDF
by its header and pages; files written whole; the notebook's hooks."""

from __future__ import annotations

import json
from pathlib import Path

import pytest

import dorna
from pictures import SVG, pdf_page_count, png_pixels, slice_shares, svg_root, svg_texts

REPO = Path(__file__).resolve().parents[2]
DATA = {"Rent": 1200, "Food": 450, "Travel": 350}


@pytest.fixture
def chart():
    return dorna.pie(DATA, name="Budget", labels={"percent": True})


def test_png_is_the_chart_at_its_size(chart):
    pixels = png_pixels(chart.to_png())
    assert pixels.shape == (480, 640, 3)
    assert slice_shares(pixels, 3) == pytest.approx([0.6, 0.225, 0.175], abs=0.01)
    assert png_pixels(chart.to_png(width=320)).shape == (240, 320, 3)
    assert png_pixels(chart.to_png(scale=2)).shape == (960, 1280, 3)


def test_svg_parses_with_its_texts_and_slices(chart):
    root = svg_root(chart.to_svg())
    assert (root.get("width"), root.get("height")) == ("640px", "480px")
    assert svg_root(chart.to_svg(units="pt")).get("width") == "640pt"
    texts = svg_texts(root)
    for name in DATA:
        assert name in texts
    assert {"60.0%", "22.5%", "17.5%"} <= set(texts)
    slices = [group for group in root.iter(SVG + "g") if group.get("role") == "img"]
    assert len(slices) == 3


def test_pdf_has_one_page(chart):
    assert pdf_page_count(chart.to_pdf()) == 1
    grid = dorna.pie(DATA, document={"series": [{"values": [1, 2, 3]}, {"values": [3, 2, 1]}]})
    assert pdf_page_count(grid.to_pdf()) == 1


@pytest.mark.parametrize("suffix", [".png", ".svg", ".pdf"])
def test_save_writes_what_to_methods_return(chart, in_tmp, suffix):
    chart.save(f"chart{suffix}")
    chart.save(in_tmp / f"path{suffix}")
    made = {".png": chart.to_png, ".svg": lambda: chart.to_svg().encode(),
            ".pdf": chart.to_pdf}[suffix]()
    written = (in_tmp / f"chart{suffix}").read_bytes()
    if suffix == ".pdf":  # a PDF carries its creation time
        assert pdf_page_count(written) == 1
    else:
        assert written == made
        assert (in_tmp / f"path{suffix}").read_bytes() == made
    assert sorted(path.name for path in in_tmp.iterdir()) == [f"chart{suffix}", f"path{suffix}"]


def test_save_by_format_and_scale(chart, in_tmp):
    chart.save("picture.bin", format="png", scale=2)
    assert png_pixels((in_tmp / "picture.bin").read_bytes()).shape == (960, 1280, 3)
    with pytest.raises(dorna.OptionsError, match="no extension"):
        chart.save("picture")
    with pytest.raises(dorna.OptionsError, match="unknown format"):
        chart.save("picture.gif")


def test_a_failed_save_leaves_the_old_file(in_tmp):
    (in_tmp / "chart.png").write_bytes(b"old")
    with pytest.raises(dorna.DocumentError):
        dorna.pie(DATA, kind="donut").save("chart.png")
    assert (in_tmp / "chart.png").read_bytes() == b"old"
    assert [path.name for path in in_tmp.iterdir()] == ["chart.png"]
    with pytest.raises(dorna.OutputError, match="no-such-folder"):
        dorna.pie(DATA).save(in_tmp / "no-such-folder" / "chart.png")


def test_render_takes_a_dict_json_text_or_a_path():
    path = REPO / "examples" / "01-flat-pie.json"
    document = json.loads(path.read_text(encoding="utf-8"))
    from_dict = dorna.render(document, "svg")
    assert dorna.render(path.read_text(encoding="utf-8"), "svg") == from_dict
    assert dorna.render(path, "svg") == from_dict
    assert dorna.render(str(path), "svg") == from_dict
    assert dorna.render(path.read_bytes(), format="SVG") == from_dict
    assert png_pixels(dorna.render(document)).shape == (480, 640, 3)
    assert pdf_page_count(dorna.render(document, "pdf")) == 1
    with pytest.raises(TypeError):
        dorna.render(42)


def test_a_str_is_a_file_name_json_text_or_csv_text(in_tmp):
    table = "Fruit,Tonnes\nApples,3\nPears,1\n"
    (in_tmp / "fruit.csv").write_text(table)
    (in_tmp / "fruit").write_text(table)  # no extension: a file all the same
    (in_tmp / "fruit.json").mkdir()
    from_text = dorna.render(table, "svg")
    assert b"Apples" in from_text
    assert dorna.render("fruit.csv", "svg") == from_text
    assert dorna.render("fruit", "svg") == from_text
    for given, words in [("missing.json", "because it ends in .json; no such file"),
                         ("missing.CSV", "because it ends in .CSV; no such file"),
                         ("budget", "opens with neither { nor [")]:
        with pytest.raises(FileNotFoundError, match=words.replace("[", r"\[")) as caught:
            dorna.render(given)
        assert caught.value.filename == given
    with pytest.raises(IsADirectoryError):
        dorna.render("fruit.json")


def test_notebook_hooks_show_the_chart(chart):
    svg = chart._repr_svg_()
    assert svg.startswith("<svg") and chart.to_svg().startswith("<?xml")
    assert svg_root(svg).get("width") == "640px"
    assert png_pixels(chart._repr_png_()).shape == (480, 640, 3)
    assert repr(chart) == "<dorna.Chart: flat 1 pie of 3 categories>"
    assert repr(dorna.pie(DATA, kind="3d", hole=40)) == \
        "<dorna.Chart: 3d 1 doughnut of 3 categories>"


def test_the_document_is_the_json_drawn(chart):
    assert json.loads(chart.to_json()) == chart.document
    assert dorna.render(chart.to_json(), "svg").decode() == chart.to_svg()
    chart.document["background"] = "#000000"
    assert tuple(png_pixels(chart.to_png())[0, 0]) == (0, 0, 0)


def test_a_csv_text_drawn_in_a_style(in_tmp):
    table = "Fruit,Tonnes\nApples,3\nPears,1\n"
    (in_tmp / "style.json").write_text('{"chartTitle": "Fruit sold", "hole": 50}')
    plain = svg_texts(svg_root(dorna.render(table, "svg").decode()))
    assert "Fruit sold" not in plain
    for style in ({"chartTitle": "Fruit sold", "hole": 50}, "style.json",
                  in_tmp / "style.json", '{"chartTitle": "Fruit sold", "hole": 50}'):
        texts = svg_texts(svg_root(dorna.render(table, "svg", style=style).decode()))
        assert "Fruit sold" in texts, style
    [drawn] = dorna.render_many([table], "svg", style="style.json")
    assert drawn == dorna.render(table, "svg", style="style.json")
    with pytest.raises(dorna.DocumentError, match="style: hole"):
        dorna.render(table, style={"hole": 500})
    with pytest.raises(dorna.DocumentError):
        dorna.render({"categories": ["A"], "series": [{"values": [1]}]}, style={"hole": 5})
