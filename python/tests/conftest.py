"""The package under test is the build tree's copy (DORNA_BUILD_DIR/python),
which finds the build's libdorna-render relative to itself."""

from __future__ import annotations

import os
import sys
from pathlib import Path

import pytest

REPO = Path(__file__).resolve().parents[2]
BUILD = Path(os.environ.get("DORNA_BUILD_DIR", REPO / "build" / "native"))
PACKAGE_PARENT = BUILD / "python"
sys.path.insert(0, str(PACKAGE_PARENT if (PACKAGE_PARENT / "dorna").is_dir() else REPO / "python"))


@pytest.fixture
def in_tmp(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    return tmp_path
