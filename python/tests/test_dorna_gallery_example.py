"""The gallery's chart from Python: the script draws a clean chart, and the
README shows the script's own call."""

from __future__ import annotations

import ast
import os
import re
import runpy
import subprocess
import sys
from pathlib import Path

import dorna
from pictures import png_pixels

REPO = Path(__file__).resolve().parents[2]
SCRIPT = REPO / "examples" / "python" / "energy-mix.py"


def _pie_call(source: str) -> str:
    calls = [node for node in ast.walk(ast.parse(source)) if isinstance(node, ast.Call)
             and ast.unparse(node.func) == "dorna.pie"]
    assert len(calls) == 1
    return ast.dump(calls[0])


def test_the_script_saves_a_clean_chart(tmp_path):
    out = tmp_path / "python-energy-mix.png"
    package_parent = str(Path(dorna.__file__).parents[1])
    subprocess.run([sys.executable, str(SCRIPT), str(out)], check=True,
                   env=dict(os.environ, PYTHONPATH=package_parent))
    chart = runpy.run_path(str(SCRIPT))["chart"]
    assert out.read_bytes() == chart.to_png()
    assert png_pixels(out.read_bytes()).shape == (480, 640, 3)
    report = chart.check()
    assert report.clean, [finding.text for finding in report]
    assert chart.warnings == ()


def test_the_readme_shows_the_scripts_call():
    readme = (REPO / "README.md").read_text(encoding="utf-8")
    shown = re.search(r"```python\n(import dorna\n.*?)```", readme, re.S).group(1)
    assert _pie_call(shown) == _pie_call(SCRIPT.read_text(encoding="utf-8"))
