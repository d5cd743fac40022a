"""Writes the graphs the vemora-mpi tests compare on, into the directory
given: every kind the parallel measure's tests use, as files vemora reads.
Each graph is fixed by its seed, so a run writes the same bytes."""
import gzip
import os
import random
import sys


def write(path, lines):
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write("".join(lines))


def planted(rnd, nodes, block, inside, between):
    edges = []
    for a in range(nodes):
        for b in range(a + 1, nodes):
            if rnd.random() < (inside if a // block == b // block else between):
                edges.append((a, b))
    rnd.shuffle(edges)
    return edges


def big_planted(rnd, nodes, block, degree_in, degree_out):
    """A planted graph of some thousands of nodes, drawn edge by edge."""
    edges = []
    for a in range(nodes):
        base = a - a % block
        for _ in range(degree_in // 2):
            edges.append((a, base + rnd.randrange(block)))
        for _ in range(degree_out // 2):
            edges.append((a, rnd.randrange(nodes)))
    rnd.shuffle(edges)
    # Names that are not positions: the first appearance decides the order.
    names = list(range(nodes))
    rnd.shuffle(names)
    return [(names[a], names[b]) for a, b in edges]


def main(out):
    os.makedirs(out, exist_ok=True)
    rnd = random.Random(26)

    # Weights, a tenth of them 0, on a planted graph; a header line.
    lines = ["source\ttarget\tweight\n"]
    for a, b in planted(rnd, 200, 25, 0.3, 0.01):
        w = 0.0 if rnd.random() < 0.1 else 0.25 * rnd.randint(1, 12)
        lines.append(f"{a}\t{b}\t{w}\n")
    write(f"{out}/weighted.tsv", lines)

    # Self-loops on every third node of a ring whose edges are doubled or
    # tripled, and random chords; comments and blank lines between.
    lines = ["# loops and multiple edges\n"]
    for a in range(50):
        for _ in range(2 + rnd.randrange(2)):
            lines.append(f"{a} {(a + 1) % 50}\n")
        if a % 3 == 0:
            lines.append(f"{a} {a}\n\n")
    for _ in range(20):
        lines.append(f"{rnd.randrange(50)} {rnd.randrange(50)}\n")
    write(f"{out}/loops-multi.edges", lines)

    # Isolated nodes: only a graph format can declare them.
    lines = ["graph [\n"]
    lines += [f"  node [ id {i} label \"n{i}\" ]\n" for i in range(80)]
    for a, b in planted(rnd, 60, 12, 0.4, 0.02):
        lines.append(f"  edge [ source {a} target {b} ]\n")
    lines.append("]\n")
    write(f"{out}/isolated.gml", lines)

    # Several components: cliques, a star, a path, a cycle, named with
    # quoted CSV fields holding commas and quotes.
    edges = []
    base = 0
    for size in (5, 8, 3, 12):
        edges += [(base + a, base + b) for a in range(size) for b in range(a + 1, size)]
        base += size
    edges += [(base, base + leaf) for leaf in range(1, 40)]
    base += 40
    edges += [(base + a, base + a + 1) for a in range(300)]
    base += 301
    edges += [(base + a, base + (a + 1) % 30) for a in range(30)]
    rnd.shuffle(edges)
    lines = ["from,to\n"]
    for a, b in edges:
        lines.append(f'"n{a}, ""x""",n{b}\n' if a % 7 == 0 else f"n{a},n{b}\n")
    write(f"{out}/components.csv", lines)

    # Some thousands of nodes: enough entries for four threads per process.
    lines = [f"{a} {b}\n" for a, b in big_planted(rnd, 6000, 60, 16, 4)]
    write(f"{out}/planted-6000.edges", lines)

    # A byte-order mark, comments and a blank line before the header, lines
    # ending in CRLF and some in a lone CR: where the ranges start matters.
    text = "\ufeff# written on Windows\r\n\r\nsource target\r\n"
    for i, (a, b) in enumerate(planted(rnd, 150, 30, 0.3, 0.02)):
        text += f"v{a} v{b}" + ("\r" if i % 5 == 0 else "\r\n")
    write(f"{out}/crlf-bom.edges", [text])

    # Fewer lines than processes.
    write(f"{out}/two-lines.edges", ["a b\n", "b c"])

    # The same graph compressed: read by process 0 alone.
    with open(f"{out}/planted-6000.edges.gz", "wb") as f:
        f.write(gzip.compress("".join(lines).encode(), mtime=0))


if __name__ == "__main__":
    main(sys.argv[1])
