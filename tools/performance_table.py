#!/usr/bin/env python3
"""The intro and clock table of docs/PERFORMANCE.md from runs of tivoran-bench.

    tivoran-bench --benchmark_repetitions=5 --benchmark_out=run1.json --benchmark_out_format=json
    tools/performance_table.py run1.json run2.json run3.json

Of each run the fastest repetition of each benchmark is taken and divided by the fastest
BM_FrameMemmove of the same run and width; of the runs, the fastest and the slowest are shown.
Each run's ratios of the steps with goals follow the table, to show which run missed what.
Then, from BM_StepBesideFloor, each run's lowest ratio of FrameGrid and Shrink to their floors
(the median over alternated pairs of calls, of its steadiest repetition), as min/median/max
over the runs.
"""
import collections
import json
import sys

WIDTHS = (1920, 3840)
STEPS = ["ClosingFrame", "FrameGrid", "BlackSquares", "SlideDown", "SlideUp", "SlideRight", "SlideLeft",
         "ShuffleCopy", "ShuffleAnd", "ShuffleXor", "ShuffleMerge", "Shrink", "Melt"]
# (row label, benchmark name without the width, goal text, goal as a ratio or None)
ROWS = [("BM_FrameMemmove", "BM_FrameMemmove", "baseline", None),
        ("BM_PixmanScale", "BM_PixmanScale", "reference for Shrink", None)]
for e, name in enumerate(STEPS):
    goal = {1: 0.12, 3: 1.2, 4: 1.2, 5: 1.2, 6: 1.2, 11: None, 12: 1.0}.get(e, 0.05)
    text = {1: "<= 0.12", 11: "<= 2.0 / 1.5, below pixman"}.get(e, f"<= {goal}")
    ROWS.append((f"IntroStep {e} {name}", f"BM_IntroStep/{e}", text, goal))
    if e == 1:
        ROWS.append(("BM_FloorGrid", "BM_FloorGrid", "floor", None))
    if e == 11:
        ROWS.append(("BM_FloorShrink", "BM_FloorShrink", "floor", None))
ROWS.append(("IntroStep 13 end fill", "BM_IntroStep/13", "<= 1.0", 1.0))
ROWS.append(("ClockTick (200 px)", "BM_ClockTick", "<= 0.25", 0.25))
FLOORS = {"BM_IntroStep/1": "BM_FloorGrid", "BM_IntroStep/11": "BM_FloorShrink"}
SCALE = {"ns": 1e-3, "us": 1.0, "ms": 1e3}
# (step, effect, goal of the ratio to the floor)
BESIDE = [("FrameGrid", 1, 1.1), ("Shrink", 11, 1.3)]


def fastest(path):
    best, allocations = collections.defaultdict(lambda: float("inf")), {}
    for b in json.load(open(path))["benchmarks"]:
        if b.get("run_type") != "iteration" or b.get("error_occurred"):
            continue
        name = b["run_name"]
        best[name] = min(best[name], b["real_time"] * SCALE[b["time_unit"]])
        for counter in ("step_us", "floor_us", "ratio"):
            if counter in b:
                best[f"{name}:{counter}"] = min(best[f"{name}:{counter}"], b[counter])
        if "allocations" in b:
            allocations[name] = max(allocations.get(name, 0), b["allocations"])
    return best, allocations


def spread(values, form):
    values = sorted(values)
    return " / ".join(form(v) for v in (values[0], values[len(values) // 2], values[-1]))


def beside_table(runs):
    rows = []
    for step, effect, goal in BESIDE:
        for w in WIDTHS:
            key = f"BM_StepBesideFloor/{effect}/{w}"
            if f"{key}:ratio" not in runs[0][0]:
                continue
            cells = [spread([best[f"{key}:{c}"] for best, _ in runs], form)
                     for c, form in (("step_us", duration), ("floor_us", duration), ("ratio", ratio))]
            rows.append(f"| {step} | {w} | {' | '.join(cells)} | <= {goal} |")
    if rows:
        print("| step beside its floor | width | step (min / median / max) | floor | ratio | goal |")
        print("|---|---:|---:|---:|---:|---|")
        print("\n".join(rows))


def duration(us):
    if us >= 1000:
        return f"{us / 1000:.3g} ms"
    return f"{us:.3g} us" if us >= 10 else f"{us:.2g} us"


def span(values, form):
    low, high = min(values), max(values)
    return form(low) if form(low) == form(high) else f"{form(low)}–{form(high)}"


def ratio(r):
    return f"{r:#.3g}"


def memmove_table(paths, runs):
    print("| benchmark | 1920x1080 | ratio | 3840x2160 | ratio | goal |")
    print("|---|---:|---:|---:|---:|---|")
    for label, name, goal_text, _ in ROWS:
        cells = []
        for w in WIDTHS:
            key = f"{name}/{w}"
            times = [best[key] for best, _ in runs]
            ratios = [best[key] / best[f"BM_FrameMemmove/{w}"] for best, _ in runs]
            cell = span(ratios, ratio)
            if name in FLOORS:
                cell += f" ({span([b[key] / b[f'{FLOORS[name]}/{w}'] for b, _ in runs], ratio)} of floor)"
            if name == "BM_IntroStep/11":
                cell += f" ({span([b[key] / b[f'BM_PixmanScale/{w}'] for b, _ in runs], ratio)} of pixman)"
            cells += [span(times, duration), cell]
        print(f"| {label} | {' | '.join(cells)} | {goal_text} |")
    allocations = [a.get(f"BM_ClockTick/{w}", 0) for _, a in runs for w in WIDTHS]
    print(f"| ClockTick allocations | {max(allocations):g} | | {max(allocations):g} | | 0 |")
    print()
    for path, (best, _) in zip(paths, runs):
        missed = []
        for label, name, _, goal in ROWS:
            for w in WIDTHS:
                r = best[f"{name}/{w}"] / best[f"BM_FrameMemmove/{w}"]
                if name == "BM_IntroStep/11":
                    goal = 2.0 if w == 1920 else 1.5
                    if best[f"{name}/{w}"] >= best[f"BM_PixmanScale/{w}"]:
                        missed.append(f"{label} at {w} not below pixman")
                if goal is not None and r > goal:
                    missed.append(f"{label} at {w}: {r:.3g}")
        print(f"{path}: " + ("every goal met" if not missed else "missed " + "; ".join(missed)))


def main(paths):
    runs = [fastest(p) for p in paths]
    # A run of only some benchmarks (--benchmark_filter) gives the tables it has.
    if all("BM_FrameMemmove/1920" in best for best, _ in runs):
        memmove_table(paths, runs)
        print()
    beside_table(runs)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    main(sys.argv[1:])
