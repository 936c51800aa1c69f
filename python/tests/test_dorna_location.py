"""The package finds its library without configuration: from the build tree,
from an installed prefix (moved too), and installed by pip into a venv."""

from __future__ import annotations

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

import pytest

from conftest import BUILD
from pictures import png_pixels, slice_shares

ONE_LINE = "import dorna; dorna.pie({'A': 3, 'B': 1}).save('a.png'); print(dorna.__file__)"
DEBIAN_PYTHON = Path("/usr/bin/python3")


def _run(python: str, folder: Path, pythonpath: Path | None = None) -> str:
    """Runs ONE_LINE in `folder` with nothing set but PATH (and PYTHONPATH)."""
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin")}
    if pythonpath is not None:
        env["PYTHONPATH"] = str(pythonpath)
    done = subprocess.run([python, "-c", ONE_LINE], cwd=folder, env=env,
                          capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    assert done.stderr == ""
    assert slice_shares(png_pixels((folder / "a.png").read_bytes()), 2) \
        == pytest.approx([0.75, 0.25], abs=0.01)
    return done.stdout.strip()


def _cache_value(name: str) -> str:
    cache = (BUILD / "CMakeCache.txt").read_text()
    return re.search(rf"^{name}:\w+=(.*)$", cache, re.M).group(1)


def test_from_the_build_tree(tmp_path):
    package = _run(sys.executable, tmp_path, BUILD / "python")
    assert Path(package).parent == (BUILD / "python" / "dorna").resolve()


def test_from_an_installed_prefix_and_after_moving_it(tmp_path):
    prefix = tmp_path / "prefix"
    for component in ("plugin", "render", "python"):
        subprocess.run(["cmake", "--install", str(BUILD), "--prefix", str(prefix),
                        "--component", component], check=True, capture_output=True)
    modules = prefix / _cache_value("DORNA_PYTHON_INSTALL_DIR")
    first = tmp_path / "first"
    first.mkdir()
    assert Path(_run(sys.executable, first, modules)).is_relative_to(prefix)
    moved = tmp_path / "moved"
    prefix.rename(moved)
    second = tmp_path / "second"
    second.mkdir()
    assert Path(_run(sys.executable, second, moved / modules.relative_to(prefix))) \
        .is_relative_to(moved)


def test_debian_python_reads_the_install_folder_under_usr_local():
    if not DEBIAN_PYTHON.exists():
        pytest.skip("no Debian python3 at /usr/bin/python3")
    done = subprocess.run([str(DEBIAN_PYTHON), "-c", "import sys; print('\\n'.join(sys.path))"],
                          capture_output=True, text=True, check=True, env={})
    folder = "/usr/local/" + _cache_value("DORNA_PYTHON_INSTALL_DIR")
    assert folder in done.stdout.splitlines()


def test_pip_installs_the_build_trees_copy_into_a_venv(tmp_path):
    venv = tmp_path / "venv"
    made = subprocess.run([sys.executable, "-m", "venv", str(venv)], capture_output=True,
                          text=True)
    if made.returncode != 0:
        pytest.skip(f"no venv with pip here (Debian: python3-venv): {made.stderr.strip()}")
    source = tmp_path / "source"
    shutil.copytree(BUILD / "python", source)
    subprocess.run([str(venv / "bin" / "python"), "-m", "pip", "install", "--no-index",
                    "--quiet", str(source)], check=True, capture_output=True)
    shutil.rmtree(source)
    folder = tmp_path / "work"
    folder.mkdir()
    assert Path(_run(str(venv / "bin" / "python"), folder)).is_relative_to(venv)


def test_package_project_and_library_versions_agree():
    import dorna
    pyproject = (Path(dorna.__file__).parents[1] / "pyproject.toml").read_text()
    assert f'version = "{dorna.__version__}"' in pyproject
    assert dorna.library_version() == dorna.__version__
