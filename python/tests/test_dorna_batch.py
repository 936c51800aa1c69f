"""dorna.render_many on a thread pool here: every kind of document, in order,
failures kept at their index, files written whole into out_dir."""

from __future__ import annotations

import json
from pathlib import Path

import pytest

import dorna
from pictures import png_pixels

REPO = Path(__file__).resolve().parents[2]
EXAMPLE = REPO / "examples" / "01-flat-pie.json"


def _small(index: int) -> dict:
    return {"categories": ["A", "B", "C"], "series": [{"values": [index + 1, 3, 2]}],
            "width": 160, "height": 120, "legend": {"position": "none"}}


def test_each_kind_of_document_in_order_with_failures_at_their_index(tmp_path):
    (tmp_path / "fruit.csv").write_text("Fruit,Tonnes\nApples,3\nPears,1\n")
    documents = [_small(0), json.dumps(_small(1)), EXAMPLE, str(tmp_path / "fruit.csv"),
                 dorna.pie({"Rent": 3, "Food": 1}), {"categories": ["A"], "kind": "donut",
                                                    "series": [{"values": [1]}]},
                 tmp_path / "missing.json", 42, _small(8)]
    seen = []
    results = dorna.render_many(documents, "svg", threads=3, chunk_size=2,
                                on_progress=lambda done, total: seen.append((done, total)))
    assert len(results) == len(documents)
    for index in (0, 1, 2, 3, 8):
        assert results[index] == dorna.render(documents[index], "svg"), index
    assert results[4] == documents[4].to_svg().encode()
    assert [(index, type(error)) for index, error in results.failures] == [
        (5, dorna.DocumentError), (6, FileNotFoundError), (7, TypeError)]
    assert results[5].path == "kind" and results[5].index == 5
    told = dorna.render_many([dorna.pie({"a": 1, "b": 1e16})])[0]
    assert "key 'b' (series[0].values[1]): expected a number" in told.message
    assert told.index == 0
    assert seen[-1] == (9, 9) and [done for done, _ in seen] == sorted(done for done, _ in seen)


def test_out_dir_gets_whole_files_named_by_documents_or_names(tmp_path, monkeypatch):
    out = tmp_path / "out"
    out.mkdir()
    (out / "chart-1.png").write_bytes(b"old")
    (tmp_path / "sales").write_text("Fruit,Tonnes\nApples,3\nPears,1\n")
    documents = [_small(0), {"categories": ["A"], "series": [{"values": [-1]}]}, EXAMPLE,
                 str(tmp_path / "sales")]
    results = dorna.render_many(documents, out_dir=out)
    assert results[0] == str(out / "chart-0.png") and results[2] == str(out / "01-flat-pie.png")
    assert (out / "sales.png").read_bytes() == dorna.render(documents[3])
    assert (out / "chart-0.png").read_bytes() == dorna.render(documents[0])
    assert png_pixels((out / "01-flat-pie.png").read_bytes()).shape == (480, 640, 3)
    assert isinstance(results[1], dorna.DocumentError)
    # The failed chart leaves the earlier file; nothing else is left behind.
    assert (out / "chart-1.png").read_bytes() == b"old"
    assert sorted(path.name for path in out.iterdir()) == [
        "01-flat-pie.png", "chart-0.png", "chart-1.png", "sales.png"]
    monkeypatch.chdir(tmp_path)
    named = dorna.render_many([_small(0), _small(1)], "pdf", out_dir="new",
                              names=["north", "south"])
    assert named == [str(tmp_path / "new" / "north.pdf"), str(tmp_path / "new" / "south.pdf")]


@pytest.mark.parametrize("call, error, words", [
    (lambda out: dorna.render_many([EXAMPLE, str(EXAMPLE)], out_dir=out), ValueError,
     "documents 0 and 1 would both be written to 01-flat-pie.png"),
    (lambda out: dorna.render_many([_small(0)], out_dir=out, names=["../up"]), ValueError,
     "names[0] = '../up' is not a file name"),
    (lambda out: dorna.render_many([_small(0)], out_dir=out, names=["a", "b"]), ValueError,
     "2 names for 1 documents"),
    (lambda out: dorna.render_many([_small(0)], width=2**32), dorna.OptionsError, "width="),
    (lambda out: dorna.render_many([_small(0)], "gif"), dorna.OptionsError, "unknown format"),
])
def test_a_batch_that_cannot_start_raises_before_drawing(tmp_path, call, error, words):
    with pytest.raises(error) as caught:
        call(tmp_path / "out")
    assert words in str(caught.value)
    assert not (tmp_path / "out").exists()
