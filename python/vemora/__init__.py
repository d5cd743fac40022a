"""Community detection with the Vemora plug-ins, from Python.

    >>> import networkx as nx, vemora
    >>> membership = vemora.communities(nx.karate_club_graph(), seed=1)
    >>> vemora.modularity(nx.karate_club_graph(), membership)

A graph may be given as
  - a networkx Graph, DiGraph, MultiGraph or MultiDiGraph: the keys of a
    result are its node objects; nodes and edges are taken in the order
    networkx iterates them;
  - an igraph Graph: keys are the vertex attribute "name" when there is one,
    else the vertex indices;
  - a numpy array of shape (m, 2) of integer node labels, or any iterable of
    (u, v) or (u, v, w) pairs: nodes are numbered in order of first
    appearance (a pair's u before its v), as the command line numbers an
    edge list;
  - a path (str or os.PathLike) of any file the command line reads;
  - a vemora.Graph returned by vemora.read().

With the same node and edge order and the same seed, a result is the
command line's, node for node. Edge direction is ignored by the measures.

Errors: vemora.InputError (a ValueError) for a file that cannot be read,
with the command line's "FILE:LINE: ..." text; vemora.AlgorithmError for a
measure that is not loaded, refuses the graph or fails; TypeError and
ValueError for bad arguments.
"""

import os as _os
import operator as _operator

from . import _vemora

InputError = _vemora.InputError
AlgorithmError = _vemora.AlgorithmError

__all__ = ["Graph", "InputError", "AlgorithmError", "read", "communities", "run",
           "modularity", "compare", "plugins"]


class Graph:
    """A graph read from a file by vemora.read().

    nodes: the node names, in the file's node order; edges: (u, v) name
    pairs in the file's edge order; weights: one float per edge, or None
    when the graph was read without weights; directed: whether the file
    calls the graph directed; node_attributes: {attribute: {node: value}}
    and edge_attributes: {attribute: {edge position: value}}, the
    attributes of a GraphML, GML or GEXF file with their declared types
    (elements without a value are left out).
    """

    def __init__(self, native):
        self._native = native
        self._nodes = None

    @property
    def nodes(self):
        if self._nodes is None:
            self._nodes = self._native.names()
        return self._nodes

    @property
    def edges(self):
        names = self.nodes
        return [(names[u], names[v]) for u, v in self._native.edges().tolist()]

    @property
    def weights(self):
        w = self._native.weights()
        return None if w is None else w.tolist()

    @property
    def directed(self):
        return self._native.directed

    @property
    def node_attributes(self):
        names = self.nodes
        return {a: {names[i]: v for i, v in values.items()}
                for a, values in self._native.node_attributes().items()}

    @property
    def edge_attributes(self):
        return self._native.edge_attributes()

    def number_of_nodes(self):
        return self._native.node_count

    def number_of_edges(self):
        return self._native.edge_count

    def to_networkx(self):
        """A networkx MultiGraph (MultiDiGraph when directed) with the same
        nodes and edges in the same order; weights, when read, as the edge
        attribute "weight"; the file's attributes as node and edge
        attributes."""
        import networkx as nx
        g = nx.MultiDiGraph() if self.directed else nx.MultiGraph()
        g.add_nodes_from(self.nodes)
        for attribute, values in self.node_attributes.items():
            nx.set_node_attributes(g, values, attribute)
        data = [{} for _ in range(self.number_of_edges())]
        for attribute, values in self.edge_attributes.items():
            for k, v in values.items():
                data[k][attribute] = v
        weights = self.weights
        if weights is not None:
            for d, w in zip(data, weights):
                d["weight"] = w
        g.add_edges_from((u, v, d) for (u, v), d in zip(self.edges, data))
        return g

    def __repr__(self):
        kind = "directed" if self.directed else "undirected"
        return "<vemora.Graph, %s, %d nodes, %d edges>" % (
            kind, self.number_of_nodes(), self.number_of_edges())


