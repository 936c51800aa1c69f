"""Many documents drawn at once: dorna.render_many.

The work is handed to a thread pool on this machine or to a Dask cluster's
client, in chunks; nothing here schedules it otherwise. Each chunk is one
task: the documents' text (read here, so workers need no access to the
caller's files), the options, and where to write. A failed chart is kept as
its error and never stops the others.
"""

from __future__ import annotations

import concurrent.futures
import math
import os
import shutil
import stat
import tempfile
import uuid
from collections.abc import Callable, Iterable, Sequence
from dataclasses import dataclass
from pathlib import Path
from typing import Any

from . import _library, rendering
from .errors import DocumentError

# Chunks per thread of the pool or the cluster: enough that a slow chunk or
# a lost worker leaves the others something to do.
CHUNKS_PER_THREAD = 4
MOST_PER_CHUNK = 100


@dataclass(frozen=True)
class _Job:
    index: int
    text: bytes
    name: str | None  # how messages name the document (and CSV is told by)
    file: str | None  # the file name in out_dir


@dataclass(frozen=True)
class _Settings:
    format: str
    width: int | None
    height: int | None
    scale: float | None
    svg_units: str
    out_dir: str | None
    staging: str | None
    style: bytes | None


class Results(list):
    """Per document, in the input's order: its picture's bytes, the path
    written (with out_dir), or the exception it ended in."""

    @property
    def failures(self) -> list[tuple[int, BaseException]]:
        """(index, error) of every document that was not drawn."""
        return [(index, item) for index, item in enumerate(self)
                if isinstance(item, BaseException)]


def _prepare(document: Any) -> tuple[bytes, str | None]:
    document = getattr(document, "document", document)  # a Chart draws its document
    return rendering.document_bytes(document)


def _file_names(documents: Sequence[Any], names: Sequence[str] | None,
                format: str) -> list[str]:
    if names is not None:
        stems = [str(name) for name in names]
        if len(stems) != len(documents):
            raise ValueError(f"{len(stems)} names for {len(documents)} documents")
    else:
        width = len(str(max(len(documents) - 1, 0)))
        stems = [_stem(document) or f"chart-{index:0{width}d}"
                 for index, document in enumerate(documents)]
    seen: dict[str, int] = {}
    files = []
    for index, stem in enumerate(stems):
        if not stem or "/" in stem or os.sep in stem or "\0" in stem or stem in (".", ".."):
            raise ValueError(f"names[{index}] = {stem!r} is not a file name")
        file = f"{stem}.{format}"
        if file in seen:
            raise ValueError(f"documents {seen[file]} and {index} would both be written to "
                             f"{file}; give names=")
        seen[file] = index
        files.append(file)
    return files


def _stem(document: Any) -> str | None:
    if isinstance(document, os.PathLike):
        return Path(document).stem
    if isinstance(document, str) and "\n" not in document and (
            document.lower().endswith(rendering.FILE_SUFFIXES) or os.path.isfile(document)):
        return Path(document).stem
    return None


def _draw(job: _Job, settings: _Settings) -> bytes | str:
    options = dict(format=settings.format, width=settings.width, height=settings.height,
                   scale=settings.scale, svg_units=settings.svg_units, name=job.name,
                   style=settings.style)
    if settings.out_dir is None:
        return _library.call(job.text, **options).data
    target = os.path.join(settings.out_dir, job.file)
    try:
        special = not stat.S_ISREG(os.stat(target).st_mode)
    except FileNotFoundError:
        special = False
    if special:  # a fifo or a device: the library writes it in place
        _library.call(job.text, to_file=target, **options)
        return target
    # Drawn in the batch's own folder, then renamed into place: what a
    # worker killed mid-write leaves goes with that folder.
    staged = os.path.join(settings.staging, job.file)
    _library.call(job.text, to_file=staged, **options)
    os.replace(staged, target)
    return target


def _draw_chunk(jobs: list[_Job], settings: _Settings) -> list[bytes | str | Exception]:
    """One task: every job of a chunk, each its picture or its error."""
    drawn: list[bytes | str | Exception] = []
    for job in jobs:
        try:
            drawn.append(_draw(job, settings))
        except Exception as error:  # kept with its document; the others go on
            drawn.append(error)
    return drawn


def _chunked(jobs: list[_Job], size: int) -> list[list[_Job]]:
    return [jobs[start:start + size] for start in range(0, len(jobs), size)]


def _chunk_size(count: int, threads: int, asked: int | None) -> int:
    if asked is not None:
        if asked < 1:
            raise ValueError(f"chunk_size={asked}: at least 1")
        return asked
    return max(1, min(MOST_PER_CHUNK, math.ceil(count / (threads * CHUNKS_PER_THREAD))))


