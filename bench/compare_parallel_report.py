#!/usr/bin/env python3
"""Turns the figures of bench/compare_parallel (one TSV line per graph, written
by scripts/bench.sh into parallel.tsv) into the "Parallel Label Propagation"
section of docs/PERFORMANCE.md and its plot.

    compare_parallel_report.py --results DIR --doc FILE --plot FILE.png

Writes the tables between "<!-- parallel:begin -->" and
"<!-- parallel:end -->" of the document (the rest is left as it is) and the
plot of run() time against threads on the largest graph (gnuplot). Standard
library only, besides gnuplot.
"""

import argparse
import csv
import os
import shutil
import subprocess
import sys

BEGIN = "<!-- parallel:begin -->"
END = "<!-- parallel:end -->"


def num(text):
    try:
        return float(text)
    except (TypeError, ValueError):
        return None


def fmt(value, digits=3):
    return "-" if value is None else f"{value:.{digits}f}"


def verdict(ok):
    return "met" if ok else "**not met**"


def tables(rows, load):
    out = [f"Load average before the run: {load}.", ""]
    out.append("#### Quality (mean over seeds 1..N; NMI against the planted truth where there is one)")
    out.append("")
    out.append("| graph | nodes | edges | seeds | modularity parallel (lowest) | modularity igraph (lowest) "
               "| parallel - igraph | modularity Label Propagation | NMI parallel, igraph |")
    out.append("|---|---:|---:|---:|---:|---:|---:|---:|---:|")
    for r in rows:
        q, iq = num(r["ours_q"]), num(r["igraph_q"])
        nmi = "-" if r["ours_nmi"] == "-" else f"{float(r['ours_nmi']):.4f}, {float(r['igraph_nmi']):.4f}"
        diff = None if q is None or iq is None else q - iq
        out.append(f"| {r['graph']} | {r['nodes']} | {r['edges']} | {r['seeds']} | "
                   f"{fmt(q, 4)} ({fmt(num(r['ours_low_q']), 4)}) | {fmt(iq, 4)} "
                   f"({fmt(num(r['igraph_low_q']), 4)}) | {fmt(diff, 4)} | "
                   f"{fmt(num(r['serial_q']), 4)} | {nmi} |")
    out.append("")
    out.append("#### Run time of run() (median; seed 1; the same communities for every thread count)")
    out.append("")
    out.append("| graph | threads: seconds | Label Propagation s | igraph s | speed-up, most vs 1 thread "
               "| Label Propagation / parallel | igraph / parallel | edges/s | peak bytes/edge | same for all |")
    out.append("|---|---|---:|---:|---:|---:|---:|---:|---:|:---:|")
    for r in rows:
        threads = [int(t) for t in r["threads"].split(",")]
        times = [float(t) for t in r["ours_s"].split(",")]
        fastest = times[threads.index(max(threads))]
        one = times[threads.index(min(threads))]
        serial, ig = num(r["serial_s"]), num(r["igraph_s"])
        cells = ", ".join(f"{t}: {s:.4g}" for t, s in zip(threads, times))
        out.append(f"| {r['graph']} | {cells} | {fmt(serial, 4)} | {fmt(ig, 4)} | {one / fastest:.2f} | "
                   f"{fmt(serial / fastest if serial else None, 1)} | "
                   f"{fmt(ig / fastest if ig else None, 1)} | {float(r['edges']) / fastest:.3g} | "
                   f"{r['peak_bytes_per_edge']} | {r['identical']} |")
    out.append("")
    return out


def plot(rows, path):
    big = max(rows, key=lambda r: float(r["edges"]))
    threads = [int(t) for t in big["threads"].split(",")]
    times = [float(t) for t in big["ours_s"].split(",")]
    if not shutil.which("gnuplot"):
        print("compare_parallel_report.py: gnuplot not found, plot not written", file=sys.stderr)
        return
    data = "\n".join(f"{t} {s}" for t, s in zip(threads, times))
    refs = []
    for key, title in (("serial_s", "Label Propagation (1 thread)"), ("igraph_s", "igraph (1 thread)")):
        if num(big[key]):
            refs.append(f"{num(big[key])} title '{title}' with lines dashtype 2")
    script = f"""set terminal pngcairo size 900,560
set output '{path}'
set title 'run() on {big["graph"]} ({big["nodes"]} nodes, {big["edges"]} edges)'
set xlabel 'threads'
set ylabel 'seconds'
set logscale y
set grid
set key top right
plot '-' using 1:2 with linespoints title 'Parallel Label Propagation'{''.join(', ' + r for r in refs)}
{data}
e
"""
    subprocess.run(["gnuplot"], input=script, text=True, check=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--results", required=True)
    parser.add_argument("--doc", required=True)
    parser.add_argument("--plot", required=True)
    a = parser.parse_args()
    with open(os.path.join(a.results, "parallel.tsv"), newline="") as f:
        rows = list(csv.DictReader(f, delimiter="\t"))
    load = "-"
    if os.path.exists(os.path.join(a.results, "load.txt")):
        load = open(os.path.join(a.results, "load.txt")).read().strip().split(": ", 1)[-1]
    with open(a.doc) as f:
        doc = f.read()
    if BEGIN not in doc or END not in doc:
        sys.exit(f"{a.doc}: no {BEGIN} ... {END} section")
    head, rest = doc.split(BEGIN, 1)
    _, tail = rest.split(END, 1)
    body = "\n".join(tables(rows, load))
    with open(a.doc, "w") as f:
        f.write(head + BEGIN + "\n\n" + body + "\n" + END + tail)
    plot(rows, a.plot)


if __name__ == "__main__":
    main()
