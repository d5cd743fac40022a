"""The cost model of vemora-mpi (docs/DISTRIBUTED.md), as a table of
predicted run times and memory per process for a range of graphs and
machine counts. The constants are arguments so that a measured run can set
them; the defaults are those docs/DISTRIBUTED.md states and why.

    /usr/bin/python3 bench/mpi_model.py [--entry-ns 100] [--threads 32] ...
"""
import argparse
import math


def predict(m, P, a):
    n = m / a.degree * 2
    share = 2 * m / P  # entries per process
    ghosts_per_node = min(a.degree, P - 1)
    # Every pass walks the entries of the nodes it updates and checks: all
    # boundary nodes, nearly all nodes when the numbering has no locality.
    comp = a.passes * a.walks * share / a.threads * a.entry_ns * 1e-9
    first_pass_bytes = 8 * (n / P) * ghosts_per_node
    later_bytes = first_pass_bytes * a.later_share * (a.passes - 1)
    latency = a.passes * (a.classes * a.alpha_us * 1e-6 * (P - 1) + a.alpha_us * 1e-6 * math.log2(P))
    msg = latency + (first_pass_bytes + later_bytes) / (a.link_gbs * 1e9)
    colour = a.walks * share / a.threads * a.entry_ns * 1e-9 + a.colour_rounds * a.alpha_us * 1e-6 * (P - 1)
    file_bytes = a.file_bytes_per_edge * m
    # Read twice; every name occurrence (about 12 bytes) to its shard and
    # back twice, every entry (8 bytes) once.
    read = 2 * file_bytes / min(a.fs_gbs * 1e9, P * a.read_gbs * 1e9) + \
        (2 * 16 + 8) * share / (a.link_gbs * 1e9)
    write = 15 * n / (a.link_gbs * 1e9)
    # 4 bytes per entry, 9 per owned node, 4 per ghost (distinct other ends).
    ghosts = min(n - n / P, share * (P - 1) / P)
    graph_gb = (4 * share + 9 * n / P + 4 * ghosts) / 1e9
    # The read's peak: the part being filled (4 bytes per entry, 12 per
    # owned node with its fill counts), the shard of the names (about 37
    # bytes per name of 7 bytes), one round's block, records and messages
    # (7 times a 4 MiB block) and an MPI process's own 14 MiB. The run's
    # peak: the part with its ghosts, then labels of owned nodes and ghosts
    # (4 bytes each) with 6 more per owned node in the passes, or the
    # numbering's 13 per owned node and 4 per ghost once the labels are let
    # go: about 4 per ghost and 13 per owned node either way.
    base = 14 * 2**20
    read_peak = 4 * share + 12 * n / P + 37 * n / P + 7 * 4 * 2**20 + base
    run_peak = graph_gb * 1e9 + 4 * ghosts + 13 * n / P + base
    peak = max(read_peak, run_peak)
    return read, colour + comp + msg, write, graph_gb, peak / 1e9, peak / (share / 2)


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--entry-ns", type=float, default=100, help="ns per entry visited, per thread")
    p.add_argument("--threads", type=int, default=32, help="threads per process (one per machine)")
    p.add_argument("--degree", type=float, default=20, help="mean degree 2m/n")
    p.add_argument("--passes", type=int, default=25)
    p.add_argument("--walks", type=float, default=2, help="walks of the entries per pass")
    p.add_argument("--classes", type=int, default=30)
    p.add_argument("--colour-rounds", type=int, default=40)
    p.add_argument("--alpha-us", type=float, default=2, help="latency per peer of an all-to-all")
    p.add_argument("--link-gbs", type=float, default=10, help="GB/s of a machine's link")
    p.add_argument("--later-share", type=float, default=0.05, help="labels changing in later passes")
    p.add_argument("--file-bytes-per-edge", type=float, default=16)
    p.add_argument("--read-gbs", type=float, default=1, help="GB/s one process reads")
    p.add_argument("--fs-gbs", type=float, default=100, help="GB/s of the shared file system")
    a = p.parse_args()
    print("| edges | machines | read s | run s | write s | graph GB/process | peak GB/process "
          "| peak bytes per edge of a share |")
    print("|---|---|---|---|---|---|---|---|")
    for m in (1e9, 1e10, 1e11):
        for P in (16, 64, 256, 1024):
            read, run, write, graph, peak, per_edge = predict(m, P, a)
            print(f"| 10^{int(math.log10(m))} | {P} | {read:.0f} | {run:.0f} | {write:.0f} "
                  f"| {graph:.2f} | {peak:.2f} | {per_edge:.1f} |")


if __name__ == "__main__":
    main()
