"""The module against networkx's and igraph's own answers: partitions in
every form either takes, weighted modularity, results in their forms, the
inputs their users have (pandas DataFrames, networkx subclasses, numpy ids
of every integer type), a graph converted once, errors that name the
argument, and the docstrings' examples."""

import doctest
import inspect
import math
import re
import os
import tempfile
import warnings

import pytest

import vemora

nx = pytest.importorskip("networkx", reason="networkx (python3-networkx) is not installed")
np = pytest.importorskip("numpy", reason="numpy (python3-numpy) is not installed")
ig = pytest.importorskip("igraph", reason="igraph (python3-igraph) is not installed")
pd = pytest.importorskip("pandas", reason="pandas (python3-pandas) is not installed")

METHODS = [("nmi", "nmi"), ("vi", "vi"), ("rand", "rand"), ("adjusted_rand", "adjusted_rand"),
           ("split-join", "split_join")]


def igraph_comparison(a, b):
    """igraph's compare_communities of two membership lists, as our keys."""
    out = {}
    for method, key in METHODS:
        value = ig.compare_communities(a, b, method=method)
        out[key] = sum(value) if isinstance(value, tuple) else value
    return out


def assert_same_comparison(got, expected):
    assert set(got) == set(expected)
    for key, value in expected.items():
        assert got[key] == pytest.approx(value, abs=1e-9), key


def sets_of(membership):
    sets = {}
    for node, c in enumerate(membership):
        sets.setdefault(c, set()).add(node)
    return list(sets.values())


# ---- compare: every form, igraph's answer --------------------------------------

@pytest.mark.parametrize("form", [
    list, tuple,
    lambda m: np.array(m, dtype=np.int64),
    lambda m: np.array(m, dtype=np.uint64) + np.uint64(2**63),
    lambda m: np.array(m, dtype=np.int32),
    lambda m: dict(enumerate(m)),
    lambda m: ["c%d" % c for c in m],
    sets_of,
    lambda m: [frozenset(s) for s in sets_of(m)],
    lambda m: ig.VertexClustering(ig.Graph(len(m)), m),
], ids=["list", "tuple", "int64", "uint64", "int32", "dict", "str-labels", "sets", "frozensets",
        "VertexClustering"])
def test_compare_takes_every_form_and_answers_as_igraph(form):
    rng = np.random.default_rng(3)
    cases = [([0, 0, 1], [0, 1, 1])]
    cases += [(rng.integers(0, k, 40).tolist(), rng.integers(0, j, 40).tolist())
              for k, j in ((3, 4), (1, 5), (40, 40), (2, 2))]
    for a, b in cases:
        expected = igraph_comparison(a, b)
        assert_same_comparison(vemora.compare(form(a), form(b)), expected)
        # Mixed with the plain list form.
        assert_same_comparison(vemora.compare(form(a), list(b)), expected)


def test_compare_of_the_issue_and_labels_compared_exactly():
    got = vemora.compare([0, 0, 1], [0, 1, 1])
    assert got["nmi"] == pytest.approx(0.2740175, abs=1e-6)
    assert got["vi"] == pytest.approx(0.9241962, abs=1e-6)
    assert got["adjusted_rand"] == pytest.approx(-0.5)
    assert got["split_join"] == 2
    # 2**53 and 2**53 + 1 are one float64: two communities all the same.
    big = [2**53, 2**53, 2**53 + 1, 2**53 + 1]
    for form in (list, lambda m: np.array(m, dtype=np.int64), lambda m: dict(enumerate(m))):
        assert vemora.compare(form(big), [0, 0, 1, 1])["nmi"] == pytest.approx(1.0)
        assert vemora.compare(form(big), [0, 0, 0, 0])["nmi"] == pytest.approx(0.0)


def test_compare_refuses_partitions_of_other_nodes():
    with pytest.raises(ValueError, match="a has 3, b 2"):
        vemora.compare([0, 0, 1], [0, 1])
    with pytest.raises(ValueError, match="'x' is in one partition only"):
        vemora.compare({"x": 0, "y": 0}, {"y": 0, "z": 1})
    with pytest.raises(ValueError, match="node 2 is in two communities"):
        vemora.compare([{0, 1, 2}, {2, 3}], [0, 0, 1, 1])
    with pytest.raises(TypeError, match="a must be a dict from node to community"):
        vemora.compare(5, [0])


# ---- modularity: every form, networkx's and igraph's answer ---------------------

def weighted_karate():
    g = nx.karate_club_graph()  # carries "weight" on every edge
    assert all("weight" in d for _, _, d in g.edges(data=True))
    return g


