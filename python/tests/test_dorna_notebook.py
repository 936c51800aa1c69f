"""A chart in a notebook: shown by its hooks, and still drawn after the
notebook is exported to HTML with nbconvert."""

from __future__ import annotations

import json
import os
import re
import shutil
import subprocess

import pytest

import dorna
from conftest import PACKAGE_PARENT
from pictures import SVG, svg_root

GRADIENT = {"Rent": {"type": "linear", "colours": ["#ff0000", "#0000ff"]}}


def _ids_and_references(html: str) -> tuple[list[str], set[str]]:
    ids = re.findall(r'\bid="([^"]+)"', html)
    references = set(re.findall(r'url\(#([^)]+)\)', html))
    for tokens in re.findall(r'aria-labelledby="([^"]*)"', html):
        references.update(tokens.split())
    return ids, references


def test_html_hook_inlines_the_svg_with_ids_of_its_own():
    charts = [dorna.pie({"Rent": 3, "Food": 1}, title=f"Chart {n}", fills=GRADIENT)
              for n in (1, 2)]
    page = "".join(chart._repr_html_() for chart in charts)
    ids, references = _ids_and_references(page)
    assert len(ids) == len(set(ids)) and len(ids) >= 6, ids
    assert references <= set(ids) and len(references) >= 4
    for html in (chart._repr_html_() for chart in charts):
        root = svg_root(html)
        assert len(list(root.iter(SVG + "path"))) >= 2


def test_an_exported_notebook_shows_each_chart(tmp_path):
    if shutil.which("jupyter-nbconvert") is None:
        pytest.skip("jupyter-nbconvert is not installed (Debian: jupyter-nbconvert)")
    cells = ["import dorna",
             f"dorna.pie({{'Rent': 3, 'Food': 1}}, title='First', fills={GRADIENT!r})",
             f"dorna.pie({{'Rent': 1, 'Food': 1}}, title='Second', fills={GRADIENT!r})"]
    notebook = {"cells": [{"cell_type": "code", "execution_count": None, "metadata": {},
                           "outputs": [], "source": [cell]} for cell in cells],
                "metadata": {"kernelspec": {"name": "python3", "language": "python",
                                            "display_name": "Python 3"}},
                "nbformat": 4, "nbformat_minor": 5}
    (tmp_path / "charts.ipynb").write_text(json.dumps(notebook))
    env = {**os.environ, "PYTHONPATH": str(PACKAGE_PARENT),
           "PATH": "/usr/bin:/bin", "PYDEVD_DISABLE_FILE_VALIDATION": "1"}
    done = subprocess.run(["jupyter-nbconvert", "--to", "html", "--execute", "charts.ipynb"],
                          cwd=tmp_path, env=env, capture_output=True, text=True, timeout=120)
    if done.returncode != 0 and "No such kernel" in done.stderr:
        pytest.skip("no python3 kernel (Debian: python3-ipykernel)")
    assert done.returncode == 0, done.stderr
    html = (tmp_path / "charts.html").read_text()
    pictures = re.findall(r"<svg\b.*?</svg>", html, re.S)
    assert len(pictures) == 2
    for picture, title in zip(pictures, ("First", "Second")):
        assert len(re.findall(r"<path\b", picture)) >= 2, "the chart's shapes were stripped"
        assert f">{title}<" in picture
    ids, references = _ids_and_references(html)
    assert len(ids) == len(set(ids)) and references <= set(ids)
