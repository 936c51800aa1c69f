"""Charts drawn from several Python threads at once come out as drawn alone."""

from __future__ import annotations

from concurrent.futures import ThreadPoolExecutor

import dorna
from pictures import pdf_page_count


def _charts():
    return [dorna.pie({f"C{k}": k + 1 for k in range(count)}, kind=kind, hole=hole,
                      title=f"{count} slices", legend="right")
            for count in (2, 5, 9) for kind in ("flat", "3d") for hole in (0, 40)]


def test_threads_draw_what_one_thread_draws():
    charts = _charts()
    alone = [(chart.to_png(), chart.to_svg()) for chart in charts]

    def draw(index):
        chart = charts[index % len(charts)]
        return index, chart.to_png(), chart.to_svg(), chart.check().clean, \
            pdf_page_count(chart.to_pdf())

    with ThreadPoolExecutor(max_workers=8) as pool:
        results = list(pool.map(draw, range(4 * len(charts))))
    for index, png, svg, clean, pages in results:
        expected_png, expected_svg = alone[index % len(charts)]
        assert png == expected_png, index
        assert svg == expected_svg, index
        assert pages == 1


def test_errors_stay_with_their_thread():
    def draw(index):
        if index % 2:
            try:
                dorna.render({"categories": ["A"], "series": [{"values": [1]}],
                              "kind": f"kind{index}"})
            except dorna.DocumentError as error:
                return error.message
            return None
        return dorna.pie({"A": index + 1, "B": 1}).to_svg()

    with ThreadPoolExecutor(max_workers=8) as pool:
        results = list(pool.map(draw, range(64)))
    for index, result in enumerate(results):
        if index % 2:
            assert f'"kind{index}"' in result
        else:
            assert result.startswith("<?xml")