@pytest.mark.filterwarnings("ignore:weight. the edge")  # the random graph has no weights
@pytest.mark.parametrize("make", [weighted_karate, nx.les_miserables_graph,
                                  lambda: nx.gnm_random_graph(200, 800, seed=4)],
                         ids=["karate", "les-miserables", "random"])
def test_modularity_is_networkxs_for_every_weight_choice_and_form(make):
    g = make()
    for u, v, d in g.edges(data=True):
        d["other"] = (hash((u, v)) % 7) + 1.5
    sets = vemora.community_sets(g, seed=3)
    nodes = list(g)
    number = {n: k for k, s in enumerate(sets) for n in s}
    membership = [number[n] for n in nodes]
    forms = [number, membership, tuple(membership), np.array(membership), sets,
             {n: "community %d" % number[n] for n in nodes}]
    for ours, theirs in ((None, None), ("weight", "weight"), (True, "weight"),
                         ("other", "other")):
        expected = nx.community.modularity(g, sets, weight=theirs)
        for form in forms:
            assert vemora.modularity(g, form, weight=ours) == pytest.approx(expected, abs=1e-12)
    # The default counts every edge 1 (networkx's is weight="weight").
    assert vemora.modularity(g, number) == pytest.approx(
        nx.community.modularity(g, sets, weight=None), abs=1e-12)


def test_modularity_is_igraphs_and_labels_are_exact():
    g = ig.Graph.Famous("Zachary")
    g.es["weight"] = [1 + (e.index % 5) for e in g.es]
    membership = vemora.vertex_clustering(g, seed=2).membership
    for weight, weights in ((None, None), ("weight", "weight")):
        expected = g.modularity(membership, weights=weights)
        assert vemora.modularity(g, membership, weight=weight) == pytest.approx(expected)
        assert vemora.modularity(g, ig.VertexClustering(g, membership), weight=weight) == \
            pytest.approx(expected)
    # Labels through float64 would make one community of the two.
    labels = np.array([2**53, 2**53, 2**53 + 1, 2**53 + 1], dtype=np.int64)
    path = [(0, 1), (1, 2), (2, 3)]
    assert vemora.modularity(path, labels) == pytest.approx(
        nx.community.modularity(nx.Graph(path), [{0, 1}, {2, 3}]))
    assert vemora.modularity(path, {0: "a", 1: "a", 2: "b", 3: "b"}) == \
        vemora.modularity(path, labels)


def test_modularity_refuses_memberships_that_do_not_fit():
    g = nx.path_graph(3)
    for membership, kind, text in [
            ({0: 0, 1: 0}, ValueError, "membership has no community for node 2"),
            ({0: 0, 1: 0, 2: 1, 9: 1}, ValueError, "names the node 9, which the graph"),
            ([0, 0], ValueError, r"one community per node \(3\), not 2"),
            ([{0, 1}, {1, 2}], ValueError, "node 1 is in two communities"),
            ([{0, 1}], ValueError, "no community for node 2"),
            (7, TypeError, "membership must be a dict"),
            ([[0], [1], [2]], TypeError, "a community must be a hashable value"),
            (np.zeros((3, 1)), ValueError, "one-dimensional")]:
        with pytest.raises(kind, match=text):
            vemora.modularity(g, membership)
    assert vemora.modularity(nx.empty_graph(2), [0, 1]) is None


# ---- weights ---------------------------------------------------------------------

def test_a_missing_weight_counts_one_with_one_warning():
    g = nx.Graph()
    g.add_edge(0, 1, weight=5.0)
    g.add_edges_from([(1, 2), (2, 0), (2, 3)])
    g.add_edge(3, 4, weight=2.0)
    full = nx.Graph(g)
    for u, v, d in full.edges(data=True):
        d.setdefault("weight", 1.0)
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        got = vemora.communities(g, seed=3, weight="weight")
        q = vemora.modularity(g, got, weight="weight")
    assert {w.filename for w in caught} == {__file__}
    assert [str(w.message) for w in caught] == [
        "weight: the edge (0, 2) has no attribute 'weight'; edges without it weigh 1 "
        "(here and on later edges)"] * 2
    assert got == vemora.communities(full, seed=3, weight="weight")
    assert q == pytest.approx(nx.community.modularity(g, vemora.community_sets(full, seed=3)))
    with pytest.raises(TypeError, match=r"the edge \(0, 1\) has the 'kind' 'heavy', not a number"):
        vemora.communities(nx.Graph([(0, 1, {"kind": "heavy"})]), weight="kind")


# ---- results in the peers' forms ---------------------------------------------------

