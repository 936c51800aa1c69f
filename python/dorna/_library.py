"""libdorna-render through ctypes: finding it, its functions, one call.

The library is found, first that exists:
1. the file named by the environment variable DORNA_RENDER_LIBRARY;
2. the folders _location.py names (written by the build into the build
   tree's copy of this package and by `cmake --install` into the installed
   one): first relative to this package, then as an absolute path;
3. the system's library path (`libdorna-render.so.0`).
It is loaded once per process, on the first call that needs it.
"""

from __future__ import annotations

import ctypes
import os
import threading
from dataclasses import dataclass
from pathlib import Path

from .errors import OptionsError, error_for

LIBRARY_NAMES = ("libdorna-render.so.0", "libdorna-render.so")
ENVIRONMENT_VARIABLE = "DORNA_RENDER_LIBRARY"
MAJOR_VERSION = 0

FORMATS = {"png": 0, "svg": 1, "pdf": 2}
SVG_UNITS = {"px": 0, "pt": 1}


class LibraryNotFoundError(ImportError):
    """libdorna-render is nowhere this package looks for it."""


class _Options(ctypes.Structure):
    _fields_ = [
        ("struct_size", ctypes.c_uint32),
        ("format", ctypes.c_int),
        ("svg_unit", ctypes.c_int),
        ("width", ctypes.c_int32),
        ("height", ctypes.c_int32),
        ("scale", ctypes.c_double),
        ("plugin_path", ctypes.c_char_p),
        ("document_name", ctypes.c_char_p),
        ("encode_threads", ctypes.c_int32),
        ("style", ctypes.c_char_p),
    ]


_result = ctypes.c_void_p


def _declare(library: ctypes.CDLL) -> ctypes.CDLL:
    text, size = ctypes.c_char_p, ctypes.c_size_t
    options = ctypes.POINTER(_Options)
    signatures = {
        # dorna_render_options_init is a C macro over this, passing the size.
        "dorna_render_options_init_sized": (None, [options, size]),
        "dorna_render_document": (_result, [text, size, options]),
        "dorna_render_document_to_file": (_result, [text, size, options, text]),
        "dorna_check_document": (_result, [text, size, options]),
        "dorna_render_result_status": (ctypes.c_int, [_result]),
        "dorna_render_result_message": (text, [_result]),
        "dorna_render_result_line": (ctypes.c_int32, [_result]),
        "dorna_render_result_column": (ctypes.c_int32, [_result]),
        "dorna_render_result_path": (text, [_result]),
        "dorna_render_result_data": (ctypes.POINTER(ctypes.c_ubyte),
                                     [_result, ctypes.POINTER(size)]),
        "dorna_render_result_fault_count": (ctypes.c_int32, [_result]),
        "dorna_render_result_warning_count": (size, [_result]),
        "dorna_render_result_warning": (text, [_result, size]),
        "dorna_render_result_free": (None, [_result]),
        "dorna_render_version": (text, []),
    }
    for name, (restype, argtypes) in signatures.items():
        try:
            function = getattr(library, name)
        except AttributeError:
            raise OSError(f"not libdorna-render: it has no function {name}") from None
        function.restype = restype
        function.argtypes = argtypes
    return library


def _location_folders() -> list[Path]:
    here = Path(__file__).resolve().parent
    try:
        from . import _location  # written by the build and the install
    except ImportError:
        return []
    folders = [here / _location.RELATIVE_LIBRARY_DIR]
    if _location.ABSOLUTE_LIBRARY_DIR:
        folders.append(Path(_location.ABSOLUTE_LIBRARY_DIR))
    return folders


def candidates() -> list[str]:
    """Where the library is looked for, in order."""
    named = os.environ.get(ENVIRONMENT_VARIABLE)
    if named:
        return [named]
    found = [str(folder / name) for folder in _location_folders() for name in LIBRARY_NAMES]
    return found + list(LIBRARY_NAMES)


_lock = threading.Lock()
_library: ctypes.CDLL | None = None


def library() -> ctypes.CDLL:
    """The loaded library, loaded on the first call."""
    global _library
    with _lock:
        if _library is None:
            _library = _load()
        return _library


def _load() -> ctypes.CDLL:
    tried = []
    for candidate in candidates():
        if os.sep in candidate and not os.path.exists(candidate):
            tried.append(f"{candidate} (no such file)")
            continue
        try:
            loaded = _declare(ctypes.CDLL(candidate))
        except OSError as failure:
            tried.append(f"{candidate} ({failure})")
            continue
        version = _text(loaded.dorna_render_version())
        if int(version.split(".")[0]) != MAJOR_VERSION:
            tried.append(f"{candidate} (version {version}, this package needs "
                         f"{MAJOR_VERSION}.x)")
            continue
        return loaded
    raise LibraryNotFoundError(
        "libdorna-render was not found; build it (cmake --build --preset native) and use "
        "the package from build/native/python, or install both with cmake --install, or "
        f"name the file in {ENVIRONMENT_VARIABLE}. Tried: " + "; ".join(tried))


