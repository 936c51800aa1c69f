"""A pie chart made from data: dorna.pie and the Chart it returns."""

from __future__ import annotations

import contextlib
import copy
import itertools
import json
import os
import re
from collections.abc import Iterator, Mapping
from typing import Any

from . import _data, _options, rendering
from .check import CheckReport
from .errors import DocumentError

_XML_DECLARATION = re.compile(r"\A<\?xml[^>]*\?>\s*")
_INLINED = itertools.count(1)


def _own_ids(svg: str, prefix: str) -> str:
    """The SVG with every id, and every reference to one, given `prefix`."""
    ids = set(re.findall(r'\bid="([^"]+)"', svg))
    if not ids:
        return svg
    owned = lambda name: prefix + name if name in ids else name
    svg = re.sub(r'\b(id="|url\(#|href="#)([^")]+)',
                 lambda match: match[1] + owned(match[2]), svg)
    return re.sub(r'\b(aria-(?:labelledby|describedby)=")([^"]*)',
                  lambda match: match[1] + " ".join(map(owned, match[2].split())), svg)


class Chart:
    """A chart document and the ways to draw it.

    `document` is the chart document (a dict, as docs/chart-document.md
    describes it) that every method draws; changing it changes the chart.
    `warnings` holds the warnings of the latest drawing or check (a font
    this machine lacks, ...), since the library prints nothing.

    In a notebook the chart shows itself (as HTML with the SVG inline, as
    SVG, or as PNG).
    """

    def __init__(self, document: Mapping[str, Any]) -> None:
        self.document: dict[str, Any] = copy.deepcopy(dict(document))
        self.warnings: tuple[str, ...] = ()
        self._table: _data.Table | None = None
        self._options_given: tuple[str, ...] = ()

    def _keep(self, warning: str) -> None:
        self.warnings += (warning,)

    def in_users_terms(self, error: DocumentError) -> DocumentError:
        """`error` with the field it names told as the data named it (the
        dict's key, the DataFrame's column and row) or by the option that
        set it, its path kept; `error` itself when neither applies."""
        place = self._table.place(error.path) if self._table else None
        place = place or _options.option_for(error.path, self._options_given)
        if place is None:
            return error
        words = f"{place} ({error.path}): "
        message = error.message.replace(f"{error.path}: ", words, 1)
        if words not in message:
            message = words + message
        return DocumentError(message, error.path, error.line, error.column)

    @contextlib.contextmanager
    def _in_users_terms(self) -> Iterator[None]:
        try:
            yield
        except DocumentError as error:
            told = self.in_users_terms(error)
            if told is error:
                raise
            raise told from None

    def _draw(self, format: str, width: int | None, height: int | None,
              scale: float | None, svg_units: str = "px") -> bytes:
        self.warnings = ()
        with self._in_users_terms():
            return rendering.render(self.document, format, width=width, height=height,
                                    scale=scale, svg_units=svg_units, on_warning=self._keep)

    def to_png(self, *, width: int | None = None, height: int | None = None,
               scale: float | None = None) -> bytes:
        """The chart as a PNG file's bytes.

        `width` and `height` in pixels and `scale` (2 for dense screens)
        replace the document's; one side alone keeps its proportions.
        """
        return self._draw("png", width, height, scale)

    def to_svg(self, *, width: int | None = None, height: int | None = None,
               scale: float | None = None, units: str = "px") -> str:
        """The chart as SVG text, sized in px (as the PNG) or pt (as the PDF)."""
        return self._draw("svg", width, height, scale, units).decode("utf-8")

    def to_pdf(self, *, width: int | None = None, height: int | None = None,
               scale: float | None = None) -> bytes:
        """The chart as a one-page PDF file's bytes, sized in points."""
        return self._draw("pdf", width, height, scale)

    def save(self, path: str | os.PathLike[str], *, format: str | None = None,
             width: int | None = None, height: int | None = None,
             scale: float | None = None, svg_units: str = "px") -> None:
        """Writes the chart to `path` as PNG, SVG or PDF (by its extension).

        The file is replaced as a whole: written beside it and renamed, and
        no file is left when drawing fails.
        """
        self.warnings = ()
        with self._in_users_terms():
            rendering.render_to_file(self.document, path, format, width=width, height=height,
                                     scale=scale, svg_units=svg_units, on_warning=self._keep)

    def check(self, *, width: int | None = None, height: int | None = None,
              scale: float | None = None) -> CheckReport:
        """What the chart gets wrong at its size: the check's findings."""
        self.warnings = ()
        with self._in_users_terms():
            return rendering.check(self.document, width=width, height=height, scale=scale,
                                   on_warning=self._keep)

    def to_json(self, indent: int | None = 2) -> str:
        """The document as JSON text."""
        return json.dumps(self.document, ensure_ascii=False, indent=indent)

    def _repr_svg_(self) -> str:
        # Without its XML declaration: notebook exporters inline the SVG into
        # HTML, where a declaration is refused.
        return _XML_DECLARATION.sub("", self.to_svg(), count=1)

    def _repr_html_(self) -> str:
        # The SVG inline, for exporters that pass HTML as it is but strip an
        # SVG output's shapes; its ids made unique on a page of many charts.
        return _own_ids(self._repr_svg_(), f"dorna{next(_INLINED)}-")

    def _repr_png_(self) -> bytes:
        return self.to_png()

    def __repr__(self) -> str:
        series = self.document.get("series", [])
        categories = self.document.get("categories", [])
        kind = self.document.get("kind", "flat")
        shape = "doughnut" if self.document.get("hole") else "pie"
        pies = f"{len(series)} {shape}s" if len(series) != 1 else f"1 {shape}"
        return f"<dorna.Chart: {kind} {pies} of {len(categories)} categories>"


