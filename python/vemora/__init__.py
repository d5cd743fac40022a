"""Community detection with the Vemora plug-ins, from Python.

    >>> import networkx as nx, vemora
    >>> karate = nx.karate_club_graph()
    >>> membership = vemora.communities(karate, seed=1)
    >>> round(vemora.modularity(karate, membership), 3) > 0.3
    True

A graph may be given as
  - a networkx Graph, DiGraph, MultiGraph or MultiDiGraph (or a subclass):
    the keys of a result are its node objects; nodes and edges are taken in
    the order networkx iterates them;
  - an igraph Graph: keys are the vertex attribute "name" when there is one
    (each name once), else the vertex indices;
  - a pandas DataFrame of edges, one row each, with the columns "source"
    and "target" (as networkx.from_pandas_edgelist takes them; other
    columns through vemora.Graph(frame, source=..., target=...));
  - a numpy array of shape (m, 2) of integer node labels (any integer type:
    the labels come back unchanged), or any iterable of (u, v) or (u, v, w)
    pairs;
  - a path (str, bytes or os.PathLike) of any file the command line reads;
  - a vemora.Graph, made once from any of the above (or by vemora.read())
    and reused without converting again.
Nodes of a DataFrame, an array or pairs are numbered in order of first
appearance (a pair's u before its v), as the command line numbers an edge
list.

With the same node and edge order and the same seed, a result is the
command line's, node for node. Edge direction is ignored by the measures
and by modularity.

Weights: weight=None (the default everywhere) counts every edge 1; a name
takes that edge attribute (a DataFrame column; True means "weight"); an
edge without it weighs 1, with one warning, as the command line's --weights
does. Note that networkx's modularity defaults to weight="weight": give
vemora.modularity(g, m, weight="weight") for its answer on a weighted graph.

Threads: any number of Python threads may call the module at once; runs of
measures take turns on one thread of the module's own (each run uses the
measure's threads), and the GIL is released while a file is read, a graph
converted and a measure runs. Ctrl-C (KeyboardInterrupt) ends a run of
"Parallel Label Propagation" at the end of its current pass, and the module
stays usable; "Label Propagation" runs to its end before the interrupt is
raised.

Errors: vemora.InputError (a ValueError) for a file that cannot be read,
with the command line's "FILE:LINE: ..." text; vemora.AlgorithmError for a
measure that is not loaded, refuses the graph or fails; TypeError and
ValueError naming the argument for bad arguments.
"""

import inspect as _inspect
import numbers as _numbers
import operator as _operator
import os as _os
import sys as _sys
import warnings as _warnings

from . import _vemora

InputError = _vemora.InputError
AlgorithmError = _vemora.AlgorithmError

#: The release of the library, as `vemora --version` gives it.
__version__ = _vemora.version

__all__ = ["Graph", "Result", "InputError", "AlgorithmError", "read", "communities", "community_sets",
           "vertex_clustering", "run", "modularity", "compare", "plugins", "__version__"]

# The measure of communities() and the others unless algorithm= names one;
# "Label Propagation" is the sequential one.
_DEFAULT_MEASURE = "Parallel Label Propagation"

# The largest seed, and the most threads a measure can be asked for (its
# "threads" parameter is an unsigned int, which the measure checks against
# its own limit).
_MAX_UNSIGNED = 4294967295


def _peer(module, name):
    """The class module.name when that module is imported (an object of it
    cannot exist otherwise), else None."""
    loaded = _sys.modules.get(module)
    return getattr(loaded, name, None) if loaded is not None else None


def _is_instance(value, module, name):
    cls = _peer(module, name)
    return cls is not None and isinstance(value, cls)


def _type_name(value):
    return type(value).__name__


