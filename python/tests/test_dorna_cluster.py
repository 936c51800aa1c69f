"""dorna.render_many on a Dask LocalCluster of worker processes: pictures as
drawn in this process, a failing document kept at its index, a worker
killed mid-batch, and one chart per group of a Dask DataFrame."""

from __future__ import annotations

import contextlib
import logging
import os
import signal

import pytest

import dorna
from conftest import PACKAGE_PARENT

pytestmark = pytest.mark.filterwarnings("ignore:make_current is deprecated:DeprecationWarning")

distributed = pytest.importorskip(
    "distributed", reason="dask.distributed is not installed (Debian: python3-distributed)")

# No test here may hang the suite: each is ended after this many seconds.
TIME_LIMIT = 90


@contextlib.contextmanager
def _time_limit(seconds: int):
    def ended(signum, frame):
        raise TimeoutError(f"the cluster test took over {seconds} s")

    previous = signal.signal(signal.SIGALRM, ended)
    signal.alarm(seconds)
    try:
        yield
    finally:
        signal.alarm(0)
        signal.signal(signal.SIGALRM, previous)


@pytest.fixture(scope="module")
def client():
    # Worker processes import this build's package, as any worker has it installed.
    saved = os.environ.get("PYTHONPATH")
    os.environ["PYTHONPATH"] = str(PACKAGE_PARENT)
    try:
        with contextlib.ExitStack() as closing:
            with _time_limit(TIME_LIMIT):
                cluster = closing.enter_context(distributed.LocalCluster(
                    n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None,
                    silence_logs=logging.CRITICAL))
                client = closing.enter_context(distributed.Client(cluster))
            yield client
    finally:
        if saved is None:
            os.environ.pop("PYTHONPATH", None)
        else:
            os.environ["PYTHONPATH"] = saved


@pytest.fixture(autouse=True)
def _bounded():
    with _time_limit(TIME_LIMIT):
        yield


def _chart(index: int, side: int = 240) -> dict:
    return {"categories": ["North", "South", "East"],
            "series": [{"values": [index + 1, 7, 3]}], "width": side, "height": side * 3 // 4,
            "kind": "3d" if index % 2 else "flat", "chartTitle": f"Store {index}"}


def test_workers_draw_what_this_process_draws_and_keep_failures(client):
    documents = [_chart(index) for index in range(24)]
    documents[13] = {"categories": ["A"], "series": [{"values": [1]}], "kind": "donut"}
    progress = []
    results = dorna.render_many(documents, client=client, chunk_size=4,
                                on_progress=lambda done, total: progress.append(done))
    assert [(index, type(error)) for index, error in results.failures] == \
        [(13, dorna.DocumentError)]
    assert results[13].path == "kind" and 'unknown chart kind "donut"' in results[13].message
    for index, document in enumerate(documents):
        if index != 13:
            assert results[index] == dorna.render(document), index
    assert len(set(client.run(os.getpid).values())) == 2  # drawn in other processes
    assert progress[-1] == 24 and len(progress) == 6


def test_a_worker_killed_mid_batch_leaves_every_file_whole(client, tmp_path):
    documents = [_chart(index, side=1200) for index in range(24)]
    before = client.run(os.getpid)
    killed, reassigned = [], []

    def kill_one(done, total):
        # The first worker that still has chunks to draw, with them.
        busy = [(address, keys) for address, keys in client.processing().items() if keys]
        if not killed and busy:
            address, keys = busy[0]
            os.kill(before[address], signal.SIGKILL)
            killed.append(before[address])
            reassigned.extend(keys)

    results = dorna.render_many(documents, client=client, out_dir=tmp_path, chunk_size=2,
                                on_progress=kill_one)
    assert results.failures == []
    assert killed and reassigned and killed[0] not in client.run(os.getpid).values()
    expected = [f"chart-{index:02d}.png" for index in range(24)]
    assert sorted(path.name for path in tmp_path.iterdir()) == expected
    for index in (0, 11, 23):
        assert (tmp_path / expected[index]).read_bytes() == dorna.render(documents[index])


def test_one_chart_per_group_of_a_dask_dataframe(client, tmp_path):
    pandas = pytest.importorskip("pandas")
    dd = pytest.importorskip("dask.dataframe", reason="dask.dataframe is not installed")
    sales = pandas.DataFrame({"store": ["Leeds", "Leeds", "York", "York", "York", "Hull"],
                              "item": ["Tea", "Cake", "Tea", "Cake", "Jam", "Tea"],
                              "amount": [30, 10, 5, 5, 10, 8]})
    frame = dd.from_pandas(sales, npartitions=3)

    # The recipe of docs/python.md, as it stands there.
    def document(group):
        return dorna.pie(group.set_index("item")["amount"], title=group.name).document

    documents = frame.groupby("store").apply(document, meta=("document", "object")).compute()
    results = dorna.render_many(list(documents), client=client, out_dir=tmp_path,
                                names=list(documents.index))

    assert sorted(path.name for path in tmp_path.iterdir()) == ["Hull.png", "Leeds.png",
                                                               "York.png"]
    for store, rows in sales.groupby("store"):
        alone = dorna.pie(rows.set_index("item")["amount"], title=store).to_png()
        assert (tmp_path / f"{store}.png").read_bytes() == alone, store
    assert results.failures == []
