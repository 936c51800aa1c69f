"""Data as Python holds it, turned into a document's categories and series.

Every value is checked here, so that a fault names what the user wrote (the
dict's key, the DataFrame's column and row) rather than the document's path;
`Table.place` does the same for the faults the library finds when drawing.
"""

from __future__ import annotations

import math
import re
from collections.abc import Iterable, Mapping, Sequence
from dataclasses import dataclass, field
from typing import Any


def _is_pandas(data: Any, kind: str) -> bool:
    # Told by its type, so pandas is never imported here.
    cls = type(data)
    return cls.__module__.split(".")[0] == "pandas" and any(
        base.__name__ == kind for base in cls.__mro__)


@dataclass
class Table:
    """The data's categories and series, and how its user names each place.

    `kind` is "dict", "pairs", "labels", "series" or "frame"; `rows` holds
    the slices' names as given (a dict's keys, an index's labels) and
    `columns` a DataFrame's column names.
    """

    kind: str
    categories: list[str] = field(default_factory=list)
    series: list[dict[str, Any]] = field(default_factory=list)
    rows: list[Any] = field(default_factory=list)
    columns: list[Any] = field(default_factory=list)

    def row(self, index: int) -> str:
        name = self.rows[index]
        return {"dict": f"key {name!r}", "pairs": f"pair {index} ({name!r})",
                "labels": f"value {index} (label {name!r})", "series": f"index {name!r}",
                "frame": f"row {name!r}"}[self.kind]

    def value(self, series: int, row: int) -> str:
        if self.kind == "frame":
            return f"column {self.columns[series]!r}, {self.row(row)}"
        return self.row(row)

    def place(self, path: str | None) -> str | None:
        """The user's words for a document path the library refused, if any."""
        if not path:
            return None
        if match := re.fullmatch(r"series\[(\d+)\]\.values\[(\d+)\]", path):
            series, row = int(match[1]), int(match[2])
            if series < len(self.series) and row < len(self.rows):
                return self.value(series, row)
        if match := re.fullmatch(r"categories\[(\d+)\]", path):
            if int(match[1]) < len(self.rows):
                return self.row(int(match[1]))
        if match := re.fullmatch(r"series\[(\d+)\](\.values)?", path):
            if self.kind == "frame" and int(match[1]) < len(self.columns):
                return f"column {self.columns[int(match[1])]!r}"
            return "the data" if int(match[1]) == 0 else None
        return None


def _is_text(value: Any) -> bool:
    return isinstance(value, (str, bytes))


def _number(value: Any, where: str, pandas: bool = False) -> float | int:
    if isinstance(value, bool) or _is_text(value) or getattr(
            getattr(value, "dtype", None), "kind", "") == "b":
        raise TypeError(f"{where}: expected a number, found {value!r}")
    try:
        number = float(value)
    except OverflowError:
        raise ValueError(f"{where}: a number of {len(str(abs(value)))} digits is too large "
                         "for a value (at most 10^15)") from None
    except (TypeError, ValueError):
        raise TypeError(f"{where}: expected a number, found {value!r}") from None
    if not math.isfinite(number):
        cure = ("drop it with .dropna() or fill it with .fillna(0)" if pandas
                else "leave the slice out, or give it a value of 0")
        raise ValueError(f"{where}: {value!r} is not a finite number; {cure}")
    if number < 0:
        raise ValueError(f"{where}: {value!r} is negative; a slice's value is 0 or more")
    # Whole numbers stay whole in the JSON, so labels read "3", not "3.0".
    if isinstance(value, int) or (hasattr(value, "dtype") and value.dtype.kind in "iu"):
        return int(value)
    return number


def _name(value: Any) -> str:
    return value if isinstance(value, str) else str(value)


def _series(values: list[float | int], name: str | None) -> dict[str, Any]:
    series: dict[str, Any] = {}
    if name is not None:
        series["name"] = name
    series["values"] = values
    return series


def _filled(table: Table, columns: list[list[Any]], names: list[str | None]) -> Table:
    table.categories = [_name(row) for row in table.rows]
    pandas = table.kind in ("series", "frame")
    table.series = [_series([_number(value, table.value(s, r), pandas)
                             for r, value in enumerate(column)], names[s])
                    for s, column in enumerate(columns)]
    return table


def _frame(data: Any) -> Table:
    table = Table("frame", rows=list(data.index), columns=list(data.columns))
    columns = []
    for position, column in enumerate(table.columns):
        values = data.iloc[:, position].tolist()
        text = next((value for value in values if _is_text(value)), None)
        if text is not None:
            raise TypeError(f"column {column!r} holds text ({text!r}), not numbers; to name "
                            f"the slices by it, use df.set_index({column!r})")
        columns.append(values)
    return _filled(table, columns, [_name(column) for column in table.columns])


def categories_and_series(data: Any, labels: Sequence[Any] | None,
                          name: str | None) -> Table:
    """The document's `categories` and `series` for `data`.

    `data` is a mapping of name to value, a sequence of (name, value) pairs,
    a sequence of values named by `labels`, a pandas Series (its index names
    the slices) or a pandas DataFrame (its index names the slices, one pie
    per column). `name` names the one series of the first four.
    """
    if _is_pandas(data, "DataFrame"):
        if labels is not None:
            raise TypeError("labels= names plain values; a DataFrame's index names its slices")
        if name is not None:
            raise TypeError("name= names one pie; a DataFrame's columns name its pies")
        return _frame(data)
    if _is_pandas(data, "Series"):
        if labels is not None:
            raise TypeError("labels= names plain values; a Series' index names its slices")
        if name is None and data.name is not None:
            name = _name(data.name)
        return _filled(Table("series", rows=list(data.index)), [data.tolist()], [name])
    if isinstance(data, Mapping):
        if labels is not None:
            raise TypeError("labels= names plain values; a dict's keys name its slices")
        return _filled(Table("dict", rows=list(data)), [list(data.values())], [name])
    if _is_text(data) or not isinstance(data, Iterable):
        raise TypeError("data must be a dict of name to value, a list of (name, value) "
                        f"pairs, values with labels=, or a pandas Series or DataFrame, "
                        f"not {type(data).__name__}")
    items = list(data)
    if labels is not None:
        rows = list(labels)
        if len(rows) != len(items):
            raise ValueError(f"{len(items)} values for {len(rows)} labels")
        return _filled(Table("labels", rows=rows), [items], [name])
    for position, item in enumerate(items):
        if _is_text(item) or not isinstance(item, Sequence) or len(item) != 2:
            raise TypeError(f"item {position}: expected a (name, value) pair, found {item!r}; "
                            "plain values need labels=")
    return _filled(Table("pairs", rows=[item[0] for item in items]),
                   [[item[1] for item in items]], [name])
