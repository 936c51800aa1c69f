"""The chart check's report as Python objects."""

from __future__ import annotations

import textwrap
from dataclasses import dataclass, field
from typing import Any, Iterator


# Every kind of finding the check reports, in the report's order.
FAULT_KINDS = (
    "no-room", "thin-slice", "outside-bounds", "label-overlap", "label-over-pie",
    "text-outside-picture", "text-too-small", "text-on-shapes", "inside-label-too-wide",
    "line-over-text", "line-crossing", "pies-touch", "label-left-out-silently",
    "low-contrast", "note-miscounts", "label-left-out-beside-room",
)
INFORMATION_KINDS = ("empty-slice", "other-slice", "size-compressed", "label-left-out")


def _listed(kinds: tuple[str, ...]) -> str:
    return textwrap.fill(", ".join(f'"{kind}"' for kind in kinds), 72,
                         initial_indent="    ", subsequent_indent="    ",
                         break_on_hyphens=False)


KINDS_TEXT = (f"The faults:\n{_listed(FAULT_KINDS)}\n"
              f"Information (no fault):\n{_listed(INFORMATION_KINDS)}")


@dataclass(frozen=True)
class Finding:
    """One thing the check found.

    `kind` names it (below), `text` says it in one line, `information` is
    True for what is no fault (an other slice and what it gathers, among
    others). `pie` is the pie's index when the finding is about one pie,
    `series` its series' name, `category` the category of the one slice it
    is about; `details` holds the whole finding as the JSON report has it.

    {kinds}
    """

    kind: str
    text: str
    information: bool
    pie: int | None = None
    series: str | None = None
    category: str | None = None
    details: dict[str, Any] = field(default_factory=dict, compare=False, repr=False)

    __doc__ = __doc__.format(kinds=textwrap.indent(KINDS_TEXT, "    ").lstrip())

    @property
    def is_fault(self) -> bool:
        return not self.information

    @classmethod
    def from_json(cls, finding: dict[str, Any]) -> "Finding":
        frames = finding.get("frames") or []
        # A finding about one frame (a label outside the plot) names its
        # pie and slice there; one about two (an overlap) names neither.
        alone = frames[0] if len(frames) == 1 else {}
        pie = finding.get("pie") or alone.get("pie") or {}
        slice_ = finding.get("slice") or alone.get("slice") or {}
        return cls(kind=finding["kind"], text=finding["text"],
                   information=bool(finding.get("information")),
                   pie=pie.get("index"), series=pie.get("series"),
                   category=slice_.get("category"), details=finding)


@dataclass(frozen=True)
class CheckReport:
    """The check of a chart at its size: its findings, faults and information.

    `clean` is True when no finding is a fault. Iterating goes through every
    finding; `report` holds the whole JSON report.
    """

    findings: tuple[Finding, ...]
    width: int
    height: int
    report: dict[str, Any] = field(compare=False, repr=False)

    @property
    def clean(self) -> bool:
        return not self.faults

    @property
    def faults(self) -> list[Finding]:
        return [finding for finding in self.findings if not finding.information]

    @property
    def information(self) -> list[Finding]:
        return [finding for finding in self.findings if finding.information]

    def __iter__(self) -> Iterator[Finding]:
        return iter(self.findings)

    def __len__(self) -> int:
        return len(self.findings)

    @classmethod
    def from_json(cls, report: dict[str, Any]) -> "CheckReport":
        return cls(findings=tuple(Finding.from_json(item) for item in report["findings"]),
                   width=report["width"], height=report["height"], report=report)
