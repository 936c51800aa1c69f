"""pie()'s keyword options in Python's spelling, turned into document fields."""

from __future__ import annotations

import re
from collections.abc import Mapping, Sequence
from typing import Any

# Python name: the document's field. Each takes what the field takes, with
# dict keys in either spelling (title_font={"size": 14} or {"size": 14}).
CHART_FIELDS = {
    "width": "width",
    "height": "height",
    "margin": "margin",
    "scale": "scale",
    "scale_fonts": "scaleFonts",
    "pie_gap": "pieGap",
    "background": "background",
    "description": "description",
    "kind": "kind",
    "elevation": "elevation",
    "depth": "depth",
    "rim_shading": "rimShading",
    "hole": "hole",
    "first_slice_angle": "firstSliceAngle",
    "size_by": "sizeBy",
    "titles": "titles",
    "title_font": "titleFont",
    "other_after": "otherAfter",
    "sort": "sort",
    "direction": "direction",
    "other_below": "otherBelow",
    "palette": "palette",
    "outline": "outline",
    "other_fill": "otherFill",
    "label_layout": "labelLayout",
    "leader_line": "leaderLine",
    "inside_labels": "insideLabels",
    "title": "chartTitle",
    "subtitle": "subtitle",
    "footnote": "footnote",
    "centre_text": "centreText",
    "legend": "legend",
    "labels": "labels",
}
# Fields of every series, keyed by category name (or "other"), or one for all.
SERIES_FIELDS = {
    "explode": "explode",
    "fills": "fills",
}
# The document's fields that have no option, and why: document= (or
# chart.document) sets them.
LEFT_OUT = {
    "categories": "the data names the slices",
    "series": "the data makes the pies",
}
SERIES_LEFT_OUT = {
    "name": "name= (or a DataFrame's column) names the pie",
    "values": "the data's values",
    "order": "the data's order, or sort=",
    "total": "one pie's own total",
    "otherAfter": "one pie's own; other_after= sets every pie's",
    "title": "one pie's own; name= with titles= titles every pie",
    "explosionRoom": "one pie's own",
    "labels": "one pie's own; labels= sets every pie's",
    "sliceLabels": "one pie's own",
}


def camel(name: str) -> str:
    """decimal_point -> decimalPoint; names without "_" stay as they are."""
    return re.sub(r"_([a-z0-9])", lambda match: match.group(1).upper(), name)


def _spelled(value: Any) -> Any:
    if isinstance(value, Mapping):
        return {camel(key) if isinstance(key, str) else key: _spelled(item)
                for key, item in value.items()}
    if isinstance(value, (list, tuple)):
        return [_spelled(item) for item in value]
    return value


def _by_name(value: Any) -> Any:
    # Keys are category names, left as they are; the fills under them are spelt.
    if isinstance(value, Mapping):
        return {key: _spelled(item) for key, item in value.items()}
    return _spelled(value)


def _legend(value: Any) -> Any:
    if value is True:
        return {"position": "right"}
    if value is False:
        return {"position": "none"}
    if isinstance(value, str):
        return {"position": value}
    return _spelled(value)


def _sort(value: Any) -> Any:
    if value is True:
        return "value"
    if value is False:
        return "none"
    return value


_SPECIAL = {"legend": _legend, "sort": _sort}


def label_names(labels: Any) -> Sequence[Any] | None:
    """`labels` when it names plain values (a sequence), else None."""
    if labels is None or isinstance(labels, (Mapping, str, bytes)):
        return None
    return labels


def option_for(path: str | None, given: Sequence[str]) -> str | None:
    """The option among `given` that set the field at the document path `path`."""
    if not path:
        return None
    series = re.match(r"series\[\d+\]\.([A-Za-z0-9]+)", path)
    fields = SERIES_FIELDS if series else CHART_FIELDS
    head = series[1] if series else re.match(r"[A-Za-z0-9]*", path)[0]
    for option in given:
        if fields.get(option) == head and not (option == "labels" and series):
            return f"option {option}="
    return None


def apply(document: dict[str, Any], options: Mapping[str, Any]) -> None:
    """Sets the document's fields for pie()'s options (None leaves one unset)."""
    for option, value in options.items():
        if value is None:
            continue
        if option in CHART_FIELDS:
            if option == "labels" and label_names(value) is not None:
                continue  # slice names, taken with the data
            document[CHART_FIELDS[option]] = _SPECIAL.get(option, _spelled)(value)
        elif option in SERIES_FIELDS:
            for series in document["series"]:
                series[SERIES_FIELDS[option]] = _by_name(value)
        else:
            known = ", ".join(sorted([*CHART_FIELDS, *SERIES_FIELDS, "name", "document"]))
            raise TypeError(f"pie() got an unknown option {option!r} (options: {known}; "
                            "document= takes any other field)")
