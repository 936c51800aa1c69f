"""Every gallery SVG drawn by Chromium looks like pie-render's PNG of it.

The measures and bounds are in picture_agreement.py. A browser shows the
SVG at its size in px, which is the PNG's size in pixels, so the two are
compared pixel for pixel. Broken copies of one SVG (a label moved, a fill
changed, a slice left out) must fail the same comparison.
"""

from __future__ import annotations

import os
import re
import subprocess
from pathlib import Path

import numpy as np
import pytest
from PIL import Image

import headless_browser
import picture_agreement

REPO = Path(__file__).resolve().parents[2]
BUILD = Path(os.environ.get("DORNA_BUILD_DIR", REPO / "build" / "native"))
PIE_RENDER = BUILD / "bin" / "pie-render"
GALLERY = sorted((REPO / "examples").glob("*.json"))
BROKEN_FROM = "01-flat-pie"


def _moved_text(svg: str, text: str, dx: float, dy: float) -> str:
    """The SVG with the <text> whose content is `text` moved by (dx, dy) px."""
    pattern = re.compile(r'<text x="([-\d.]+)" y="([-\d.]+)"([^>]*>(?:<tspan[^>]*>)?'
                         + re.escape(text) + "<)")
    match = pattern.search(svg)
    assert match, f"no text {text!r} in the SVG"
    # The SVG draws in tenths of a pixel (its viewBox is ten times its size).
    x, y = float(match.group(1)) + 10 * dx, float(match.group(2)) + 10 * dy
    return svg[:match.start()] + f'<text x="{x:g}" y="{y:g}"{match.group(3)}' + svg[match.end():]


def _replaced_once(svg: str, old: str, new: str) -> str:
    assert svg.count(old) >= 1, f"{old!r} not in the SVG"
    return svg.replace(old, new, 1)


def _first_slice_path(svg: str) -> str:
    match = re.search(r"<path [^>]*/>", svg)
    assert match
    return match.group(0)


# name: (how the SVG is broken, which measure must see it)
BREAKS = {
    "label moved 4 px right": (lambda svg: _moved_text(svg, "Savings", 4, 0), "ink"),
    "label moved 4 px down": (lambda svg: _moved_text(svg, "Rent", 0, 4), "ink"),
    "percentage moved 3 px left": (lambda svg: _moved_text(svg, "14%", -3, 0), "ink"),
    "slice fill 16 levels lighter":
        (lambda svg: _replaced_once(svg, 'fill="#882255"', 'fill="#982565"'), "flat"),
    "slice left out": (lambda svg: svg.replace(_first_slice_path(svg), "", 1), "flat"),
}


def _rgb(path: Path) -> np.ndarray:
    with Image.open(path) as image:
        return np.asarray(image.convert("RGB"))


@pytest.fixture(scope="module")
def drawn(tmp_path_factory):
    """{name: (pie-render's PNG, Chromium's screenshot)} for the gallery and the breaks."""
    browser = headless_browser.find_browser()
    if browser is None:
        pytest.skip("no Chromium on this machine (scripts/install-deps installs the "
                    "package chromium); the SVGs were not checked in a browser")
    assert PIE_RENDER.exists(), f"{PIE_RENDER} is not built"
    folder = tmp_path_factory.mktemp("browser")
    for fmt in ("png", "svg"):
        subprocess.run([str(PIE_RENDER), *map(str, GALLERY), "--out-dir", str(folder / fmt),
                        "--format", fmt], check=True, capture_output=True)
    jobs, pairs = [], {}
    for document in GALLERY:
        name = document.stem
        png = folder / "png" / f"{name}.png"
        with Image.open(png) as image:
            size = image.size
        jobs.append((folder / "svg" / f"{name}.svg", size, folder / "shot" / f"{name}.png"))
        pairs[name] = (png, jobs[-1][2])
    original = (folder / "svg" / f"{BROKEN_FROM}.svg").read_text(encoding="utf-8")
    reference = folder / "png" / f"{BROKEN_FROM}.png"
    with Image.open(reference) as image:
        size = image.size
    for number, (name, (breaking, _)) in enumerate(BREAKS.items()):
        svg = folder / "broken" / f"{number}.svg"
        svg.parent.mkdir(exist_ok=True)
        svg.write_text(breaking(original), encoding="utf-8")
        jobs.append((svg, size, folder / "shot" / f"broken-{number}.png"))
        pairs[name] = (reference, jobs[-1][2])
    (folder / "shot").mkdir()
    headless_browser.screenshots(browser, jobs)
    return pairs


@pytest.mark.parametrize("name", [document.stem for document in GALLERY])
def test_gallery_svg_in_browser_agrees_with_png(drawn, name):
    png, shot = drawn[name]
    agreement = picture_agreement.compare(_rgb(png), _rgb(shot))
    assert agreement.agrees, f"{name}: {agreement}"


@pytest.mark.parametrize("name", list(BREAKS))
def test_broken_svg_fails_in_browser(drawn, name):
    png, shot = drawn[name]
    agreement = picture_agreement.compare(_rgb(png), _rgb(shot))
    assert not agreement.agrees, f"{name} passed: {agreement}"
    measure = BREAKS[name][1]
    if measure == "flat":
        assert agreement.flat_share > picture_agreement.FLAT_SHARE_BOUND, str(agreement)
    else:
        assert agreement.ink_worst > picture_agreement.INK_TOLERANCE, str(agreement)