def render_many(documents: Iterable[Any], format: str = "png", *, client: Any = None,
                out_dir: str | os.PathLike[str] | None = None,
                names: Sequence[str] | None = None, width: int | None = None,
                height: int | None = None, scale: float | None = None,
                svg_units: str = "px", style: Any = None, threads: int | None = None,
                chunk_size: int | None = None,
                on_progress: Callable[[int, int], Any] | None = None) -> Results:
    """Draws many documents; returns a Results list in the input's order.

    `documents` are dicts, JSON or CSV texts, paths (read here, on this
    machine) or Charts. With no `client` they are drawn on a pool of
    `threads` threads here (default: one per core); with a
    dask.distributed Client, on its cluster, in chunks sized to keep every
    worker thread busy (`chunk_size` documents a task, if given).

    Each item of the result is the picture's bytes, or with `out_dir` the
    absolute path of the file written there (named by `names`, else a path
    document's own name, else chart-N; the format's extension added), or
    the exception the document ended in (DocumentError, FileNotFoundError,
    ...): `results.failures` lists them with their indexes. A file is
    written whole, never in part: drawn in a hidden folder of the batch in
    out_dir, then renamed into place; the folder is removed at the end.
    `on_progress(done, total)` is called, in this thread, as each chunk of
    documents is done. Options are render()'s (`style` too), the same for every
    document.
    """
    format = rendering.format_name(format)
    rendering.svg_unit_name(svg_units)
    # Checked once here rather than failing every document the same way.
    _library.check_sizes(width, height, scale)
    style_text = rendering.style_bytes(style)
    documents = list(documents)
    files = _file_names(documents, names, format) if out_dir is not None else None
    results = Results([None] * len(documents))
    jobs = []
    for index, document in enumerate(documents):
        try:
            text, name = _prepare(document)
        except Exception as error:
            results[index] = _indexed(error, index)
            continue
        jobs.append(_Job(index, text, name, files[index] if files else None))

    staging = None
    if out_dir is not None:
        # Absolute, as a worker elsewhere has a working folder of its own.
        out_dir = os.path.abspath(out_dir)
        os.makedirs(out_dir, exist_ok=True)
        staging = tempfile.mkdtemp(prefix=".dorna-batch-", dir=out_dir)
    settings = _Settings(format, width, height, scale, svg_units,
                         os.fspath(out_dir) if out_dir is not None else None, staging, style_text)
    try:
        if client is None:
            workers = threads or os.cpu_count() or 1
            chunks = _chunked(jobs, _chunk_size(len(jobs), workers, chunk_size))
            with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
                _collect(results, chunks, [pool.submit(_draw_chunk, chunk, settings)
                                           for chunk in chunks],
                         concurrent.futures.as_completed, on_progress, len(documents))
        else:
            _on_cluster(client, results, jobs, settings, chunk_size, on_progress)
    finally:
        if staging is not None:
            shutil.rmtree(staging, ignore_errors=True)
    for index, error in results.failures:
        if isinstance(error, DocumentError) and hasattr(documents[index], "in_users_terms"):
            results[index] = _indexed(documents[index].in_users_terms(error), index)
    return results


def _on_cluster(client: Any, results: Results, jobs: list[_Job], settings: _Settings,
                chunk_size: int | None, on_progress: Callable[[int, int], Any] | None) -> None:
    from distributed import as_completed

    threads = sum(client.nthreads().values()) or 1
    chunks = _chunked(jobs, _chunk_size(len(jobs), threads, chunk_size))
    batch = uuid.uuid4().hex[:12]
    # Named so that Dask's dashboard and progress bars show them as one group.
    futures = client.map(_draw_chunk, chunks, settings=settings, pure=False,
                         key=[f"dorna-render-{batch}-{number}" for number in range(len(chunks))])
    try:
        _collect(results, chunks, futures, as_completed, on_progress, len(results))
    finally:
        client.cancel(futures)


def _collect(results: Results, chunks: list[list[_Job]], futures: list[Any],
             as_completed: Callable[[list[Any]], Iterable[Any]],
             on_progress: Callable[[int, int], Any] | None, total: int) -> None:
    chunk_of = {id(future): chunk for future, chunk in zip(futures, chunks)}
    done = sum(1 for item in results if item is not None)  # failed before drawing
    if on_progress is not None and done:
        on_progress(done, total)
    for future in as_completed(futures):
        chunk = chunk_of[id(future)]
        try:
            drawn = future.result()
        except Exception as error:  # the whole task failed (its workers kept dying)
            drawn = [error] * len(chunk)
        for job, item in zip(chunk, drawn):
            results[job.index] = _indexed(item, job.index)
        done += len(chunk)
        if on_progress is not None:
            on_progress(done, total)


def _indexed(item: Any, index: int) -> Any:
    if isinstance(item, BaseException):
        try:
            item.index = index  # which document, once it is out of its list
        except AttributeError:
            pass
    return item