def test_community_sets_and_vertex_clustering_are_the_communities():
    g = nx.les_miserables_graph()
    by_node = vemora.communities(g, seed=5)
    sets = vemora.community_sets(g, seed=5)
    assert nx.community.is_partition(g, sets)
    assert [len(s) for s in sets] == sorted((len(s) for s in sets), reverse=True)
    assert all(len({by_node[n] for n in s}) == 1 for s in sets)
    assert len(sets) == len(set(by_node.values()))

    h = ig.Graph.Famous("Zachary")
    h.es["weight"] = [1 + (e.index % 3) for e in h.es]
    clustering = vemora.vertex_clustering(h, seed=5, weight="weight")
    assert isinstance(clustering, ig.VertexClustering) and clustering.graph is h
    by_index = vemora.communities(h, seed=5, weight="weight")
    assert clustering.membership == [by_index[i] for i in range(h.vcount())]
    assert clustering.modularity == pytest.approx(
        h.modularity(clustering.membership, weights="weight"))
    with pytest.raises(TypeError, match="must be an igraph Graph for vertex_clustering"):
        vemora.vertex_clustering(g)


def test_nodetype_gives_the_keys_of_networkxs_readers():
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "g.edges")
        with open(path, "w") as f:
            f.write("10 2\n2 7\n7 10\n7 31\n")
        theirs = nx.read_edgelist(path, nodetype=int)
        ours = vemora.communities(vemora.read(path, nodetype=int), seed=1)
        assert set(ours) == set(theirs)
        assert vemora.communities(path, seed=1, nodetype=int) == ours
        assert set().union(*vemora.community_sets(path, seed=1, nodetype=int)) == set(theirs)
        assert vemora.modularity(theirs, ours) == pytest.approx(
            vemora.modularity(vemora.Graph(path, nodetype=int), ours))
        with open(path, "a") as f:
            f.write("07 x\n")
        with pytest.raises(ValueError, match="the nodes '7' and '07' both become 7"):
            vemora.read(path, nodetype=int)
        with open(path, "w") as f:
            f.write("1 x\n")
        with pytest.raises(ValueError, match="nodetype: the node 'x' cannot be converted"):
            vemora.read(path, nodetype=int)
    with pytest.raises(ValueError, match="nodetype applies to paths"):
        vemora.Graph([(1, 2)], nodetype=int)


# ---- inputs people have --------------------------------------------------------------

class TaggedGraph(nx.Graph):
    """A networkx subclass from outside networkx, with tuple nodes."""


def test_networkx_subclasses_and_numpy_ids_of_every_integer_type():
    g = TaggedGraph()
    g.add_edges_from([((0, "a"), (1, "b")), ((1, "b"), (2, "c")), ((3, "d"), (4, "e"))])
    assert set(vemora.communities(g, seed=1)) == set(g.nodes)
    for dtype in (np.int8, np.int16, np.int32, np.int64, np.uint8, np.uint16, np.uint32,
                  np.uint64):
        info = np.iinfo(dtype)
        ids = np.array([[info.max, info.min], [info.min, info.max - 1]], dtype=dtype)
        got = vemora.communities(ids, seed=1)
        assert list(got) == [int(info.max), int(info.min), int(info.max - 1)]
        assert all(type(k) is int for k in got)
    assert list(vemora.communities(np.array([[2**63 + 5, 1]], dtype=np.uint64))) == [2**63 + 5, 1]


def test_igraph_names_must_name_each_vertex_once():
    """Three vertices under two names would give two keys: refused, naming
    the duplicate, wherever an igraph graph is taken."""
    g = ig.Graph([(0, 1), (1, 2)])
    g.vs["name"] = ["a", "a", "b"]
    text = "the igraph graph names two vertices 'a'"
    for call in (lambda: vemora.communities(g), lambda: vemora.community_sets(g),
                 lambda: vemora.vertex_clustering(g), lambda: vemora.Graph(g),
                 lambda: vemora.modularity(g, [0, 0, 1]), lambda: vemora.draw(g)):
        with pytest.raises(ValueError, match=text):
            call()
    g.vs["name"] = [3, "3", 3.5]  # equal neither as Python values nor as keys
    assert list(vemora.communities(g, seed=1)) == [3, "3", 3.5]


