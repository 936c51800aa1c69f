"""Data as Python holds it, turned into a document's categories and series."""

from __future__ import annotations

import math
from collections.abc import Iterable, Mapping, Sequence
from typing import Any


def _is_pandas(data: Any, kind: str) -> bool:
    # Told by its type, so pandas is never imported here.
    cls = type(data)
    return cls.__module__.split(".")[0] == "pandas" and any(
        base.__name__ == kind for base in cls.__mro__)


def _number(value: Any, where: str) -> float | int:
    if isinstance(value, (bool, str, bytes)) or getattr(getattr(value, "dtype", None),
                                                         "kind", "") == "b":
        raise TypeError(f"{where}: expected a number, found {value!r}")
    try:
        number = float(value)
    except (TypeError, ValueError):
        raise TypeError(f"{where}: expected a number, found {value!r}") from None
    if not math.isfinite(number):
        raise ValueError(f"{where}: {value!r} is not a finite number")
    # Whole numbers stay whole in the JSON, so labels read "3", not "3.0".
    if isinstance(value, int) or (hasattr(value, "dtype") and value.dtype.kind in "iu"):
        return int(value)
    return number


def _name(value: Any) -> str:
    return value if isinstance(value, str) else str(value)


def _values(values: Iterable[Any], names: Sequence[str]) -> list[float | int]:
    return [_number(value, f"value for {name!r}") for value, name in zip(values, names)]


def categories_and_series(data: Any, labels: Sequence[Any] | None,
                          name: str | None) -> tuple[list[str], list[dict[str, Any]]]:
    """The document's `categories` and `series` for `data`.

    `data` is a mapping of name to value, a sequence of (name, value) pairs,
    a sequence of values named by `labels`, a pandas Series (its index names
    the slices) or a pandas DataFrame (its index names the slices, one pie
    per column). `name` names the one series of the first four.
    """
    if _is_pandas(data, "DataFrame"):
        if labels is not None:
            raise TypeError("labels= names plain values; a DataFrame's index names its slices")
        categories = [_name(index) for index in data.index]
        series = [{"name": _name(column), "values": _values(data[column], categories)}
                  for column in data.columns]
        if name is not None:
            raise TypeError("name= names one pie; a DataFrame's columns name its pies")
        return categories, series
    if _is_pandas(data, "Series"):
        if labels is not None:
            raise TypeError("labels= names plain values; a Series' index names its slices")
        categories = [_name(index) for index in data.index]
        values = _values(data.to_numpy().tolist(), categories)
        if name is None and data.name is not None:
            name = _name(data.name)
        return categories, [_series(values, name)]
    if isinstance(data, Mapping):
        if labels is not None:
            raise TypeError("labels= names plain values; a dict's keys name its slices")
        categories = [_name(key) for key in data]
        return categories, [_series(_values(data.values(), categories), name)]
    if isinstance(data, (str, bytes)) or not isinstance(data, Iterable):
        raise TypeError("data must be a dict of name to value, a list of (name, value) "
                        f"pairs, values with labels=, or a pandas Series or DataFrame, "
                        f"not {type(data).__name__}")
    items = list(data)
    if labels is not None:
        categories = [_name(label) for label in labels]
        if len(categories) != len(items):
            raise ValueError(f"{len(items)} values for {len(categories)} labels")
        return categories, [_series(_values(items, categories), name)]
    pairs = []
    for position, item in enumerate(items):
        if isinstance(item, (str, bytes)) or not isinstance(item, Sequence) or len(item) != 2:
            raise TypeError(f"item {position}: expected a (name, value) pair, found {item!r}; "
                            "plain values need labels=")
        pairs.append(item)
    categories = [_name(pair[0]) for pair in pairs]
    return categories, [_series(_values((pair[1] for pair in pairs), categories), name)]


def _series(values: list[float | int], name: str | None) -> dict[str, Any]:
    series: dict[str, Any] = {}
    if name is not None:
        series["name"] = name
    series["values"] = values
    return series