def read(path, *, format="", delimiter="auto", header=None, weights=False):
    """Reads a graph file as the command line does.

    format: "" (from the name, else the content), or the command line's
    --input-format names; delimiter, header: as --delimiter, --header and
    --no-header; weights: read edge weights, as --weights.
    Raises vemora.InputError for a file that cannot be read.
    """
    return Graph(_vemora.read(_os.fspath(path), format, delimiter, header, bool(weights)))


def _is_networkx(graph):
    return type(graph).__module__.startswith("networkx")


def _is_igraph(graph):
    return type(graph).__module__.startswith("igraph")


def _from_networkx(graph, weight):
    nodes = list(graph)
    index = {n: i for i, n in enumerate(nodes)}
    if graph.is_multigraph():
        edge_data = graph.edges(keys=False, data=weight if weight else False)
    else:
        edge_data = graph.edges(data=weight if weight else False)
    sources, targets, weights = [], [], [] if weight else None
    for e in edge_data:
        sources.append(index[e[0]])
        targets.append(index[e[1]])
        if weight:
            w = e[2]
            if w is None:
                raise ValueError("edge (%r, %r) has no attribute %r" % (e[0], e[1], weight))
            weights.append(w)
    native = _vemora.from_indexed_edges(len(nodes), sources, targets, weights,
                                        graph.is_directed())
    return native, nodes


def _from_igraph(graph, weight):
    import numpy as np
    n = graph.vcount()
    pairs = np.asarray(graph.get_edgelist(), dtype=np.int64).reshape(-1, 2)
    weights = None
    if weight:
        if weight not in graph.es.attributes():
            raise ValueError("the igraph graph has no edge attribute %r" % (weight,))
        weights = graph.es[weight]
    native = _vemora.from_indexed_edges(n, pairs[:, 0], pairs[:, 1], weights,
                                        graph.is_directed())
    keys = graph.vs["name"] if "name" in graph.vs.attributes() else list(range(n))
    return native, keys


def _from_pairs(pairs, weight):
    index = {}
    keys, sources, targets, weights = [], [], [], []
    for item in pairs:
        item = tuple(item)
        if len(item) not in (2, 3):
            raise ValueError("an edge must be (u, v) or (u, v, w), not %r" % (item,))
        for node, ends in ((item[0], sources), (item[1], targets)):
            i = index.get(node)
            if i is None:
                i = index[node] = len(keys)
                keys.append(node)
            ends.append(i)
        if weight:
            if len(item) != 3:
                raise ValueError("weights asked for, and the edge %r has none" % (item,))
            weights.append(item[2])
    native = _vemora.from_indexed_edges(len(keys), sources, targets,
                                        weights if weight else None, False)
    return native, keys


def _from_array(array, weight):
    if weight:
        raise ValueError("an (m, 2) edge array has no weights; give (u, v, w) triples")
    if array.dtype.kind not in "iu":
        raise TypeError("an edge array must hold integers, not %s" % (array.dtype,))
    labels, sources, targets = _vemora.index_edge_array(array)
    native = _vemora.from_indexed_edges(len(labels), sources, targets, None, False)
    return native, labels.tolist()


def _native_graph(graph, weight):
    """The native graph and the key of each of its nodes, in node order."""
    if isinstance(graph, Graph):
        if weight and not graph._native.weighted:
            raise ValueError("the graph was read without weights; read it with weights=True")
        return graph._native, graph.nodes
    if isinstance(graph, (str, bytes, _os.PathLike)):
        g = read(graph, weights=bool(weight))
        return g._native, g.nodes
    if _is_networkx(graph):
        return _from_networkx(graph, weight)
    if _is_igraph(graph):
        return _from_igraph(graph, weight)
    if type(graph).__module__ == "numpy" and hasattr(graph, "ndim"):
        if graph.ndim == 2 and graph.shape[1] == 2:
            return _from_array(graph, weight)
        if graph.ndim != 2 or graph.shape[1] != 3:
            raise ValueError("an edge array must have the shape (m, 2)")
        return _from_pairs(graph.tolist(), weight)
    try:
        pairs = iter(graph)
    except TypeError:
        raise TypeError("a graph must be a networkx or igraph graph, an edge array, an "
                        "iterable of pairs or a path, not %s" % type(graph).__name__) from None
    return _from_pairs(pairs, weight)


