"""Whole documents drawn and checked: dorna.render and dorna.check."""

from __future__ import annotations

import json
import os
from collections.abc import Callable, Mapping
from pathlib import Path
from typing import Any, Union

from . import _library
from .check import CheckReport
from .errors import OptionsError

Document = Union[Mapping[str, Any], str, bytes, "os.PathLike[str]"]
FORMATS = tuple(_library.FORMATS)


def document_bytes(document: Document) -> tuple[bytes, str | None]:
    """The document's JSON text as UTF-8, and the name messages give it.

    A mapping is written as JSON; text and bytes are JSON text already (so a
    syntax error has its line and column); a path names a file to read.
    """
    if isinstance(document, Mapping):
        try:
            text = json.dumps(document, ensure_ascii=False, allow_nan=False)
        except ValueError as failure:
            raise OptionsError(f"the document cannot be written as JSON: {failure}") from None
        return text.encode("utf-8"), None
    if isinstance(document, str):
        return document.encode("utf-8"), None
    if isinstance(document, (bytes, bytearray, memoryview)):
        return bytes(document), None
    if isinstance(document, os.PathLike):
        path = Path(document)
        return path.read_bytes(), path.name
    raise TypeError("a document is a dict, JSON text (str or bytes) or a path to a JSON file, "
                    f"not {type(document).__name__}")


def format_name(format: str) -> str:
    name = format.lower().lstrip(".")
    if name not in _library.FORMATS:
        raise OptionsError(f"unknown format {format!r} (expected png, svg or pdf)")
    return name


def svg_unit_name(units: str) -> str:
    if units not in _library.SVG_UNITS:
        raise OptionsError(f"unknown SVG unit {units!r} (expected px or pt)")
    return units


def _report(warnings: tuple[str, ...], on_warning: Callable[[str], Any] | None) -> None:
    if on_warning is not None:
        for warning in warnings:
            on_warning(warning)


def render(document: Document, format: str = "png", *, width: int | None = None,
           height: int | None = None, scale: float | None = None, svg_units: str = "px",
           on_warning: Callable[[str], Any] | None = None) -> bytes:
    """Draws a whole chart document and returns the file's bytes.

    `document` is a dict as docs/chart-document.md describes, its JSON text,
    or a path to a JSON file. `format` is "png", "svg" or "pdf". `width` and
    `height` (pixels; points for PDF) and `scale` replace the document's;
    `svg_units` is "px" (the PNG's size in a browser) or "pt" (the PDF's).
    Warnings (a font this machine lacks, ...) go to `on_warning`, one text
    each; nothing is printed. Raises DocumentError for a document that
    cannot be drawn, OptionsError for impossible options.
    """
    text, name = document_bytes(document)
    outcome = _library.call(text, format=format_name(format), width=width, height=height,
                            scale=scale, svg_units=svg_unit_name(svg_units), name=name)
    _report(outcome.warnings, on_warning)
    return outcome.data


def render_to_file(document: Document, path: str | os.PathLike[str],
                   format: str | None = None, *, width: int | None = None,
                   height: int | None = None, scale: float | None = None,
                   svg_units: str = "px",
                   on_warning: Callable[[str], Any] | None = None) -> tuple[str, ...]:
    """Draws a document into the file `path`, replaced as a whole.

    The format is `format`, else the file's extension. Returns the warnings.
    """
    target = os.fspath(path)
    if format is None:
        suffix = Path(target).suffix
        if not suffix:
            raise OptionsError(f"{target}: no extension to tell the format by; give format=")
        format = suffix
    text, name = document_bytes(document)
    outcome = _library.call(text, format=format_name(format), width=width, height=height,
                            scale=scale, svg_units=svg_unit_name(svg_units), name=name,
                            to_file=target)
    _report(outcome.warnings, on_warning)
    return outcome.warnings


def check(document: Document, *, width: int | None = None, height: int | None = None,
          scale: float | None = None,
          on_warning: Callable[[str], Any] | None = None) -> CheckReport:
    """Checks a whole document as drawn at its size (or `width` x `height`).

    Returns the findings: overlapping labels, labels and titles outside the
    plot, slices too thin to see, pies without room (faults), and other
    slices, empty slices and compressed size scales (information).
    """
    text, name = document_bytes(document)
    outcome = _library.call(text, width=width, height=height, scale=scale, name=name,
                            check=True)
    _report(outcome.warnings, on_warning)
    return CheckReport.from_json(json.loads(outcome.data))
