#!/usr/bin/env python3
"""Turns the raw outputs of scripts/bench.sh into the figures of
docs/PERFORMANCE.md and its plot.

    compare_igraph_report.py --results DIR --doc FILE --plot FILE.png

Reads from DIR: compare.tsv (one line per graph from compare_igraph --tsv),
e2e.tsv (the end-to-end timings), read.tsv (the reads alone), lscpu.txt, load.txt and the
microbenchmark outputs (*_bench.txt). Writes the tables between the lines
"<!-- figures:begin -->" and "<!-- figures:end -->" of the document (the rest
of it is left as it is) and the plot of run time against edges for ours,
igraph and the baseline (gnuplot, or matplotlib when gnuplot is missing).
Standard library only, besides the plotting program.
"""

import argparse
import csv
import math
import os
import shutil
import statistics
import subprocess
import sys

BEGIN = "<!-- figures:begin -->"
END = "<!-- figures:end -->"
CONTENDERS = ("ours", "igraph", "baseline")


def number(text):
    try:
        return float(text)
    except (TypeError, ValueError):
        return None


def read_compare(path):
    with open(path, newline="") as f:
        rows = list(csv.DictReader(f, delimiter="\t"))
    for row in rows:
        for key in list(row):
            if key not in ("graph", "identical"):
                row[key] = number(row[key])
    return rows


def read_e2e(path):
    if not os.path.exists(path):
        return {}
    runs = {}
    with open(path, newline="") as f:
        for row in csv.DictReader(f, delimiter="\t"):
            runs.setdefault(row["program"], []).append(
                (float(row["seconds"]), int(row["peak_kb"])))
    return runs


def read_reads(path):
    if not os.path.exists(path):
        return {}
    runs = {}
    with open(path, newline="") as f:
        for row in csv.DictReader(f, delimiter="\t"):
            runs.setdefault((row["program"], row["cpus"]), []).append(
                (float(row["seconds"]), float(row["graph_mb"]), float(row["peak_mb"])))
    return runs


def read_table(runs):
    """Reading planted-1e7 alone: ours and igraph's side by side per set of
    processors, with the targets of the parallel reader."""
    if not runs:
        return ["(not run)"]
    out = ["| processors | ours read + build s, median (min-max) | igraph read + build s, "
           "median (min-max) | ours/igraph (target) | ours graph MB, peak MB of the read "
           "(peak/graph, target <= 1.25) |",
           "|---|---:|---:|---:|---:|"]
    def cell(key):
        if key not in runs:
            return None, "-"
        seconds = [s for s, _, _ in runs[key]]
        m = statistics.median(seconds)
        return m, f"{m:.2f} ({min(seconds):.2f}-{max(seconds):.2f})"
    for cpus in sorted({c for _, c in runs}, key=lambda c: -len(c)):
        ours, ours_text = cell(("ours", cpus))
        theirs, theirs_text = cell(("igraph", cpus))
        limit = 0.5 if "-" in cpus else 1.5
        target = (f"{ratio(ours, theirs):.2f} (<= {limit}: "
                  f"{verdict(ratio(ours, theirs), limit)})" if ours and theirs else "-")
        if "-" in cpus and ours is not None:
            target += f"; {ours:.2f} s (<= 1.0: {verdict(ours, 1.0)})"
        mem = "-"
        if ("ours", cpus) in runs:
            graph = max(g for _, g, _ in runs[("ours", cpus)])
            peak = max(p for _, _, p in runs[("ours", cpus)])
            mem = f"{graph:.0f}, {peak:.0f} ({peak / graph:.2f} {verdict(peak / graph, 1.25)})"
        label = (f"all ({cpus})" if "-" in cpus
                 else f"{len(cpus.split(','))} (taskset -c {cpus})")
        out.append(f"| {label} | {ours_text} | {theirs_text} | {target} | {mem} |")
    return out


def fmt(value, digits=3):
    return "-" if value is None else f"{value:.{digits}f}"


def ratio(a, b):
    return None if a is None or b in (None, 0) else a / b


def per_pass(row, who):
    passes, median = row[f"{who}_passes"], row[f"{who}_median"]
    if not passes or median is None:
        return None
    return median / passes


def verdict(value, limit, strict=False):
    if value is None:
        return "-"
    ok = value < limit if strict else value <= limit
    return "met" if ok else "**not met**"


