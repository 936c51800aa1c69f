"""Reading the files the package writes: PNG pixels, SVG elements, PDF pages."""

from __future__ import annotations

import io
import re
import xml.etree.ElementTree as ElementTree

import numpy as np
from PIL import Image

SVG = "{http://www.w3.org/2000/svg}"
# The default palette's first colours, by category index.
PALETTE = [(0x33, 0x22, 0x88), (0xdd, 0xcc, 0x77), (0x11, 0x77, 0x33), (0xcc, 0x66, 0x77)]


def png_pixels(data: bytes) -> np.ndarray:
    with Image.open(io.BytesIO(data)) as image:
        assert image.format == "PNG"
        return np.asarray(image.convert("RGB"))


def colour_count(pixels: np.ndarray, colour: tuple[int, int, int]) -> int:
    return int((pixels == np.array(colour, np.uint8)).all(axis=2).sum())


def slice_shares(pixels: np.ndarray, count: int) -> list[float]:
    """Each of the first `count` palette colours' share of their pixels together."""
    counts = [colour_count(pixels, PALETTE[index]) for index in range(count)]
    total = sum(counts)
    assert total > 0, "no slice colour in the picture"
    return [part / total for part in counts]


def svg_root(text: str) -> ElementTree.Element:
    root = ElementTree.fromstring(text.encode("utf-8"))
    assert root.tag == SVG + "svg"
    return root


def svg_texts(root: ElementTree.Element) -> list[str]:
    return ["".join(element.itertext()) for element in root.iter(SVG + "text")]


def pdf_page_count(data: bytes) -> int:
    assert data.startswith(b"%PDF-1."), data[:16]
    assert data.rstrip().endswith(b"%%EOF")
    return len(re.findall(rb"/Type\s*/Page\b", data))
