"""A build backend of the standard library alone, so that `pip install`
builds the package without fetching or having any other package (PEP 517:
build_wheel and build_sdist). The package is pure Python: a wheel is its
files and its metadata, which pyproject.toml's [project] table states."""

from __future__ import annotations

import base64
import hashlib
import io
import re
import tarfile
import zipfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
PACKAGE = "dorna"


def _project() -> dict[str, str]:
    text = (HERE / "pyproject.toml").read_text(encoding="utf-8")
    try:
        import tomllib
    except ImportError:  # before Python 3.11: the table's plain "key = value" lines
        table = re.search(r"^\[project\]\n(.*?)(?=^\[|\Z)", text, re.M | re.S).group(1)
        return dict(re.findall(r'^([\w-]+) = "([^"]*)"$', table, re.M))
    return tomllib.loads(text)["project"]


def _files() -> list[Path]:
    folder = HERE / PACKAGE
    return sorted(path for path in folder.iterdir()
                  if path.suffix == ".py" or path.name == "py.typed")


def _metadata(project: dict[str, str]) -> str:
    return (f"Metadata-Version: 2.1\nName: {project['name']}\nVersion: {project['version']}\n"
            f"Summary: {project['description']}\n"
            f"Requires-Python: {project['requires-python']}\n")


def _record_line(name: str, data: bytes) -> str:
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return f"{name},sha256={digest},{len(data)}\n"


def get_requires_for_build_wheel(config_settings=None) -> list[str]:
    return []


def get_requires_for_build_sdist(config_settings=None) -> list[str]:
    return []


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None) -> str:
    project = _project()
    stem = f"{project['name']}-{project['version']}"
    info = f"{stem}.dist-info"
    entries = [(f"{PACKAGE}/{path.name}", path.read_bytes()) for path in _files()]
    entries += [
        (f"{info}/METADATA", _metadata(project).encode()),
        (f"{info}/WHEEL", b"Wheel-Version: 1.0\nGenerator: dorna build_backend\n"
                          b"Root-Is-Purelib: true\nTag: py3-none-any\n"),
        (f"{info}/top_level.txt", f"{PACKAGE}\n".encode()),
    ]
    record = "".join(_record_line(name, data) for name, data in entries)
    record += f"{info}/RECORD,,\n"
    wheel_name = f"{stem}-py3-none-any.whl"
    with zipfile.ZipFile(Path(wheel_directory) / wheel_name, "w", zipfile.ZIP_DEFLATED) as wheel:
        for name, data in entries:
            wheel.writestr(name, data)
        wheel.writestr(f"{info}/RECORD", record)
    return wheel_name


def build_sdist(sdist_directory, config_settings=None) -> str:
    project = _project()
    stem = f"{project['name']}-{project['version']}"
    members = [HERE / "pyproject.toml", HERE / "build_backend.py", *_files()]
    with tarfile.open(Path(sdist_directory) / f"{stem}.tar.gz", "w:gz") as sdist:
        for path in members:
            sdist.add(path, arcname=f"{stem}/{path.relative_to(HERE)}")
        info = _metadata(project).encode()
        member = tarfile.TarInfo(f"{stem}/PKG-INFO")
        member.size = len(info)
        sdist.addfile(member, io.BytesIO(info))
    return f"{stem}.tar.gz"