def time_table(rows):
    out = ["| graph | nodes | edges | passes | ours s/pass | baseline s/pass | "
           "ours/baseline per pass (target <= 1.5) | ns/entry/pass ours, baseline | "
           "ours run s, median (min-max) | igraph run s, median (min-max) | "
           "ours/igraph run (target < 1) |",
           "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"]
    for r in rows:
        entries = 2 * r["edges"]
        ours_pass, base_pass = per_pass(r, "ours"), per_pass(r, "baseline")
        per_entry = "-"
        if ours_pass and base_pass and entries:
            per_entry = f"{ours_pass * 1e9 / entries:.1f}, {base_pass * 1e9 / entries:.1f}"
        pass_ratio = ratio(ours_pass, base_pass)
        run_ratio = ratio(r["ours_median"], r["igraph_median"])

        def run(who):
            if r[f"{who}_median"] is None:
                return "not run"
            return (f"{r[f'{who}_median']:.3f} ({r[f'{who}_min']:.3f}-"
                    f"{r[f'{who}_max']:.3f})")

        out.append(
            f"| {r['graph']} | {int(r['nodes'])} | {int(r['edges'])} | "
            f"{int(r['ours_passes']) if r['ours_passes'] else '-'} | {fmt(ours_pass, 4)} | "
            f"{fmt(base_pass, 4)} | {fmt(pass_ratio, 2)} {verdict(pass_ratio, 1.5)} | "
            f"{per_entry} | {run('ours')} | {run('igraph')} | "
            f"{fmt(run_ratio, 2)} {verdict(run_ratio, 1.0, strict=True)} |")
    return out


def quality_table(rows):
    out = ["| graph | communities ours, igraph | modularity ours, igraph | "
           "peak MB of the run: ours, igraph, baseline | ours = baseline |",
           "|---|---:|---:|---:|:---:|"]
    for r in rows:
        def val(who, key, digits):
            v = r[f"{who}_{key}"]
            return "-" if v is None else (f"{int(v)}" if digits == 0 else f"{v:.{digits}f}")
        out.append(
            f"| {r['graph']} | {val('ours', 'communities', 0)}, {val('igraph', 'communities', 0)} | "
            f"{val('ours', 'modularity', 4)}, {val('igraph', 'modularity', 4)} | "
            f"{val('ours', 'peak_mb', 1)}, {val('igraph', 'peak_mb', 1)}, "
            f"{val('baseline', 'peak_mb', 1)} | {r['identical']} |")
    return out


def e2e_table(runs):
    if not runs:
        return ["(not run)"]
    out = ["| program | runs | wall s, median (min-max) | peak resident MB (max) |",
           "|---|---:|---:|---:|"]
    summary = {}
    for program in ("vemora", "igraph"):
        if program not in runs:
            continue
        seconds = [s for s, _ in runs[program]]
        peak = max(kb for _, kb in runs[program]) / 1024
        summary[program] = (statistics.median(seconds), peak)
        name = ("`vemora communities`" if program == "vemora"
                else "`igraph_communities` (read + label propagation + write)")
        out.append(f"| {name} | {len(seconds)} | {statistics.median(seconds):.2f} "
                   f"({min(seconds):.2f}-{max(seconds):.2f}) | {peak:.0f} |")
    if len(summary) == 2:
        t = summary["vemora"][0] / summary["igraph"][0]
        m = summary["vemora"][1] / summary["igraph"][1]
        out.append("")
        out.append(f"vemora / igraph: time {t:.2f} (target <= 0.7: {verdict(t, 0.7)}), "
                   f"peak memory {m:.2f} (target <= 1: {verdict(m, 1.0)}).")
    return out


def machine(results):
    lines = []
    path = os.path.join(results, "lscpu.txt")
    if os.path.exists(path):
        with open(path) as f:
            info = dict(line.split(":", 1) for line in f if ":" in line)
        for key in ("Model name", "CPU(s)", "Thread(s) per core", "L1d cache", "L2 cache",
                    "L3 cache", "Hypervisor vendor"):
            if key in info:
                lines.append(f"- {key}: {info[key].strip()}")
    try:
        with open("/proc/meminfo") as f:
            total = int(f.readline().split()[1]) / (1024 * 1024)
        lines.append(f"- memory: {total:.0f} GiB")
    except OSError:
        pass
    path = os.path.join(results, "load.txt")
    if os.path.exists(path):
        with open(path) as f:
            lines.append(f"- {f.read().strip()}")
    return lines


def micro(results):
    out = []
    for name in ("graph_walk_bench", "propagation_pass_bench", "graph_build_bench",
                 "mutable_container_bench"):
        path = os.path.join(results, f"{name}.txt")
        if not os.path.exists(path):
            continue
        with open(path) as f:
            body = [line.rstrip() for line in f
                    if line.strip() and not line.startswith(("***", "Running", "Run on",
                                                             "CPU Caches", "  L", "Load"))]
        out += [f"`{name}`:", "", "```", *body, "```", ""]
    return out