def test_a_dataframe_of_edges_is_networkxs_from_pandas_edgelist():
    frame = pd.DataFrame({"source": ["a", "b", "c", "d", "e", "f", "c"],
                          "target": ["b", "c", "a", "e", "f", "d", "d"],
                          "w": [1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 0.01]},
                         index=[10, 11, 12, 13, 14, 15, 16])
    theirs = nx.from_pandas_edgelist(frame, edge_attr="w")
    ours = vemora.communities(frame, seed=2)
    assert list(ours) == ["a", "b", "c", "d", "e", "f"]
    assert vemora.modularity(frame, ours) == pytest.approx(
        nx.community.modularity(theirs, vemora.community_sets(theirs, seed=2), weight=None))
    weighted = vemora.Graph(frame, weight="w")
    assert vemora.modularity(weighted, ours, weight="w") == pytest.approx(
        nx.community.modularity(theirs, vemora.community_sets(frame, seed=2), weight="w"))
    renamed = frame.rename(columns={"source": "from", "target": "to"})
    assert vemora.communities(vemora.Graph(renamed, source="from", target="to"), seed=2) == ours
    with pytest.raises(ValueError, match="source: the DataFrame has no column 'source'"):
        vemora.communities(renamed)
    with pytest.raises(ValueError, match="weight: the DataFrame has no column 'weight'"):
        vemora.communities(frame, weight=True)
    with pytest.raises(TypeError, match="weight: the column 'source' holds object"):
        vemora.Graph(frame, weight="source")
    with pytest.raises(ValueError, match="the DataFrame's row 12 has no node in 'source' or"):
        vemora.communities(frame.assign(source=["a", "b", None, "d", "e", "f", "c"]))
    lacking = frame.assign(w=[1.0, None, 1.0, 1.0, 1.0, 1.0, 1.0])
    with pytest.warns(UserWarning, match="the row 11 has no 'w'; edges without a weight weigh 1"):
        assert vemora.Graph(lacking, weight="w").weights[1] == 1.0
    # Integer columns keep their ids exactly.
    ids = pd.DataFrame({"source": np.array([2**62 + 1, 3], dtype=np.int64),
                        "target": np.array([3, 2**62 + 1], dtype=np.int64)})
    assert list(vemora.communities(ids)) == [2**62 + 1, 3]


def test_a_graph_converted_once_is_reused_without_converting_again(monkeypatch):
    g = vemora.Graph(nx.les_miserables_graph(), weight="weight")
    membership = vemora.communities(g, seed=1)

    def no_conversion(*args, **kwargs):
        raise AssertionError("converted again")

    monkeypatch.setattr(vemora, "_convert", no_conversion)
    assert vemora.communities(g, seed=1) == membership
    assert vemora.communities(g, seed=1, weight="weight") == \
        vemora.communities(vemora.Graph(g), seed=1, weight="weight")
    assert vemora.modularity(g, membership, weight="weight") == pytest.approx(
        nx.community.modularity(nx.les_miserables_graph(),
                                vemora.community_sets(g, seed=1)))
    assert vemora.compare(membership, vemora.communities(g, seed=1))["nmi"] == pytest.approx(1)
    assert len(vemora.community_sets(g, seed=1)) == len(set(membership.values()))
    with pytest.raises(ValueError, match="holds the weights 'weight', not 'other'"):
        vemora.modularity(g, membership, weight="other")


# ---- errors a Python user understands -------------------------------------------------

