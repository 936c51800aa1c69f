"""The chart check's report as Python objects."""

from __future__ import annotations

from dataclasses import dataclass, field
from typing import Any, Iterator


@dataclass(frozen=True)
class Finding:
    """One thing the check found.

    `kind` names it ("label-overlap", "outside-bounds", "thin-slice", "no-room",
    "other-slice", "empty-slice", "size-compressed", ...), `text` says it in
    one line, `information` is True for what is no fault (an other slice and
    what it gathers, among others). `pie` is the pie's index when the finding
    is about one pie, `series` its series' name, `category` the category of
    the one slice it is about; `details` holds the whole finding as the JSON
    report has it.
    """

    kind: str
    text: str
    information: bool
    pie: int | None = None
    series: str | None = None
    category: str | None = None
    details: dict[str, Any] = field(default_factory=dict, compare=False, repr=False)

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
