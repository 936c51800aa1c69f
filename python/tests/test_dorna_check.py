"""chart.check() and dorna.check(): the check's findings as Python objects."""

from __future__ import annotations

from pathlib import Path

import pytest

import dorna
from dorna import _library
from dorna.check import FAULT_KINDS, INFORMATION_KINDS

REPO = Path(__file__).resolve().parents[2]


def test_a_clean_chart_has_no_findings():
    report = dorna.pie({"Rent": 1200, "Food": 450, "Travel": 350}).check()
    assert report.clean
    assert list(report) == [] and len(report) == 0
    assert (report.width, report.height) == (640, 480)


def test_information_names_what_an_other_slice_gathers():
    report = dorna.check(REPO / "examples" / "03-other-slice.json")
    assert report.clean
    [finding] = report.information
    assert finding.kind == "other-slice"
    assert finding.information and not finding.is_fault
    assert (finding.pie, finding.series, finding.category) == (0, "Fruit sold, tonnes", "Other")
    assert finding.details["gathers"] == ["Kiwis", "Limes", "Dates", "Quinces"]
    assert finding.text.startswith("information: other slice")


def test_labels_too_large_for_the_picture_are_faults():
    chart = dorna.pie({"A": 1, "B": 2}, width=200, height=100,
                      labels={"name": {"font": {"size": 40}}})
    report = chart.check()
    assert not report.clean
    kinds = sorted(finding.kind for finding in report.faults)
    assert "outside-bounds" in kinds
    outside = [finding for finding in report.faults if finding.kind == "outside-bounds"]
    assert {finding.category for finding in outside} == {"A", "B"}
    assert report.report["clean"] is False
    # At a size where they fit, the same chart is clean.
    assert chart.check(width=800, height=600).clean


def test_a_document_error_in_check():
    with pytest.raises(dorna.DocumentError) as caught:
        dorna.check({"categories": ["A"], "series": [{"values": [-1]}]})
    assert caught.value.path is not None


def _kinds_the_library_reports():
    """Each kind's name and whether it is information, from the library's list."""
    import ctypes
    loaded = _library.library()
    loaded.dorna_check_kind_count.restype = ctypes.c_size_t
    loaded.dorna_check_kind_name.restype = ctypes.c_char_p
    loaded.dorna_check_kind_name.argtypes = [ctypes.c_size_t]
    loaded.dorna_check_kind_information.restype = ctypes.c_int32
    loaded.dorna_check_kind_information.argtypes = [ctypes.c_size_t]
    return {loaded.dorna_check_kind_name(index).decode():
            loaded.dorna_check_kind_information(index) == 1
            for index in range(loaded.dorna_check_kind_count())}


def test_the_docstrings_name_every_kind_the_check_reports():
    kinds = _kinds_the_library_reports()
    assert len(kinds) >= 17
    assert {kind: False for kind in FAULT_KINDS} | {kind: True for kind in INFORMATION_KINDS} \
        == kinds
    for documented in (dorna.check.__doc__, dorna.Finding.__doc__):
        assert all(f'"{kind}"' in documented for kind in kinds)
