"""Whole documents drawn and checked: dorna.render and dorna.check."""

from __future__ import annotations

import errno
import json
import os
import textwrap
from collections.abc import Callable, Mapping
from pathlib import Path
from typing import Any, Union

from . import _library
from .check import KINDS_TEXT, CheckReport
from .errors import DocumentError, OptionsError

Document = Union[Mapping[str, Any], str, bytes, "os.PathLike[str]"]
FORMATS = tuple(_library.FORMATS)


FILE_SUFFIXES = (".json", ".csv", ".tsv")


def document_bytes(document: Document) -> tuple[bytes, str | None]:
    """The document's JSON (or CSV) text as UTF-8, and the name messages give it.

    A mapping is written as JSON; bytes are the text itself; a path names a
    file to read. A str is a file name when it names an existing file or
    ends in .json, .csv or .tsv, else JSON text when it opens with { or [,
    else CSV text when it has more than one line; one line that is none of
    these is taken for a file name that does not exist.
    """
    if isinstance(document, Mapping):
        try:
            text = json.dumps(document, ensure_ascii=False, allow_nan=False)
        except ValueError as failure:
            raise OptionsError(f"the document cannot be written as JSON: {failure}") from None
        return _utf8(text, document), None
    if isinstance(document, str):
        one_line = "\n" not in document
        if one_line and (os.path.isfile(document) or document.lower().endswith(FILE_SUFFIXES)):
            return _read(Path(document), f"it ends in {Path(document).suffix}")
        if document.lstrip()[:1] in ("{", "[") or not one_line:
            return _utf8(document, None), None
        return _read(Path(document), "one line that opens with neither { nor [ is no "
                                     "chart document, and CSV text has more than one line")
    if isinstance(document, (bytes, bytearray, memoryview)):
        return bytes(document), None
    if isinstance(document, os.PathLike):
        return _read(Path(document), None)
    raise TypeError("a document is a dict, JSON or CSV text (str or bytes) or a path to a "
                    f"JSON or CSV file, not {type(document).__name__}")


def _read(path: Path, taken_for: str | None) -> tuple[bytes, str]:
    if "\0" in str(path):
        raise ValueError(f"{str(path)!r}: a file name cannot hold a NUL character")
    try:
        return path.read_bytes(), path.name
    except UnicodeEncodeError:
        raise ValueError(f"{str(path)!r}: a file name this system cannot encode "
                         "(a lone surrogate)") from None
    except FileNotFoundError:
        why = f"taken for a file name because {taken_for}; " if taken_for else ""
        raise FileNotFoundError(errno.ENOENT, f"{why}no such file", str(path)) from None


def _utf8(text: str, document: Any) -> bytes:
    try:
        return text.encode("utf-8")
    except UnicodeEncodeError as failure:
        lone = f"U+{ord(text[failure.start]):04X}"
        if document is None:
            line = text.count("\n", 0, failure.start) + 1
            column = failure.start - (text.rfind("\n", 0, failure.start) + 1) + 1
            raise DocumentError(f"line {line}, column {column}: a lone surrogate ({lone}) "
                                "cannot be written as UTF-8", None, line, column) from None
        path = _surrogate_path(document, "") or ""
        raise DocumentError(f"{path or 'the document'}: the text holds a lone surrogate "
                            f"({lone}), which UTF-8 cannot hold; was it decoded with "
                            "errors='surrogateescape'?", path or None) from None


def _surrogate_path(value: Any, path: str) -> str | None:
    # The JSON path of the first text that UTF-8 cannot hold.
    def lone(text: str) -> bool:
        return any("\ud800" <= character <= "\udfff" for character in text)

    if isinstance(value, str):
        return path if lone(value) else None
    if isinstance(value, Mapping):
        for key, item in value.items():
            inner = f"{path}.{key}" if path else str(key)
            if isinstance(key, str) and lone(key):
                return inner
            found = _surrogate_path(item, inner)
            if found is not None:
                return found
    elif isinstance(value, (list, tuple)):
        for index, item in enumerate(value):
            found = _surrogate_path(item, f"{path}[{index}]")
            if found is not None:
                return found
    return None


def style_bytes(style: Mapping[str, Any] | str | bytes | os.PathLike[str] | None) -> bytes | None:
    """A CSV text's style as JSON text: a dict, JSON text, or a JSON file
    (a path, or a str of one line that names a file or ends in .json)."""
    if style is None:
        return None
    if isinstance(style, str) and "\n" not in style and (
            os.path.isfile(style) or style.lower().endswith(".json")):
        style = Path(style)
    if isinstance(style, Mapping) or isinstance(style, (str, os.PathLike)):
        return document_bytes(style)[0]
    if isinstance(style, (bytes, bytearray)):
        return bytes(style)
    raise TypeError(f"style= is a dict, JSON text or a JSON file, not {type(style).__name__}")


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
           on_warning: Callable[[str], Any] | None = None,
           style: Mapping[str, Any] | str | bytes | os.PathLike[str] | None = None) -> bytes:
    """Draws a whole chart document and returns the file's bytes.

    `document` is a dict as docs/chart-document.md describes, its JSON text,
    CSV text, or a file (see document_bytes for how a str is told).
    `format` is "png", "svg" or "pdf". `width` and `height` (pixels, 16 to
    32767; points for PDF) and `scale` (0.1 to 10) replace the document's;
    `svg_units` is "px" (the PNG's size in a browser) or "pt" (the PDF's).
    Warnings (a font this machine lacks, ...) go to `on_warning`, one text
    each; nothing is printed. `style` styles a CSV text as pie-render's
    --style does: a chart document without categories or series (a dict,
    JSON text or a JSON file). Raises DocumentError for a document that
    cannot be drawn, OptionsError for impossible options.
    """
    text, name = document_bytes(document)
    outcome = _library.call(text, format=format_name(format), width=width, height=height,
                            scale=scale, svg_units=svg_unit_name(svg_units), name=name,
                            style=style_bytes(style))
    _report(outcome.warnings, on_warning)
    return outcome.data


def render_to_file(document: Document, path: str | os.PathLike[str],
                   format: str | None = None, *, width: int | None = None,
                   height: int | None = None, scale: float | None = None,
                   svg_units: str = "px",
                   on_warning: Callable[[str], Any] | None = None,
                   style: Mapping[str, Any] | str | bytes | os.PathLike[str] | None = None
                   ) -> tuple[str, ...]:
    """Draws a document into the file `path`, replaced as a whole.

    The format is `format`, else the file's extension; `style` as render()'s.
    Returns the warnings.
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
                            to_file=target, style=style_bytes(style))
    _report(outcome.warnings, on_warning)
    return outcome.warnings


def check(document: Document, *, width: int | None = None, height: int | None = None,
          scale: float | None = None,
          on_warning: Callable[[str], Any] | None = None,
          style: Mapping[str, Any] | str | bytes | os.PathLike[str] | None = None
          ) -> CheckReport:
    """Checks a whole document as drawn at its size (or `width` x `height`).

    `style` styles a CSV text, as render()'s. Returns the findings, each a
    Finding of one kind:

    {kinds}
    """
    text, name = document_bytes(document)
    outcome = _library.call(text, width=width, height=height, scale=scale, name=name,
                            check=True, style=style_bytes(style))
    _report(outcome.warnings, on_warning)
    return CheckReport.from_json(json.loads(outcome.data))


check.__doc__ = check.__doc__.format(kinds=textwrap.indent(KINDS_TEXT, "    ").lstrip())
