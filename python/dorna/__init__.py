"""Pie charts drawn by DORNA's render engine, from Python.

    >>> import dorna
    >>> chart = dorna.pie({"Rent": 1200, "Food": 450, "Travel": 220}, hole=50)
    >>> chart.save("budget.png")

`dorna.pie` makes a Chart from data and options; `dorna.render` and
`dorna.check` take a whole chart document (docs/chart-document.md), and
`dorna.render_many` draws many on a thread pool or a Dask cluster. The
engine is libdorna-render, loaded through ctypes on the first drawing.
Nothing is printed: failures are exceptions (DocumentError and the other
DornaError kinds), warnings are kept on the chart or handed to a callback.
"""

from ._library import LibraryNotFoundError
from ._library import version as library_version
from .batch import Results, render_many
from .chart import Chart, pie
from .check import CheckReport, Finding
from .errors import (DocumentError, DornaError, InternalError, OptionsError, OutOfMemoryError,
                     OutputError, PluginError)
from .rendering import check, render

__version__ = "0.1.0"

__all__ = [
    "Chart", "CheckReport", "DocumentError", "DornaError", "Finding", "InternalError",
    "LibraryNotFoundError", "OptionsError", "OutOfMemoryError", "OutputError", "PluginError",
    "Results", "check", "library_version", "pie", "render", "render_many",
]