@pytest.mark.parametrize("call, kind, text", [
    (lambda: vemora.communities(42), TypeError, "graph must be a networkx or igraph graph"),
    (lambda: vemora.communities([(1, 2)], weight=3), TypeError, "weight must be None, True"),
    (lambda: vemora.communities([(1, 2)], threads="two"), TypeError, "threads must be a whole"),
    (lambda: vemora.communities([(1, 2)], threads=-1), ValueError, "threads must be 0"),
    (lambda: vemora.communities([(1, 2)], threads=10**20), ValueError,
     "threads is 100000000000000000000, more than a measure can be asked for"),
    (lambda: vemora.communities([(1, 2)], threads=1025), ValueError,
     'the parameter "threads" is 1025; at most 1024 threads'),
    (lambda: vemora.communities([(1, 2)], algorithm=5), TypeError, "algorithm must be the name"),
    (lambda: vemora.communities([(1, 2)], seed="1"), TypeError, "seed must be an integer"),
    (lambda: vemora.communities("a\0b"), ValueError, "holds a NUL character"),
    (lambda: vemora.communities(b"a\0b"), ValueError, "holds a NUL character"),
    (lambda: vemora.read(3), TypeError, "path must be a str"),
    (lambda: vemora.read("g.edges", weights="yes"), TypeError, "weights must be True or False"),
    (lambda: vemora.read("g.edges", delimiter="pipe"), ValueError, "delimiter must be"),
    (lambda: vemora.modularity([(1, 2)], {1: [0], 2: [1]}), TypeError,
     "a community must be a hashable value"),
    (lambda: vemora.communities([(1, 2, "heavy")], weight=True), TypeError,
     "has the 'w' 'heavy', not a number"),
    (lambda: vemora.communities([(1, [2])]), TypeError, "a node must be hashable"),
    (lambda: vemora.communities([5]), TypeError, "an edge must be a"),
    (lambda: vemora.communities(np.array([[0.5, 1.0]])), TypeError, "must hold integers"),
    (lambda: vemora.communities(np.zeros((2, 4), dtype=int)), ValueError, "shape"),
    (lambda: vemora.run("Parallel Label Propagation", [(1, 2)], threads=2**70), ValueError,
     "threads is 1180591620717411303424, more than a measure can be asked for"),
    (lambda: vemora.run("Parallel Label Propagation", [(1, 2)], threads=1025), ValueError,
     'the parameter "threads" is 1025; at most 1024 threads'),
    (lambda: vemora.communities([(1, 2)], initial=5), TypeError,
     "initial must be a dict from node to label or a sequence"),
    (lambda: vemora.communities([(1, 2)], initial=[[0], [1]]), TypeError,
     "initial: a label must be a hashable value"),
    (lambda: vemora.run("Parallel Label Propagation", [(1, 2)], initial=["a", "b", "c"]),
     ValueError, "initial must hold one label per node (2), not 3"),
    (lambda: vemora.communities([(1, 2)], initial={1: 0}, fixed=5), TypeError,
     "fixed must be True, False, None or a set of nodes, not int"),
    (lambda: vemora.communities([("a", "b")], initial={"a": 0}, fixed="a"), TypeError,
     "fixed must be True, False, None or a set of nodes, not str"),
    (lambda: vemora.communities([(1, 2)], initial={1: 0}, fixed=[[1]]), TypeError,
     "fixed: a node must be hashable"),
    (lambda: vemora.communities([(1, 2)], mode=3), TypeError,
     "mode must be 'all', 'out' or 'in', not int"),
    (lambda: vemora.communities([(1, 2)], mode="both"), ValueError,
     "mode must be 'all', 'out' or 'in', not 'both'"),
    (lambda: vemora.communities([(1, 2)], runs=True), TypeError, "runs must be a whole number"),
    (lambda: vemora.communities([(1, 2)], runs="3"), TypeError, "runs must be a whole number"),
    (lambda: vemora.communities([(1, 2)], runs=10**20), ValueError, "runs must be from 1 to 1000"),
    (lambda: vemora.communities([(1, 2)], max_passes="x"), TypeError,
     "takes a whole number for its parameter 'max_passes'"),
    (lambda: vemora.communities([(1, 2)], max_passes=-1), ValueError,
     "the parameter 'max_passes' must be from 0 to 4294967295"),
    (lambda: vemora.communities([(1, 2)], variant="keep"), ValueError,
     'the parameter "variant" must be "dominance" or "retention"'),
], ids=lambda v: v if isinstance(v, str) else "")
def test_bad_arguments_are_named_without_internals(call, kind, text):
    with pytest.raises(kind) as raised:
        call()
    message = str(raised.value)
    assert text in message
    for internal in ("pybind11", "numpy.ndarray[", "Unable to cast", "PYBIND11", "_vemora"):
        assert internal not in message


def test_version_is_the_programs():
    import subprocess
    done = subprocess.run([os.environ["VEMORA_PROGRAM"], "--version"], capture_output=True,
                          text=True, check=True)
    assert done.stdout.split() == ["vemora", vemora.__version__]


def test_every_docstring_example_runs():
    found = doctest.DocTestFinder().find(vemora, globs={"vemora": vemora})
    examples = [t for t in found if t.examples]
    documented = {t.name.split(".")[-1] for t in examples}
    public = {name for name in vemora.__all__ if inspect.isfunction(getattr(vemora, name)) and
              getattr(vemora, name).__module__ == "vemora"}
    assert public | {"Graph", "to_networkx"} <= documented
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
    for t in examples:
        runner.run(t)
    assert runner.summarize(verbose=False).failed == 0


def test_the_docstring_gives_each_keyword_its_type_default_and_help():
    """communities() documents each of its keywords as "name (type, default
    ...): help", and community_sets() and vertex_clustering() refer to it."""
    doc = vemora.communities.__doc__
    keywords = [name for name, p in inspect.signature(vemora.communities).parameters.items()
                if p.kind is p.KEYWORD_ONLY]
    for name in keywords:
        assert re.search(r"^    %s \([^()]+, default [^()]+\): \S" % name, doc, re.M), name
    for function in (vemora.community_sets, vemora.vertex_clustering):
        assert re.search(r"Keywords as for\s+communities\(\)", function.__doc__)
