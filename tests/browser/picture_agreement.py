"""Whether two pictures of one chart agree but for anti-aliasing and hinting.

Two renderers draw the same shapes and text with different rasterisers: the
edges of shapes get other blends of their colours, and glyphs are hinted and
positioned to different fractions of a pixel. Neither is a fault; a shape
missing, a fill changed or a text moved is. Two measures tell them apart:

- **Flat colour.** Away from edges (a pixel with a neighbour, in either
  picture, whose colour steps by more than EDGE_STEP in a channel, and the
  pixels next to it) both pictures must agree to within FLAT_TOLERANCE in
  every channel. The share of pixels that do not may be at most
  FLAT_SHARE_BOUND. This sees fills, gradients and shapes; it cannot see
  text, whose strokes are nearly all edge.
- **Ink.** Both pictures are blurred over 3 x 3 pixels, which turns glyph
  strokes into ink density; each blurred pixel must be matched, to within
  INK_TOLERANCE in every channel, by the other blurred picture at the same
  place or one pixel away. Hinting moves ink by less than a pixel and so
  passes; a glyph moved by three or four pixels leaves ink where the other
  picture has none.
"""

from __future__ import annotations

from dataclasses import dataclass

import numpy as np

EDGE_STEP = 24
FLAT_TOLERANCE = 12
FLAT_SHARE_BOUND = 0.0001
INK_TOLERANCE = 80


@dataclass
class Agreement:
    flat_share: float  # share of pixels off the edges that differ
    ink_worst: float  # largest ink difference left after a one-pixel shift
    ink_pixels: int  # pixels whose ink difference passes INK_TOLERANCE

    @property
    def agrees(self) -> bool:
        return self.flat_share <= FLAT_SHARE_BOUND and self.ink_worst <= INK_TOLERANCE

    def __str__(self) -> str:
        return (f"{100 * self.flat_share:.4f}% of flat pixels differ by more than "
                f"{FLAT_TOLERANCE} (bound {100 * FLAT_SHARE_BOUND:.2f}%); worst ink "
                f"difference {self.ink_worst:.0f} (bound {INK_TOLERANCE}), "
                f"{self.ink_pixels} pixels past it")


def _near_edges(picture: np.ndarray) -> np.ndarray:
    edge = np.zeros(picture.shape[:2], bool)
    down = np.abs(picture[1:] - picture[:-1]).max(axis=2) > EDGE_STEP
    edge[1:] |= down
    edge[:-1] |= down
    across = np.abs(picture[:, 1:] - picture[:, :-1]).max(axis=2) > EDGE_STEP
    edge[:, 1:] |= across
    edge[:, :-1] |= across
    return edge


def _grown(mask: np.ndarray) -> np.ndarray:
    grown = mask.copy()
    grown[1:] |= mask[:-1]
    grown[:-1] |= mask[1:]
    grown[:, 1:] |= mask[:, :-1]
    grown[:, :-1] |= mask[:, 1:]
    return grown


def _blurred(picture: np.ndarray) -> np.ndarray:
    padded = np.pad(picture, ((2, 1), (2, 1), (0, 0)), mode="edge")
    sums = padded.cumsum(0).cumsum(1)
    return (sums[3:, 3:] - sums[:-3, 3:] - sums[3:, :-3] + sums[:-3, :-3]) / 9


def _unmatched_within_a_pixel(one: np.ndarray, other: np.ndarray) -> np.ndarray:
    height, width, _ = one.shape
    padded = np.pad(other, ((1, 1), (1, 1), (0, 0)), mode="edge")
    best = np.full((height, width), np.inf)
    for dy in range(3):
        for dx in range(3):
            shifted = padded[dy:dy + height, dx:dx + width]
            best = np.minimum(best, np.abs(one - shifted).max(axis=2))
    return best


def compare(expected: np.ndarray, actual: np.ndarray) -> Agreement:
    """Compares two RGB pictures of equal size (arrays of height x width x 3)."""
    if expected.shape != actual.shape:
        raise ValueError(f"pictures differ in size: {expected.shape} and {actual.shape}")
    expected = expected.astype(np.float64)
    actual = actual.astype(np.float64)
    off_edges = ~_grown(_near_edges(expected) | _near_edges(actual))
    flat_differs = (np.abs(expected - actual).max(axis=2) > FLAT_TOLERANCE) & off_edges
    blurred_expected, blurred_actual = _blurred(expected), _blurred(actual)
    ink = np.maximum(_unmatched_within_a_pixel(blurred_expected, blurred_actual),
                     _unmatched_within_a_pixel(blurred_actual, blurred_expected))
    return Agreement(flat_share=float(flat_differs.mean()), ink_worst=float(ink.max()),
                     ink_pixels=int((ink > INK_TOLERANCE).sum()))