@dataclass
class Outcome:
    """What a successful call handed back."""

    data: bytes
    warnings: tuple[str, ...]
    faults: int


def call(document: bytes, *, format: str = "png", width: int | None = None,
         height: int | None = None, scale: float | None = None, svg_units: str = "px",
         name: str | None = None, to_file: str | None = None,
         check: bool = False, style: bytes | None = None) -> Outcome:
    """Runs one library call; raises the call's error, else returns its outcome."""
    # Checked before ctypes, which would wrap a size to 32 bits.
    width, height = _side("width", width), _side("height", height)
    scale = _scale(scale)
    target = _file_name(to_file) if to_file is not None else None
    loaded = library()
    options = _Options()
    loaded.dorna_render_options_init_sized(ctypes.byref(options), ctypes.sizeof(options))
    options.format = FORMATS[format]
    options.svg_unit = SVG_UNITS[svg_units]
    options.width = width
    options.height = height
    options.scale = scale
    encoded_name = name.encode("utf-8", "surrogateescape") if name is not None else None
    options.document_name = encoded_name
    if style is not None and b"\0" in style:
        raise ValueError("style: JSON text cannot hold a NUL byte")  # C reads up to it
    options.style = style
    if check:
        result = loaded.dorna_check_document(document, len(document), ctypes.byref(options))
    elif target is not None:
        result = loaded.dorna_render_document_to_file(document, len(document),
                                                      ctypes.byref(options), target)
    else:
        result = loaded.dorna_render_document(document, len(document), ctypes.byref(options))
    try:
        return _outcome(loaded, result)
    finally:
        loaded.dorna_render_result_free(result)


SIDES = (16, 32767)
SCALES = (0.1, 10.0)


def _side(name: str, value: int | None) -> int:
    if value is None:
        return 0
    if isinstance(value, bool) or not hasattr(value, "__index__"):
        raise TypeError(f"{name}={value!r}: expected a whole number of pixels")
    side = value.__index__()
    if not SIDES[0] <= side <= SIDES[1]:
        raise OptionsError(f"{name}={side}: a picture's side is {SIDES[0]} to {SIDES[1]}")
    return side


def _scale(value: float | None) -> float:
    if value is None:
        return 0.0
    if isinstance(value, (bool, str, bytes)):
        raise TypeError(f"scale={value!r}: expected a number")
    try:
        scale = float(value)
    except OverflowError:
        scale = float("inf")
    except (TypeError, ValueError):
        raise TypeError(f"scale={value!r}: expected a number") from None
    if not SCALES[0] <= scale <= SCALES[1]:
        raise OptionsError(f"scale={value!r}: the scale is {SCALES[0]:g} to {SCALES[1]:g}")
    return scale


def check_sizes(width: int | None, height: int | None, scale: float | None) -> None:
    """Raises what call() would for these sizes, before anything is drawn."""
    _side("width", width), _side("height", height), _scale(scale)


def _file_name(path: str) -> bytes:
    try:
        encoded = os.fsencode(path)
    except UnicodeEncodeError:
        raise ValueError(f"{path!r}: a file name this system cannot encode "
                         "(a lone surrogate)") from None
    if b"\0" in encoded:
        # C would read the name only up to the NUL and write elsewhere.
        raise ValueError(f"{path!r}: a file name cannot hold a NUL character")
    return encoded


def _text(value: bytes | None) -> str:
    # The library's messages are UTF-8; a byte that is not is shown, not fatal.
    return value.decode("utf-8", "replace") if value else ""


def _outcome(loaded: ctypes.CDLL, result: int | None) -> Outcome:
    status = loaded.dorna_render_result_status(result)
    if status != 0:
        path = _text(loaded.dorna_render_result_path(result))
        raise error_for(status, _text(loaded.dorna_render_result_message(result)),
                        path=path or None,
                        line=loaded.dorna_render_result_line(result) or None,
                        column=loaded.dorna_render_result_column(result) or None)
    size = ctypes.c_size_t(0)
    pointer = loaded.dorna_render_result_data(result, ctypes.byref(size))
    data = ctypes.string_at(pointer, size.value) if pointer and size.value else b""
    warnings = tuple(_text(loaded.dorna_render_result_warning(result, index))
                     for index in range(loaded.dorna_render_result_warning_count(result)))
    return Outcome(data, warnings, loaded.dorna_render_result_fault_count(result))


def version() -> str:
    """The library's version, "MAJOR.MINOR.PATCH"."""
    return _text(library().dorna_render_version())