def plot(rows, path, results):
    """The planted-partition graphs (one model at three sizes) as lines, the
    other graphs as labelled points."""
    points = sorted((r["edges"], r["graph"], r["ours_median"], r["igraph_median"],
                     r["baseline_median"]) for r in rows)
    planted = [p for p in points if p[1].startswith("planted")]
    others = [p for p in points if not p[1].startswith("planted")]
    files = {}
    for name, subset in (("planted", planted), ("others", others)):
        files[name] = os.path.join(results, f"time-vs-edges-{name}.dat")
        with open(files[name], "w") as f:
            for edges, graph, ours, igraph, base in subset:
                label_y = igraph or ours or base
                f.write(f"{edges:.0f} {ours or 'NaN'} {igraph or 'NaN'} {base or 'NaN'} "
                        f"{label_y or 'NaN'} {graph}\n")
    if shutil.which("gnuplot"):
        lines = [f"'{files['planted']}' using 1:{c} with linespoints lw 2 pt {pt} ps 1.3 "
                 f"lc {lc} title '{t}, planted partition'"
                 for c, pt, lc, t in ((3, 7, 1, "igraph"), (2, 5, 2, "ours (plug-in run())"),
                                      (4, 9, 3, "bare baseline"))]
        dots = [f"'{files['others']}' using 1:{c} with points pt {pt} ps 1.3 lc {lc} "
                f"title '{t}, other graphs'"
                for c, pt, lc, t in ((3, 6, 1, "igraph"), (2, 4, 2, "ours"),
                                     (4, 8, 3, "baseline"))]
        # Names beside the other graphs' points of ours; a name that would
        # print over the one before it (a graph of nearly the same size and
        # time) moves a line up or down.
        names = []
        previous = None
        for edges, graph, ours, igraph, base in others:
            y = ours or base or igraph
            if not y:
                continue
            shift = 0
            if previous and edges < 1.5 * previous[0] and abs(math.log10(y / previous[1])) < 0.15:
                shift = 1 if y >= previous[1] else -1
            previous = (edges, y)
            names.append(f"set label '{graph}' at {edges:.0f},{y} left "
                         f"offset 1.2,{shift} font ',8'")
        script = f"""
set terminal pngcairo size 1000,650 noenhanced
set output '{path}'
set logscale xy
set offsets graph 0.04, graph 0.25, graph 0.1, graph 0.05
{chr(10).join(names)}
set xlabel 'edges'
set ylabel 'label propagation run time, median (s)'
set title 'Run time against edges'
set key top left font ',9'
set grid
plot {", ".join(lines + dots)}
"""
        subprocess.run(["gnuplot"], input=script, text=True, check=True)
        return
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        print("compare_igraph_report: neither gnuplot nor matplotlib: no plot", file=sys.stderr)
        return
    fig, ax = plt.subplots(figsize=(10, 6.5))
    for index, label, marker in ((3, "igraph", "o"), (2, "ours (plug-in run())", "s"),
                                 (4, "bare baseline", "^")):
        xs = [p[0] for p in planted if p[index]]
        ys = [p[index] for p in planted if p[index]]
        line, = ax.plot(xs, ys, marker=marker, label=f"{label}, planted partition")
        xs = [p[0] for p in others if p[index]]
        ys = [p[index] for p in others if p[index]]
        ax.scatter(xs, ys, marker=marker, facecolors="none", edgecolors=line.get_color(),
                   label=f"{label}, other graphs")
    for p in others:
        ax.annotate(p[1], (p[0], p[3] or p[2]), xytext=(6, 0), textcoords="offset points",
                    fontsize=8)
    ax.set_xscale("log")
    ax.set_yscale("log")
    ax.set_xlabel("edges")
    ax.set_ylabel("label propagation run time, median (s)")
    ax.grid(True)
    ax.legend(fontsize=8)
    fig.savefig(path, dpi=100)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--results", required=True)
    parser.add_argument("--doc", required=True)
    parser.add_argument("--plot", required=True)
    args = parser.parse_args()

    rows = read_compare(os.path.join(args.results, "compare.tsv"))
    runs = read_e2e(os.path.join(args.results, "e2e.tsv"))
    reads = read_reads(os.path.join(args.results, "read.tsv"))
    block = [BEGIN, "", "### Machine", "", *machine(args.results), "",
             "### Run time, side by side (compare_igraph)", "", *time_table(rows), "",
             "### Communities, modularity, memory", "", *quality_table(rows), "",
             "### End to end on planted-1e7 (/usr/bin/time -v)", "", *e2e_table(runs), "",
             "### Reading planted-1e7 alone (edgelist_read)", "", *read_table(reads), "",
             "### Microbenchmarks", "", *micro(args.results),
             f"![run time against edges]({os.path.basename(args.plot)})", "", END]

    text = ""
    if os.path.exists(args.doc):
        with open(args.doc) as f:
            text = f.read()
    if BEGIN in text and END in text:
        head, rest = text.split(BEGIN, 1)
        tail = rest.split(END, 1)[1]
        text = head + "\n".join(block) + tail
    else:
        text = text + ("\n" if text else "") + "\n".join(block) + "\n"
    with open(args.doc, "w") as f:
        f.write(text)
    plot(rows, os.path.abspath(args.plot), args.results)


if __name__ == "__main__":
    main()