def pie(data: Any, *, name: str | None = None, document: Mapping[str, Any] | None = None,
        **options: Any) -> Chart:
    """A pie chart of `data`.

    `data` is one of:
      - a dict of slice name to value: ``{"Rent": 1200, "Food": 450}``;
      - a list of (name, value) pairs;
      - a list of values, named by ``labels=["Rent", "Food"]``;
      - a pandas Series (its index names the slices, its name the pie);
      - a pandas DataFrame (its index names the slices; one pie per column,
        titled above by the column's name when there are several).

    `name` names the pie (its title with ``titles="above"``). The options
    are the document's fields in Python's spelling, for instance:
    ``kind="3d"``, ``elevation=40``, ``hole=50``, ``title="Budget"`` (the
    chart's title), ``subtitle=``, ``footnote=``, ``legend="right"`` (or a
    dict of the legend's fields), ``labels={"percent": True}`` (which label
    pieces show, and how), ``sort=True`` (largest first), ``other_below=4``
    (gather slices under 4 %), ``other_after=``, ``centre_text="{total}"``,
    ``palette=[...]``, ``width=``, ``height=``, ``scale=``, ``background=``;
    ``explode={"Rent": 10}`` and ``fills={...}`` apply to every pie. Keys of
    dicts given to options may be spelt either way (``name_labels`` or
    ``nameLabels``). `document` holds any other field, in the document's own
    spelling, and wins over everything else.

    Raises TypeError or ValueError for data it cannot take (naming the key,
    or the DataFrame's column and row); the document is only checked when
    drawn (DocumentError, which names the same places).
    """
    labels = options.get("labels")
    table = _data.categories_and_series(data, _options.label_names(labels), name)
    made: dict[str, Any] = {"categories": table.categories, "series": table.series}
    _options.apply(made, options)
    if table.kind == "frame" and len(table.series) > 1 and options.get("titles") is None:
        made["titles"] = "above"  # as a CSV table of several columns gets
    made.update(copy.deepcopy(dict(document or {})))
    chart = Chart(made)
    chart._table = table
    # An option whose field document= replaced is not what the library read.
    chart._options_given = tuple(option for option, value in options.items() if value is not None
                                 and _options.CHART_FIELDS.get(option) not in (document or {}))
    return chart