class Graph:
    """A graph converted once, for communities(), modularity() and the
    others to reuse without converting again.

    Graph(graph, *, weight=None, source="source", target="target",
    nodetype=None) takes any graph the module accepts (see the module's
    help); weight: the edge attribute (or DataFrame column) holding the
    weights, True for "weight", None for none; source, target: the columns
    of a DataFrame; nodetype: for a path, a callable applied to every node
    name (int, say), as networkx's readers take it.

    nodes: the node keys, in node order (names for a file); edges: (u, v)
    key pairs in edge order; weights: one float per edge, or None;
    directed: whether the input calls the graph directed; node_attributes:
    {attribute: {node: value}} and edge_attributes: {attribute: {edge
    position: value}}, the attributes of a GraphML, GML or GEXF file.

    >>> g = vemora.Graph([("a", "b"), ("b", "c"), ("c", "a"), ("c", "d")])
    >>> g
    <vemora.Graph, undirected, 4 nodes, 4 edges>
    >>> vemora.communities(g, seed=1)
    {'a': 0, 'b': 0, 'c': 0, 'd': 0}
    """

    def __init__(self, graph, *, weight=None, source="source", target="target", nodetype=None):
        weight = _weight_name(weight)
        if isinstance(graph, Graph):
            if nodetype is not None:
                raise ValueError("nodetype applies to paths, not to a vemora.Graph")
            _check_weight(graph, weight)
            self._native, self._keys, self._weight = graph._native, graph._keys, graph._weight
        else:
            self._native, self._keys = _convert(graph, weight, source, target, nodetype)
            self._weight = weight
        self._index = None

    @classmethod
    def _of(cls, native, keys, weight):
        g = cls.__new__(cls)
        g._native, g._keys, g._weight, g._index = native, keys, weight, None
        return g

    def _position(self):
        """{node key: position in node order}."""
        if self._index is None:
            self._index = {k: i for i, k in enumerate(self._keys)}
        return self._index

    @property
    def nodes(self):
        return list(self._keys)

    @property
    def edges(self):
        keys = self._keys
        return [(keys[u], keys[v]) for u, v in self._native.edges().tolist()]

    @property
    def weights(self):
        w = self._native.weights()
        return None if w is None else w.tolist()

    @property
    def directed(self):
        return self._native.directed

    @property
    def node_attributes(self):
        keys = self._keys
        return {a: {keys[i]: v for i, v in values.items()}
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
        attributes.

        >>> vemora.Graph([(1, 2), (2, 3)]).to_networkx().number_of_edges()
        2
        """
        import networkx as nx
        g = nx.MultiDiGraph() if self.directed else nx.MultiGraph()
        g.add_nodes_from(self._keys)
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


def _path(path):
    """The path as the native reader takes it; NUL, which no file name can
    hold, is refused rather than cut at."""
    text = _os.fspath(path)
    if isinstance(text, bytes):
        text = _os.fsdecode(text)
    if "\0" in text:
        raise ValueError("the path %r holds a NUL character, which no file name can hold"
                         % (text,))
    return text


def read(path, *, format="", delimiter="auto", header=None, weights=False, nodetype=None):
    """Reads a graph file as the command line does; a vemora.Graph.

    format: "" (from the name, else the content), or the command line's
    --input-format names; delimiter, header: as --delimiter, --header and
    --no-header; weights: read edge weights, as --weights; nodetype: a
    callable applied to every node name (int, say), so that the keys match
    a graph read with networkx's nodetype=.
    Raises vemora.InputError for a file that cannot be read.

    >>> import tempfile, os
    >>> d = tempfile.mkdtemp(); path = os.path.join(d, "g.edges")
    >>> with open(path, "w") as f:
    ...     _ = f.write("1 2\\n2 3\\n")
    >>> vemora.read(path, nodetype=int).nodes
    [1, 2, 3]
    """
    if not isinstance(format, str):
        raise TypeError("format must be a str, not %s" % _type_name(format))
    if not isinstance(delimiter, str):
        raise TypeError("delimiter must be a str, not %s" % _type_name(delimiter))
    if header is not None and not isinstance(header, bool):
        raise TypeError("header must be True, False or None, not %s" % _type_name(header))
    if not isinstance(weights, bool):
        raise TypeError("weights must be True or False, not %s" % _type_name(weights))
    if not isinstance(path, (str, bytes, _os.PathLike)):
        raise TypeError("path must be a str, bytes or os.PathLike, not %s" % _type_name(path))
    native = _vemora.read(_path(path), format, delimiter, header, weights)
    names = native.names()
    if nodetype is not None:
        names = _typed_names(names, nodetype)
    return Graph._of(native, names, "weight" if weights else None)


def _typed_names(names, nodetype):
    if not callable(nodetype):
        raise TypeError("nodetype must be a callable such as int, not %s" % _type_name(nodetype))
    typed = []
    seen = {}
    for name in names:
        try:
            key = nodetype(name)
        except (TypeError, ValueError) as e:
            raise ValueError("nodetype: the node %r cannot be converted (%s)" % (name, e)) \
                from None
        if key in seen:
            raise ValueError("nodetype: the nodes %r and %r both become %r"
                             % (seen[key], name, key))
        seen[key] = name
        typed.append(key)
    return typed


def _warn(message):
    """A UserWarning pointing at the caller's line outside this package."""
    level, frame = 2, _sys._getframe(1)
    here = _os.path.dirname(__file__)
    while frame is not None and _os.path.dirname(frame.f_code.co_filename) == here:
        level, frame = level + 1, frame.f_back
    _warnings.warn(message, UserWarning, stacklevel=level)


class _MissingWeights:
    """One warning for the edges of a conversion that lack the weight
    attribute: they weigh 1, as the command line's --weights counts them."""

    def __init__(self, weight):
        self.weight = weight
        self.warned = False

    def weight_of(self, value, u, v):
        if value is None:
            if not self.warned:
                self.warned = True
                _warn("weight: the edge (%r, %r) has no attribute %r; edges without it weigh 1 "
                      "(here and on later edges)" % (u, v, self.weight))
            return 1.0
        if isinstance(value, bool) or not isinstance(value, (int, float)) and \
                not hasattr(value, "__float__"):
            raise TypeError("weight: the edge (%r, %r) has the %r %r, not a number"
                            % (u, v, self.weight, value))
        return value


def _weights_array(weights):
    import numpy as np
    return np.asarray(weights, dtype=np.float64)


def _from_networkx(graph, weight):
    nodes = list(graph)
    index = {n: i for i, n in enumerate(nodes)}
    if graph.is_multigraph():
        edge_data = graph.edges(keys=False, data=weight if weight else False)
    else:
        edge_data = graph.edges(data=weight if weight else False)
    sources, targets = [], []
    weights = [] if weight else None
    missing = _MissingWeights(weight)
    for e in edge_data:
        sources.append(index[e[0]])
        targets.append(index[e[1]])
        if weight:
            weights.append(missing.weight_of(e[2], e[0], e[1]))
    native = _vemora.from_indexed_edges(len(nodes), sources, targets,
                                        None if weights is None else _weights_array(weights),
                                        graph.is_directed())
    return native, nodes


def _from_igraph(graph, weight):
    import numpy as np
    n = graph.vcount()
    pairs = np.asarray(graph.get_edgelist(), dtype=np.int64).reshape(-1, 2)
    weights = None
    if weight:
        given = graph.es[weight] if weight in graph.es.attributes() else [None] * graph.ecount()
        missing = _MissingWeights(weight)
        weights = _weights_array([missing.weight_of(w, int(u), int(v))
                                  for w, (u, v) in zip(given, pairs.tolist())])
    if "name" in graph.vs.attributes():
        keys = graph.vs["name"]
        seen = set()
        for name in keys:
            if name in seen:
                raise ValueError("the igraph graph names two vertices %r: the vertex attribute "
                                 "'name' must name each vertex once" % (name,))
            seen.add(name)
    else:
        keys = list(range(n))
    native = _vemora.from_indexed_edges(n, pairs[:, 0], pairs[:, 1], weights,
                                        graph.is_directed())
    return native, keys


def _from_dataframe(frame, weight, source, target):
    import numpy as np
    import pandas as pd
    for role, column in (("source", source), ("target", target)):
        if column not in frame.columns:
            raise ValueError("%s: the DataFrame has no column %r (its columns: %s)"
                             % (role, column, ", ".join(map(repr, frame.columns))))
    if weight and weight not in frame.columns:
        raise ValueError("weight: the DataFrame has no column %r (its columns: %s)"
                         % (weight, ", ".join(map(repr, frame.columns))))
    # Sources and targets interleaved, so that the codes number the nodes in
    # order of first appearance, a row's source before its target.
    ends = np.empty(2 * len(frame), dtype=object if frame[source].dtype == object or
                    frame[target].dtype == object or frame[source].dtype != frame[target].dtype
                    else frame[source].dtype)
    ends[0::2] = frame[source].to_numpy()
    ends[1::2] = frame[target].to_numpy()
    # A missing end (None, NaN) has the code -1.
    codes, labels = pd.factorize(ends)
    if (codes < 0).any():
        row = int(np.flatnonzero(codes < 0)[0]) // 2
        raise ValueError("the DataFrame's row %r has no node in %r or %r"
                         % (frame.index[row], source, target))
    weights = None
    if weight:
        column = frame[weight]
        if not (pd.api.types.is_numeric_dtype(column) and not pd.api.types.is_bool_dtype(column)):
            raise TypeError("weight: the column %r holds %s, not numbers" % (weight, column.dtype))
        weights = column.to_numpy(dtype=np.float64, na_value=np.nan)
        lacking = np.isnan(weights)
        if lacking.any():
            row = int(np.flatnonzero(lacking)[0])
            _warn("weight: the row %r has no %r; edges without a weight weigh 1 (here and on "
                  "later rows)" % (frame.index[row], weight))
            weights = np.where(lacking, 1.0, weights)
    native = _vemora.from_indexed_edges(len(labels), codes[0::2], codes[1::2], weights, False)
    return native, list(labels.tolist() if hasattr(labels, "tolist") else labels)


def _from_pairs(pairs, weight):
    index = {}
    keys, sources, targets, weights = [], [], [], []
    missing = _MissingWeights("w")
    for item in pairs:
        try:
            item = tuple(item)
        except TypeError:
            raise TypeError("graph: an edge must be a (u, v) or (u, v, w) pair, not %s"
                            % _type_name(item)) from None
        if len(item) not in (2, 3):
            raise ValueError("graph: an edge must be (u, v) or (u, v, w), not %r" % (item,))
        for node, ends in ((item[0], sources), (item[1], targets)):
            try:
                i = index.get(node)
            except TypeError:
                raise TypeError("graph: a node must be hashable, not %s" % _type_name(node)) \
                    from None
            if i is None:
                i = index[node] = len(keys)
                keys.append(node)
            ends.append(i)
        if weight:
            if len(item) != 3:
                raise ValueError("weight: weights asked for, and the edge %r has none" % (item,))
            weights.append(missing.weight_of(item[2], item[0], item[1]))
    native = _vemora.from_indexed_edges(len(keys), sources, targets,
                                        _weights_array(weights) if weight else None, False)
    return native, keys


def _from_array(array, weight):
    import numpy as np
    if array.ndim != 2 or array.shape[1] not in (2, 3):
        raise ValueError("graph: an edge array must have the shape (m, 2), or (m, 3) with "
                         "weights, not %r" % (array.shape,))
    if array.shape[1] == 3:
        return _from_pairs(array.tolist(), weight)
    if weight:
        raise ValueError("weight: an (m, 2) edge array has no weights; give (u, v, w) rows")
    if array.dtype.kind not in "iu":
        raise TypeError("graph: an edge array must hold integers, not %s" % (array.dtype,))
    if array.dtype.kind == "u" and array.dtype.itemsize == 8:
        labels, sources, targets = _vemora.index_edge_array_unsigned(array)
    else:
        labels, sources, targets = _vemora.index_edge_array(array.astype(np.int64, copy=False))
    native = _vemora.from_indexed_edges(len(labels), sources, targets, None, False)
    return native, labels.tolist()


def _convert(graph, weight, source="source", target="target", nodetype=None):
    """The native graph and the key of each of its nodes, in node order."""
    is_path = isinstance(graph, (str, bytes, _os.PathLike))
    if nodetype is not None and not is_path:
        raise ValueError("nodetype applies to paths, whose node names are text, not to %s"
                         % _type_name(graph))
    if is_path:
        if weight not in (None, "weight"):
            raise ValueError("weight: a file gives its weights as the attribute 'weight', "
                             "not %r" % (weight,))
        g = read(graph, weights=weight is not None, nodetype=nodetype)
        return g._native, g._keys
    if _is_instance(graph, "networkx", "Graph"):
        return _from_networkx(graph, weight)
    if _is_instance(graph, "igraph", "Graph"):
        return _from_igraph(graph, weight)
    if _is_instance(graph, "pandas", "DataFrame"):
        return _from_dataframe(graph, weight, source, target)
    if _is_instance(graph, "numpy", "ndarray"):
        return _from_array(graph, weight)
    if isinstance(graph, (dict, set, frozenset)) or not hasattr(graph, "__iter__"):
        raise TypeError("graph must be a networkx or igraph graph, a pandas DataFrame of edges, "
                        "an (m, 2) array, an iterable of (u, v) or (u, v, w) pairs, a path or a "
                        "vemora.Graph, not %s" % _type_name(graph))
    return _from_pairs(graph, weight)


def _weight_name(weight):
    """The edge attribute to take weights from: weight itself when it is a
    str, "weight" for True; None for no weights."""
    if weight is None or weight is False:
        return None
    if weight is True:
        return "weight"
    if isinstance(weight, str):
        return weight
    raise TypeError("weight must be None, True or an edge attribute name (str), not %s"
                    % _type_name(weight))


def _check_weight(graph, weight):
    if weight is not None and weight != graph._weight:
        if graph._weight is None:
            raise ValueError("weight: this vemora.Graph was made without weights; make it with "
                             "vemora.Graph(..., weight=%r) (vemora.read(..., weights=True) for "
                             "a file)" % (weight,))
        raise ValueError("weight: this vemora.Graph holds the weights %r, not %r"
                         % (graph._weight, weight))


def _graph(graph, weight, nodetype=None):
    """graph as a vemora.Graph, converted unless it is one already."""
    if isinstance(graph, Graph) and nodetype is None:
        _check_weight(graph, weight)
        return graph
    return Graph(graph, weight=weight, nodetype=nodetype)


def _seed(seed):
    """The seed as the native run takes it: None, or a whole number 0..2**32-1."""
    if seed is None:
        return None
    if isinstance(seed, bool):
        raise TypeError("seed must be an integer or None, not a bool")
    try:
        value = _operator.index(seed)
    except TypeError:
        raise TypeError("seed must be an integer or None, not %s" % _type_name(seed)) from None
    if not 0 <= value <= _MAX_UNSIGNED:
        raise ValueError("seed must be between 0 and 4294967295, not %d" % value)
    return value


def _threads(threads):
    if isinstance(threads, bool):
        raise TypeError("threads must be a whole number (0 for all cores), not a bool")
    try:
        value = _operator.index(threads)
    except TypeError:
        raise TypeError("threads must be a whole number (0 for all cores), not %s"
                        % _type_name(threads)) from None
    if value < 0:
        raise ValueError("threads must be 0 (all cores) or more, not %d" % value)
    # Up to what the parameter's type holds, the measure checks the count
    # against its own limit and states it (a ValueError).
    if value > _MAX_UNSIGNED:
        raise ValueError("threads is %d, more than a measure can be asked for" % value)
    return value


class Result(dict):
    """A dict from node to the measure's value, with what the run reported:
    seed (the seed used, to repeat it), passes and converged (for a measure
    that reports them, such as "Parallel Label Propagation": the number of
    passes and whether every label was dominant at the end; else None);
    after communities(runs=K), stability, runs_nmi and consensus_nmi."""

    def __init__(self, items, seed, reported):
        super().__init__(items)
        self.seed = seed
        self.passes = reported.get("passes")
        self.converged = reported.get("converged")
        self.stability = None
        self.runs_nmi = None
        self.consensus_nmi = None


def run(algorithm, graph, *, seed=None, weight=None, nodetype=None, **parameters):
    """Runs any measure on the graph; a vemora.Result, a dict from node to
    its value (float) with the run's seed (and passes, converged).

    seed: the random sequence's seed (0..4294967295), None to draw one;
    weight: the edge attribute holding weights (True for "weight"), handed to
    the measure's "weight" parameter; other keyword arguments are the
    measure's own parameters (vemora.plugins() lists them); nodetype: for a
    path, as for read().

    >>> vemora.run("Label Propagation", [(1, 2), (3, 4)], seed=1)
    {1: 0.0, 2: 0.0, 3: 1.0, 4: 1.0}
    """
    g, values, used, reported = _run(algorithm, graph, seed, weight, nodetype, parameters)
    return Result(zip(g._keys, values.tolist()), used, reported)


def _run(algorithm, graph, seed, weight, nodetype, parameters, native_run=_vemora.run):
    if not isinstance(algorithm, str):
        raise TypeError("algorithm must be the name of a measure (str), not %s"
                        % _type_name(algorithm))
    seed = _seed(seed)
    weight = _weight_name(weight)
    if "threads" in parameters:
        parameters["threads"] = _threads(parameters["threads"])
    g = _graph(graph, weight, nodetype)
    _start_parameters(g, parameters)
    if weight is not None:
        parameters["weight"] = True
    try:
        values, used, reported = native_run(algorithm, g._native, seed, parameters)
    except AlgorithmError as error:
        # A value that is no community number, at the node of that position.
        index = getattr(error, "node_index", None)
        if index is None:
            raise
        raise AlgorithmError("'%s' gave node %r the value %r, not a community number"
                             % (algorithm, g._keys[index], error.value)) from None
    return g, values, used, reported


def _community_numbers(algorithm, graph, seed, threads, weight, nodetype=None, parameters=None,
                       report=None):
    """The graph and its community numbers in node order (a list of int);
    report, a dict, receives the seed used and what the measure reported."""
    parameters = dict(parameters or {})
    if threads is not None:
        parameters["threads"] = _threads(threads)
    g, numbers, used, reported = _run(algorithm, graph, seed, weight, nodetype, parameters,
                                      _vemora.communities)
    if report is not None:
        report.update(reported, seed=used)
    return g, numbers.tolist()


# The directions of mode=; "all" is the measures' default and ignores edge
# direction.
_MODES = ("all", "out", "in")


def _start_parameters(g, parameters):
    """initial=, fixed= and mode= among a run's parameters, replaced by what
    the native run takes: the labels and fixed flags in node order, and mode
    only for a directed graph (an undirected one ignores it with a warning,
    as the command line does)."""
    initial = parameters.pop("initial", None)
    fixed = parameters.pop("fixed", None)
    mode = parameters.pop("mode", None)
    if initial is None and fixed not in (None, False):
        raise ValueError("fixed needs initial: fixed nodes keep their initial label")
    if mode is not None:
        if not isinstance(mode, str):
            raise TypeError("mode must be 'all', 'out' or 'in', not %s" % _type_name(mode))
        if mode not in _MODES:
            raise ValueError("mode must be 'all', 'out' or 'in', not %r" % (mode,))
        if mode != "all":
            if g.directed:
                parameters["mode"] = mode
            else:
                _warn("the graph is undirected; mode=%r is ignored" % (mode,))
    if initial is not None:
        parameters["initial"], chosen = _starting_labels(g, initial, fixed)
        if chosen is not None:
            parameters["fixed"] = chosen


def _unlabelled(label):
    """Whether a starting label leaves its node unlabelled: None, NaN or a
    negative number (igraph's initial marks unlabelled nodes so)."""
    if label is None:
        return True
    if isinstance(label, bool) or not isinstance(label, _numbers.Real):
        return False
    return label != label or label < 0


def _starting_labels(g, initial, fixed):
    """initial= and fixed= as the native run takes them: one label per node
    in node order (-1: unlabelled), labels numbered by first appearance, and
    one bool per node."""
    keys = g._keys
    if _is_instance(initial, "pandas", "Series"):
        initial = dict(zip(initial.index, initial.tolist()))
    if isinstance(initial, dict):
        index = g._position()
        stranger = next((n for n in initial if n not in index), None)
        if stranger is not None:
            raise ValueError("initial labels node %r, which the graph does not have" % (stranger,))
        given = [initial.get(k) for k in keys]
    elif isinstance(initial, (list, tuple, range)) or \
            (_is_instance(initial, "numpy", "ndarray") and initial.ndim == 1):
        given = _as_list(initial)
        if len(given) != len(keys):
            raise ValueError("initial must hold one label per node (%d), not %d"
                             % (len(keys), len(given)))
    else:
        raise TypeError("initial must be a dict from node to label or a sequence of one label "
                        "per node in node order (a list, tuple or one-dimensional numpy array), "
                        "not %s" % _type_name(initial))
    numbers, labels = {}, []
    for label in given:
        if _unlabelled(label):
            labels.append(-1)
            continue
        try:
            labels.append(numbers.setdefault(label, len(numbers)))
        except TypeError:
            raise TypeError("initial: a label must be a hashable value (a number or a str), "
                            "not %s" % _type_name(label)) from None
    if fixed is None or fixed is False:
        return labels, None
    if fixed is True:
        chosen = [label >= 0 for label in labels]
    else:
        if isinstance(fixed, (str, bytes)) or not hasattr(fixed, "__iter__"):
            raise TypeError("fixed must be True, False, None or a set of nodes, not %s"
                            % _type_name(fixed))
        try:
            wanted = set(fixed)
        except TypeError:
            bad = next(n for n in fixed if not _hashable(n))
            raise TypeError("fixed: a node must be hashable, not %s" % _type_name(bad)) \
                from None
        index = g._position()
        stranger = next((n for n in wanted if n not in index), None)
        if stranger is not None:
            raise ValueError("fixed names node %r, which the graph does not have" % (stranger,))
        chosen = [k in wanted for k in keys]
        loose = next((k for k, f, label in zip(keys, chosen, labels) if f and label < 0), None)
        if loose is not None:
            raise ValueError("node %r is fixed but has no initial label" % (loose,))
    return labels, chosen


def communities(graph, *, seed=None, algorithm=_DEFAULT_MEASURE, threads=None, weight=None,
                nodetype=None, max_passes=None, variant=None, initial=None, fixed=None,
                mode=None, runs=None):
    """The communities of the graph: a vemora.Result, a dict from node to
    community number with the run's seed, passes and converged.

    Numbers are labels without meaning beyond equality.
    seed (int, default None: drawn, and given as the result's seed): the
      random sequence's seed, 0 to 4294967295;
    algorithm (str, default "Parallel Label Propagation"): any measure that
      gives whole numbers ("Label Propagation" is the sequential one);
    threads (int, default None: all cores): the thread count of a measure
      that has a "threads" parameter (0 for all cores; the measure states
      its limit);
    weight (str or True, default None: every edge 1): the edge attribute
      (or DataFrame column) holding the weights, True for "weight";
    nodetype (callable, default None): for a path, applied to every node
      name, as for read();
    max_passes (int, default None: no cap): the passes end after this many
      at the latest; the result's converged says whether every label was
      dominant at the end;
    variant (str, default "dominance"): "retention" keeps a node's label
      while it is among its most frequent neighbour labels;
    initial (dict, sequence or None, default None): labels to start from,
      as igraph's initial: {node: label} (or a pandas Series) for some
      nodes, or one label per node in node order (a list, tuple or numpy
      array); None, NaN or a negative number leaves a node unlabelled;
      labels are any hashable values, equal ones shared; an unlabelled
      node takes labels only from labelled neighbours, one no label
      reaches ends alone;
    fixed (bool, set of nodes or None, default None): the nodes that keep
      their initial label (True: every labelled one); fixed nodes with
      different labels end apart, with equal labels together where
      connected through nodes of that label;
    mode (str, default "all"): for a directed graph, "out" counts the labels
      of a node's predecessors (labels travel along the edges), "in" of its
      successors; an undirected graph ignores it with a warning.
    runs (int, default None: one run): run the measure this many times
      (seeds derived from seed) and give their consensus; the result then
      has stability ({node: the share of runs in which the node was with
      the majority of its community; for a node alone in the consensus,
      the share of runs that left it alone}), runs_nmi (the mean NMI over pairs of
      runs) and consensus_nmi (of each run to the consensus), and passes and
      converged are None.

    >>> vemora.communities([(1, 2), (2, 3), (3, 1), (4, 5)], seed=1)
    {1: 0, 2: 0, 3: 0, 4: 1, 5: 1}
    """
    parameters = {name: value for name, value in (
        ("max_passes", max_passes), ("variant", variant), ("initial", initial),
        ("fixed", fixed), ("mode", mode)) if value is not None}
    if runs is not None and _runs(runs) != 1:
        return _consensus(algorithm, graph, seed, threads, weight, nodetype, parameters, runs)
    report = {}
    g, numbers = _community_numbers(algorithm, graph, seed, threads, weight, nodetype,
                                    parameters, report)
    return Result(zip(g._keys, numbers), report.pop("seed"), report)


def _runs(runs):
    if isinstance(runs, bool):
        raise TypeError("runs must be a whole number, not a bool")
    try:
        value = _operator.index(runs)
    except TypeError:
        raise TypeError("runs must be a whole number, not %s" % _type_name(runs)) from None
    if not 1 <= value <= 1000:
        raise ValueError("runs must be from 1 to 1000, not %d" % value)
    return value


def _consensus(algorithm, graph, seed, threads, weight, nodetype, parameters, runs):
    if not isinstance(algorithm, str):
        raise TypeError("algorithm must be the name of a measure (str), not %s"
                        % _type_name(algorithm))
    weight = _weight_name(weight)
    g = _graph(graph, weight, nodetype)
    parameters = dict(parameters)
    _start_parameters(g, parameters)
    if threads is not None:
        parameters["threads"] = _threads(threads)
    if weight is not None:
        parameters["weight"] = True
    numbers, stability, used, runs_nmi, consensus_nmi, _ = _vemora.consensus(
        algorithm, g._native, _seed(seed), parameters, _runs(runs))
    result = Result(zip(g._keys, (int(x) for x in numbers.tolist())), used, {})
    result.stability = dict(zip(g._keys, stability.tolist()))
    result.runs_nmi = runs_nmi
    result.consensus_nmi = consensus_nmi
    return result


def _community_keywords(function, keywords):
    """Refuses a keyword communities() does not take, under the caller's name."""
    unknown = next((k for k in keywords if k not in _COMMUNITY_KEYWORDS), None)
    if unknown is not None:
        raise TypeError("%s() got an unexpected keyword argument %r (it takes those of "
                        "communities(): %s)" % (function, unknown, ", ".join(_COMMUNITY_KEYWORDS)))


def community_sets(graph, **keywords):
    """The communities as networkx gives them (louvain_communities,
    label_propagation_communities): a list of sets of nodes, the largest
    first (equal sizes in the order of their first node). Keywords as for
    communities() (seed, algorithm, threads, weight, nodetype, max_passes,
    variant, initial, fixed, mode, runs); communities() gives the stability
    of runs=.

    >>> vemora.community_sets([(1, 2), (2, 3), (3, 1), (4, 5)], seed=1)
    [{1, 2, 3}, {4, 5}]
    """
    _community_keywords("community_sets", keywords)
    sets = {}
    for key, number in communities(graph, **keywords).items():
        sets.setdefault(number, set()).add(key)
    return sorted(sets.values(), key=len, reverse=True)


def vertex_clustering(graph, **keywords):
    """The communities of an igraph graph as igraph gives them
    (community_label_propagation): an igraph.VertexClustering on that graph,
    whose modularity counts the same weights. Keywords as for communities()
    (seed, algorithm, threads, weight, max_passes, variant, initial, fixed,
    mode, runs); communities() gives the stability of runs=.

    >>> import igraph
    >>> c = vemora.vertex_clustering(igraph.Graph([(0, 1), (1, 2), (2, 0), (3, 4)]), seed=1)
    >>> c.membership
    [0, 0, 0, 1, 1]
    """
    _community_keywords("vertex_clustering", keywords)
    ig = _sys.modules.get("igraph")
    if ig is None or not isinstance(graph, ig.Graph):
        raise TypeError("graph must be an igraph Graph for vertex_clustering, not %s "
                        "(communities() and community_sets() take any graph)"
                        % _type_name(graph))
    membership = list(communities(graph, **keywords).values())
    weight = _weight_name(keywords.get("weight"))
    params = {"weights": weight} if weight is not None and weight in graph.es.attributes() \
        else None
    return ig.VertexClustering(graph, membership, modularity_params=params)


# The keywords of communities(), which community_sets() and
# vertex_clustering() take too.
_COMMUNITY_KEYWORDS = tuple(name for name, p in _inspect.signature(communities).parameters.items()
                            if p.kind is p.KEYWORD_ONLY)


# ---- partitions given in the peers' forms ------------------------------------

def _is_set_list(value):
    return isinstance(value, (list, tuple)) and len(value) > 0 and \
        all(isinstance(s, (set, frozenset)) for s in value)


def _partition(value, argument):
    """A partition in any accepted form as (keys, labels): keys None for a
    membership sequence (position = node), else the nodes; labels any
    hashable values, compared as Python compares them (exactly: integers
    are never taken through floats)."""
    if isinstance(value, dict):
        return list(value.keys()), list(value.values())
    if _is_instance(value, "igraph", "VertexClustering"):
        return None, list(value.membership)
    if _is_set_list(value):
        keys, labels, where = [], [], {}
        for number, members in enumerate(value):
            for node in members:
                if node in where:
                    raise ValueError("%s: the node %r is in two communities (%d and %d)"
                                     % (argument, node, where[node], number))
                where[node] = number
                keys.append(node)
                labels.append(number)
        return keys, labels
    if _is_instance(value, "numpy", "ndarray"):
        if value.ndim != 1:
            raise ValueError("%s: a membership array must be one-dimensional, not of shape %r"
                             % (argument, value.shape))
        return None, value
    if _is_instance(value, "pandas", "Series"):
        return list(value.index), value.to_numpy()
    if isinstance(value, (list, tuple, range)):
        return None, value
    raise TypeError("%s must be a dict from node to community, a membership sequence "
                    "(community of node 0, 1, ...), a list of sets of nodes or an igraph "
                    "VertexClustering, not %s" % (argument, _type_name(value)))


def _codes(labels, argument):
    """Dense community codes 0..k-1 (numpy uint32) for labels, equal codes
    exactly for equal labels."""
    import numpy as np
    if isinstance(labels, np.ndarray) and labels.dtype.kind in "iub":
        _, inverse = np.unique(labels, return_inverse=True)
        return inverse.astype(np.uint32).reshape(-1)
    if isinstance(labels, np.ndarray):
        labels = labels.tolist()
    numbers = {}
    try:
        return np.fromiter((numbers.setdefault(v, len(numbers)) for v in labels),
                           dtype=np.uint32, count=len(labels))
    except TypeError:
        bad = next(v for v in labels if not _hashable(v))
        raise TypeError("%s: a community must be a hashable value (a number or a str), not %s"
                        % (argument, _type_name(bad))) from None


def _hashable(value):
    try:
        hash(value)
        return True
    except TypeError:
        return False


def _membership_codes(g, membership, argument="membership"):
    """The community codes of the graph's nodes, in node order."""
    keys, labels = _partition(membership, argument)
    n = g.number_of_nodes()
    if keys is None:
        if len(labels) != n:
            raise ValueError("%s: a membership sequence must hold one community per node (%d), "
                             "not %d" % (argument, n, len(labels)))
        return _codes(labels, argument)
    given = {}
    for k, label in zip(keys, labels):
        given[k] = label
    ordered = []
    for k in g._keys:
        if k not in given:
            raise ValueError("%s has no community for node %r" % (argument, k))
        ordered.append(given[k])
    if len(given) != n:
        position = g._position()
        extra = next(k for k in given if k not in position)
        raise ValueError("%s names the node %r, which the graph does not have" % (argument, extra))
    return _codes(ordered, argument)


def modularity(graph, membership, *, weight=None):
    """Newman's modularity of a partition, as the command line's summary
    computes it (edges undirected, parallel edges counted; each edge counts
    1, or its weight with weight=); None for a graph without edges (or whose
    weights are all 0).

    membership: a dict from node to community, a membership sequence (list,
    tuple or numpy array: the community of each node in node order, as
    igraph gives it), a list of sets of nodes (networkx's form) or an
    igraph VertexClustering; communities may be any hashable values.
    weight: None counts every edge 1 (the default here; networkx's
    modularity defaults to weight="weight"), a name (or True for "weight")
    takes that edge attribute, an edge without it weighing 1, as networkx
    counts it. A directed graph is taken as undirected (networkx's
    modularity uses the directed formula for one).

    >>> import networkx as nx
    >>> g = nx.Graph([(0, 1, {"weight": 3}), (1, 2, {"weight": 1})])
    >>> vemora.modularity(g, [{0, 1}, {2}], weight="weight")
    -0.03125
    """
    weight = _weight_name(weight)
    g = _graph(graph, weight)
    codes = _membership_codes(g, membership)
    return _vemora.modularity(g._native, codes, weight is not None)


def compare(a, b):
    """Compares two partitions of the same nodes, as `vemora compare` does:
    a dict with "nmi" (arithmetic normalisation), "vi" (variation of
    information, natural logarithm), "rand", "adjusted_rand" and
    "split_join" (the sum of both projection distances), each equal to
    igraph's compare_communities; NaN where a measure is undefined (Rand
    indices of fewer than two nodes, adjusted Rand of two identical trivial
    partitions).

    a and b: each a dict from node to community, a membership sequence
    (list, tuple or numpy array, position = node, as igraph takes it), a
    list of sets of nodes (networkx's form) or an igraph VertexClustering;
    communities may be any hashable values, compared exactly. A node in one
    of them only is a ValueError.

    >>> c = vemora.compare([0, 0, 1], [0, 1, 1])
    >>> round(c["nmi"], 4), round(c["vi"], 4), c["split_join"]
    (0.274, 0.9242, 2.0)
    """
    keys_a, labels_a = _partition(a, "a")
    keys_b, labels_b = _partition(b, "b")
    if keys_a is None and keys_b is None:
        if len(labels_a) != len(labels_b):
            raise ValueError("a and b must hold the same nodes: a has %d, b %d"
                             % (len(labels_a), len(labels_b)))
        return _vemora.compare(_codes(labels_a, "a"), _codes(labels_b, "b"))
    if keys_a is None:
        keys_a = range(len(labels_a))
    if keys_b is None:
        keys_b = range(len(labels_b))
    in_b = dict(zip(keys_b, _as_list(labels_b)))
    in_a = dict(zip(keys_a, _as_list(labels_a)))
    only = next((n for n in in_a if n not in in_b), None)
    if only is None:
        only = next((n for n in in_b if n not in in_a), None)
    if only is not None:
        raise ValueError("node %r is in one partition only" % (only,))
    nodes = list(in_a)
    return _vemora.compare(_codes([in_a[n] for n in nodes], "a"),
                           _codes([in_b[n] for n in nodes], "b"))


def _as_list(labels):
    return labels.tolist() if hasattr(labels, "tolist") else list(labels)


def plugins():
    """Every loaded plug-in: a list of dicts with name, group, category,
    release, vemora_release, date, author, info (plain text) and parameters
    (each with name, type, default, help, mandatory).

    >>> "Label Propagation" in [p["name"] for p in vemora.plugins()]
    True
    """
    return _vemora.plugins()


from .drawing import Picture, draw  # noqa: E402  (drawing uses the helpers above)

__all__ += ["Picture", "draw"]
