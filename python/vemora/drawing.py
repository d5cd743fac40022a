"""Pictures of a graph and its communities, as `vemora draw` makes them."""

import os as _os

from . import _vemora


class Picture:
    """A drawing of a graph: svg holds the SVG text; a notebook shows it.

    >>> import networkx as nx, vemora
    >>> picture = vemora.draw(nx.karate_club_graph(), seed=1)
    >>> picture.svg.startswith("<svg")
    True
    """

    def __init__(self, svg):
        self.svg = svg

    def _repr_svg_(self):
        return self.svg

    def save(self, path):
        """Writes the SVG to path."""
        with open(path, "w", encoding="utf-8") as f:
            f.write('<?xml version="1.0" encoding="UTF-8"?>\n' + self.svg)

    def __repr__(self):
        return "<vemora.Picture, %d bytes of SVG>" % len(self.svg)


def draw(graph, path=None, *, communities=None, seed=1, algorithm="Parallel Label Propagation",
         whole=False, labels=None, threads=None, weight=None):
    """Draws the graph with its nodes coloured by community and returns a
    Picture (shown as SVG by a notebook); with path, also writes the picture
    in the format of its extension: .svg, .png, .pdf, or .html for the report
    page, as `vemora draw` does.

    communities: {node: community} for every node (any hashable labels), or
    None to find them with the measure algorithm (seed, threads and weight
    as for vemora.communities()). seed also fixes the layout (1, as for
    `vemora draw`, when None). whole: draw
    every node even of a graph too large to lay out in a few seconds (by
    default such a graph is drawn as its community graph). labels: True to
    write every node's name, False for none, None for graphs of at most 150
    nodes.

    >>> import networkx as nx, vemora
    >>> g = nx.Graph([(0, 1), (1, 2), (3, 4)])
    >>> "<circle" in vemora.draw(g, communities={0: "a", 1: "a", 2: "a", 3: "b", 4: "b"}).svg
    True
    """
    from . import _graph, _membership_codes, _partition, _seed, communities as _communities

    if path is not None:
        if not isinstance(path, (str, _os.PathLike)):
            raise TypeError("path must be a str or os.PathLike, not %s" % type(path).__name__)
        path = _os.fspath(path)
        if "\0" in path:
            raise ValueError("path holds a NUL character")
    if labels not in (None, True, False):
        raise TypeError("labels must be True, False or None, not %r" % (labels,))
    if not isinstance(whole, bool):
        raise TypeError("whole must be True or False, not %r" % (whole,))
    seed = 1 if seed is None else _seed(seed)
    g = _graph(graph, weight)
    if communities is None:
        communities = _communities(g, seed=seed, algorithm=algorithm, threads=threads,
                                   weight=weight)
    codes = [int(c) for c in _membership_codes(g, communities, "communities")]
    # Each community's label as the caller spells it, for the legend.
    keys, given = _partition(communities, "communities")
    if keys is None:
        per_node = list(given)
    else:
        lookup = dict(zip(keys, given))
        per_node = [lookup[k] for k in g._keys]
    names = [None] * (max(codes) + 1 if codes else 0)
    for code, label in zip(codes, per_node):
        if names[code] is None:
            names[code] = str(label)
    mode = 0 if labels is None else 1 if labels else 2
    title = path if path is not None else "graph"
    node_names = [str(k) for k in g._keys]
    return Picture(_vemora.draw(g._native, codes, names, node_names, path or "", seed, whole, mode,
                                title))
