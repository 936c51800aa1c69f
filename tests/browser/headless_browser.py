"""Screenshots of SVG files in headless Chromium, many at a time."""

from __future__ import annotations

import os
import shutil
import subprocess
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

BROWSER_NAMES = ("chromium", "chromium-browser")


def find_browser() -> str | None:
    for name in BROWSER_NAMES:
        path = shutil.which(name)
        if path:
            return path
    return None


def screenshot(browser: str, svg: Path, size: tuple[int, int], png: Path) -> None:
    """Draws `svg` in a window of `size` CSS pixels at one device pixel each."""
    with tempfile.TemporaryDirectory(prefix="dorna-browser-") as profile:
        command = [
            browser, "--headless", "--disable-gpu", "--hide-scrollbars",
            # Root in a container has no user namespace for the sandbox; the
            # pages are our own files.
            "--no-sandbox", "--no-first-run", "--disable-extensions",
            "--force-device-scale-factor=1", f"--user-data-dir={profile}",
            f"--window-size={size[0]},{size[1]}", f"--screenshot={png}",
            svg.resolve().as_uri(),
        ]
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              text=True, timeout=120, env=dict(os.environ, HOME=profile))
    if done.returncode != 0 or not png.exists():
        raise RuntimeError(f"{browser} drew no screenshot of {svg} "
                           f"(exit {done.returncode}):\n{done.stdout[-2000:]}")


def screenshots(browser: str, jobs: list[tuple[Path, tuple[int, int], Path]]) -> None:
    """Takes every (svg, size, png) screenshot, a few browsers at a time."""
    workers = max(1, min(6, (os.cpu_count() or 2) // 2))
    with ThreadPoolExecutor(max_workers=workers) as pool:
        for future in [pool.submit(screenshot, browser, *job) for job in jobs]:
            future.result()
