"""The errors a chart can end in, one class per kind of failure."""

from __future__ import annotations


class DornaError(Exception):
    """A chart could not be drawn or checked; `message` says why."""

    def __init__(self, message: str) -> None:
        super().__init__(message)
        self.message = message


class DocumentError(DornaError, ValueError):
    """The document cannot be drawn: not JSON, or a field the schema refuses.

    `path` is the JSON path of the refused field ("series[0].values[2]"), or
    None for text that is not JSON; `line` and `column` (from 1) place a
    fault in JSON text, and are None for a field the schema refuses.
    """

    def __init__(self, message: str, path: str | None = None, line: int | None = None,
                 column: int | None = None) -> None:
        super().__init__(message)
        self.path = path
        self.line = line
        self.column = column


class OptionsError(DornaError, ValueError):
    """The options ask for the impossible: a size or scale out of range."""


class PluginError(DornaError):
    """The plug-in could not be loaded, or refused or failed the chart."""


class OutputError(DornaError, OSError):
    """The picture could not be written to the file asked for."""

    def __init__(self, message: str) -> None:
        DornaError.__init__(self, message)


class OutOfMemoryError(DornaError, MemoryError):
    """Memory ran out, for a picture too large for what is left among others."""


class InternalError(DornaError):
    """Something the library did not expect; the message says what."""


_BY_STATUS = {1: DocumentError, 2: OptionsError, 3: PluginError, 4: OutputError,
              5: OutOfMemoryError, 6: InternalError}


def error_for(status: int, message: str, *, path: str | None, line: int | None,
              column: int | None) -> DornaError:
    """The exception for a failed call's status and place."""
    if status == 1:
        return DocumentError(message, path, line, column)
    kind = _BY_STATUS.get(status, InternalError)
    return kind(message or f"the library failed with status {status}")