def _weight_name(weight, graph):
    """The edge attribute to read weights from: weight itself when it is a
    str, "weight" for True; None for no weights."""
    if weight is None or weight is False:
        return None
    if weight is True:
        return "weight"
    if isinstance(weight, str):
        if isinstance(graph, (str, bytes, _os.PathLike, Graph)) and weight != "weight":
            raise ValueError("files give their weights as the attribute 'weight'")
        return weight
    raise TypeError("weight must be an edge attribute name, True or None")


def _seed(seed):
    """The seed as the native run takes it: None, or a whole number 0..2**32-1."""
    if seed is None:
        return None
    if isinstance(seed, bool):
        raise TypeError("seed must be an integer or None, not a bool")
    try:
        value = _operator.index(seed)
    except TypeError:
        raise TypeError("seed must be an integer or None, not %s" % type(seed).__name__) from None
    if not 0 <= value <= 4294967295:
        raise ValueError("seed must be between 0 and 4294967295, not %d" % value)
    return value


def run(algorithm, graph, *, seed=None, weight=None, **parameters):
    """Runs any measure on the graph; a dict from node to its value (float).

    seed: the random sequence's seed (0..4294967295), None to draw one;
    weight: the edge attribute holding weights (True for "weight"), handed to
    the measure's "weight" parameter; other keyword arguments are the
    measure's own parameters (vemora.plugins() lists them).
    """
    name = _weight_name(weight, graph)
    native, keys = _native_graph(graph, name)
    if name is not None:
        parameters["weight"] = True
    values, _ = _vemora.run(algorithm, native, _seed(seed), parameters)
    return dict(zip(keys, values.tolist()))


def communities(graph, *, seed=None, algorithm="Parallel Label Propagation", threads=None, weight=None):
    """The communities of the graph: a dict from node to community number.

    Numbers are labels without meaning beyond equality. algorithm: any
    measure that gives whole numbers ("Parallel Label Propagation" unless
    named; "Label Propagation" is the sequential one); threads: the thread count of a measure
    that has a "threads" parameter (0 for all cores); weight: as for run().
    """
    parameters = {}
    if threads is not None:
        parameters["threads"] = threads
    values = run(algorithm, graph, seed=seed, weight=weight, **parameters)
    result = {}
    for node, value in values.items():
        if value != value or value != int(value):
            raise AlgorithmError("'%s' gave node %r the value %r, not a community number"
                                 % (algorithm, node, value))
        result[node] = int(value)
    return result


def modularity(graph, membership):
    """Newman's modularity of a partition, as the command line's summary
    computes it (edges undirected and unweighted, parallel edges counted);
    None for a graph without edges. membership maps every node to its
    community."""
    native, keys = _native_graph(graph, None)
    try:
        values = [membership[k] for k in keys]
    except KeyError as missing:
        raise ValueError("the membership has no community for node %r" % (missing.args[0],)) \
            from None
    numbers = {}
    codes = [numbers.setdefault(v, len(numbers)) for v in values]
    return _vemora.modularity(native, codes, False)


def compare(a, b):
    """Compares two partitions of the same nodes, as `vemora compare` does:
    a dict with "nmi" (arithmetic normalisation), "vi" (variation of
    information, natural logarithm), "rand", "adjusted_rand" and
    "split_join" (the sum of both projection distances), each equal to
    igraph's compare_communities; NaN where a measure is undefined (Rand
    indices of fewer than two nodes, adjusted Rand of two identical trivial
    partitions). a and b map every node to its community (any hashable
    value); a node in one of them only is a ValueError."""
    only = next((n for n in a if n not in b), None)
    if only is None:
        only = next((n for n in b if n not in a), None)
    if only is not None or len(a) != len(b):
        raise ValueError("node %r is in one partition only" % (only,))

    def dense(partition):
        numbers = {}
        return [numbers.setdefault(partition[n], len(numbers)) for n in a]

    return _vemora.compare(dense(a), dense(b))


def plugins():
    """Every loaded plug-in: a list of dicts with name, group, category,
    release, vemora_release, date, author, info (plain text) and parameters
    (each with name, type, default, help, mandatory)."""
    return _vemora.plugins()
