"""A gallery chart made from Python: python3 energy-mix.py OUT.png"""
import sys

import dorna

chart = dorna.pie(
    {"Wind": 31, "Solar": 18, "Hydro": 24, "Gas": 19, "Nuclear": 12, "Coal": 8},
    hole=55, sort=True, title="Electricity by source", subtitle="TWh, 2024",
    legend={"position": "right", "show": ["name", "value"], "name_labels": False},
    labels={"percent": {"format": {"percent": True, "decimals": 0, "sum_to_100": True}}},
    centre_text="{total}\nTWh",
)

if __name__ == "__main__":
    chart.save(sys.argv[1] if len(sys.argv) > 1 else "energy-mix.png")
