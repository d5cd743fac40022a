"""The Python module against the command line: every kind of graph the
module accepts gives the program's answer for the same nodes, edges and
seed; errors are the documented exception kinds; parameters reach the
measures."""

import os
import subprocess
import tempfile

import pytest

import vemora

PROGRAM = os.environ["VEMORA_PROGRAM"]

nx = pytest.importorskip("networkx", reason="networkx (python3-networkx) is not installed")
np = pytest.importorskip("numpy", reason="numpy (python3-numpy) is not installed")


def program(*args, check=True):
    done = subprocess.run([PROGRAM, *args], capture_output=True, text=True)
    if check:
        assert done.returncode == 0, done.stderr
    return done


def program_table(path, *args):
    """The program's communities of a file, as a list in node order."""
    out = program("communities", path, "-q", *args).stdout.splitlines()
    assert out[0] == "node\tcommunity"
    return [(name, int(c)) for name, c in (line.split("\t") for line in out[1:])]


def graphml_file(directory, node_count, edges, directed=False, weights=None):
    """A GraphML file whose nodes are 0..n-1 in that order and whose edges
    come in the order given (with these weights, as the attribute
    "weight"): the program reads exactly that graph."""
    path = os.path.join(directory, "g.graphml")
    with open(path, "w") as f:
        f.write('<?xml version="1.0"?>\n<graphml>\n')
        if weights is not None:
            f.write('<key id="w" for="edge" attr.name="weight" attr.type="double"/>\n')
        f.write('<graph edgedefault="%s">\n' % ("directed" if directed else "undirected"))
        for i in range(node_count):
            f.write('<node id="%d"/>\n' % i)
        for k, (u, v) in enumerate(edges):
            if weights is None:
                f.write('<edge source="%d" target="%d"/>\n' % (u, v))
            else:
                f.write('<edge source="%d" target="%d"><data key="w">%r</data></edge>\n'
                        % (u, v, float(weights[k])))
        f.write("</graph></graphml>\n")
    return path


def expected_for(nodes, edges, seed, directed=False, algorithm="Parallel Label Propagation"):
    """The program's result for these nodes and edges in this order, keyed by
    the node objects."""
    index = {n: i for i, n in enumerate(nodes)}
    with tempfile.TemporaryDirectory() as d:
        path = graphml_file(d, len(nodes), [(index[u], index[v]) for u, v in edges], directed)
        table = program_table(path, "--seed", str(seed), "--algorithm", algorithm)
    assert [name for name, _ in table] == [str(i) for i in range(len(nodes))]
    return {nodes[i]: c for i, (_, c) in enumerate(table)}


def relabelled_karate():
    """Karate with nodes of mixed types, in an order that is not sorted."""
    g = nx.karate_club_graph()
    mapping = {n: ("m%d" % n if n % 3 else n * 10) for n in g}
    h = nx.Graph()
    h.add_nodes_from(reversed([mapping[n] for n in g]))
    h.add_edges_from((mapping[u], mapping[v]) for u, v in g.edges())
    h.add_node("lonely")
    return h


@pytest.mark.parametrize("seed", [1, 7, 123456])
@pytest.mark.parametrize("make", [
    lambda: nx.karate_club_graph(),
    relabelled_karate,
    lambda: nx.les_miserables_graph(),
    lambda: nx.gnm_random_graph(300, 900, seed=5, directed=True),
    lambda: nx.MultiGraph([(0, 1), (1, 0), (1, 2), (2, 2), (2, 3), (3, 0), (0, 1)]),
], ids=["karate", "mixed-labels", "les-miserables", "digraph", "multigraph"])
def test_networkx_graph_gives_the_programs_result(make, seed):
    g = make()
    edges = list(g.edges(keys=False) if g.is_multigraph() else g.edges())
    expected = expected_for(list(g), edges, seed, g.is_directed())
    assert vemora.communities(g, seed=seed) == expected
    assert vemora.communities(vemora.Graph(g), seed=seed) == expected


def test_igraph_graph_keys_are_names_or_indices():
    ig = pytest.importorskip("igraph", reason="igraph (python3-igraph) is not installed")
    g = ig.Graph.Famous("Zachary")
    edges = g.get_edgelist()
    expected = expected_for(list(range(g.vcount())), edges, 3)
    assert vemora.communities(g, seed=3) == expected
    g.vs["name"] = ["v%d" % i for i in range(g.vcount())]
    named = vemora.communities(g, seed=3)
    assert named == {"v%d" % i: c for i, c in expected.items()}


def test_pairs_arrays_and_paths_give_the_programs_result():
    pairs = [(5, 3), (3, 9), (9, 5), (9, 1), (1, 7), (7, 2), (2, 1), (2, 8), (8, 7)]
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "g.edges")
        with open(path, "w") as f:
            f.writelines("%d %d\n" % p for p in pairs)
        expected = {int(name): c for name, c in program_table(path, "--seed", "11")}
        assert vemora.communities(pairs, seed=11) == expected
        assert vemora.communities(iter(pairs), seed=11) == expected
        assert vemora.communities(np.array(pairs, dtype=np.int32), seed=11) == expected
        assert vemora.communities(np.array(pairs, dtype=np.uint64), seed=11) == expected
        assert vemora.communities(vemora.Graph(pairs), seed=11) == expected
        pd = pytest.importorskip("pandas", reason="pandas (python3-pandas) is not installed")
        frame = pd.DataFrame(pairs, columns=["source", "target"])
        assert vemora.communities(frame, seed=11) == expected
        assert vemora.communities(vemora.Graph(frame), seed=11) == expected
        assert vemora.communities(vemora.read(path, nodetype=int), seed=11) == expected
        by_path = vemora.communities(path, seed=11)
        assert by_path == {str(k): v for k, v in expected.items()}
        from pathlib import Path
        assert vemora.communities(Path(path), seed=11) == by_path
        assert vemora.communities(vemora.read(path), seed=11) == by_path


def test_modularity_is_the_summarys():
    path = os.path.join(os.path.dirname(PROGRAM), "..", "..", "examples", "karate.edges")
    path = os.path.normpath(path)
    if not os.path.exists(path):
        path = os.path.join(os.environ["VEMORA_SOURCE_DIR"], "examples", "karate.edges")
    with tempfile.TemporaryDirectory() as d:
        summary = os.path.join(d, "s.json")
        program("communities", path, "--seed", "1", "-q", "--summary-json", summary)
        import json
        with open(summary) as f:
            expected = json.load(f)["modularity"]
    membership = vemora.communities(path, seed=1)
    assert vemora.modularity(path, membership) == pytest.approx(expected, abs=1e-12)
    assert vemora.modularity([(1, 2)], {1: 0, 2: 1}) == pytest.approx(-0.5)
    assert vemora.modularity(nx.empty_graph(3), {0: 0, 1: 0, 2: 0}) is None
    with pytest.raises(ValueError, match="no community for node 2"):
        vemora.modularity([(1, 2)], {1: 0})


def test_read_gives_nodes_edges_and_networkx():
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "g.edges")
        with open(path, "w") as f:
            f.write("# comment\nb a\na c\nc b\nb a\n")
        g = vemora.read(path)
        assert g.nodes == ["b", "a", "c"]
        assert g.edges == [("b", "a"), ("a", "c"), ("c", "b"), ("b", "a")]
        assert g.number_of_nodes() == 3 and g.number_of_edges() == 4
        assert not g.directed and g.weights is None
        h = g.to_networkx()
        assert list(h.nodes) == ["b", "a", "c"] and h.number_of_edges() == 4


def test_errors_are_python_exceptions():
    with tempfile.TemporaryDirectory() as d:
        bad = os.path.join(d, "bad.edges")
        with open(bad, "w") as f:
            f.write("a b\nlonely\n")
        done = program("communities", bad, check=False)
        assert done.returncode == 2
        with pytest.raises(vemora.InputError) as raised:
            vemora.read(bad)
        assert isinstance(raised.value, ValueError)
        assert "vemora: " + str(raised.value) == done.stderr.strip()
        with pytest.raises(vemora.InputError, match="missing"):
            vemora.communities(os.path.join(d, "missing.edges"))
    with pytest.raises(vemora.AlgorithmError, match="no plug-in named 'Nope'"):
        vemora.communities([(1, 2)], algorithm="Nope")
    with pytest.raises(TypeError, match="has no parameter 'threads'"):
        vemora.communities([(1, 2)], algorithm="Label Propagation", threads=2)
    with pytest.raises(TypeError, match="graph must be a networkx or igraph graph"):
        vemora.communities(42)
    with pytest.raises(ValueError, match=r"\(u, v\) or \(u, v, w\)"):
        vemora.communities([(1, 2, 3, 4)])
    with pytest.raises(TypeError, match="must hold integers"):
        vemora.communities(np.array([[0.5, 1.0]]))
    with pytest.raises(ValueError, match="not a finite number >= 0"):
        vemora.communities([(1, 2, -1.0)], weight=True)
    for seed, kind in [(-1, ValueError), (2**32, ValueError), (1.5, TypeError),
                       ("1", TypeError), (True, TypeError)]:
        with pytest.raises(kind, match="seed must be"):
            vemora.communities([(1, 2)], seed=seed)
    assert vemora.communities([(1, 2)], seed=np.uint32(4294967295)) == {1: 0, 2: 0}


@pytest.mark.parametrize("name, content, program_words, python_words", [
    ("g.txt", "graph [\n node [ id 1 ]\n node [ id 2 ]\n edge [ source 1 target 2 ]\n]\n",
     "use --input-format gml", "use format='gml'"),
    ("t.json", '[{"node": "a", "community": 0}]\n',
     "a community table is read with --truth",
     "a community table is read with the command line's --truth"),
])
def test_hints_are_in_each_faces_words(name, content, program_words, python_words):
    """A message that points at a setting names the program's option on the
    command line and the module's argument in Python (or, where the module
    has none, says that the option is the command line's)."""
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, name)
        with open(path, "w") as f:
            f.write(content)
        done = program("communities", path, check=False)
        assert done.returncode == 2 and program_words in done.stderr
        with pytest.raises(vemora.InputError) as raised:
            vemora.read(path)
        assert python_words in str(raised.value)
        assert str(raised.value).replace(python_words, "") == \
            done.stderr.strip()[len("vemora: "):].replace(program_words, "")


def test_plugins_lists_the_measures_and_their_parameters():
    listed = {p["name"]: p for p in vemora.plugins()}
    lp = listed["Label Propagation"]
    assert lp["category"] == "Measure" and lp["group"] == "Clustering"
    assert isinstance(lp["parameters"], list)
    listing = program("plugins").stdout
    for name in listed:
        assert name in listing


PARALLEL = "Parallel Label Propagation"


def test_threads_and_weight_reach_the_parallel_measure():
    if PARALLEL not in {p["name"] for p in vemora.plugins()}:
        pytest.skip("the plug-in '%s' is not built" % PARALLEL)
    g = nx.planted_partition_graph(6, 20, 0.5, 0.02, seed=3)
    one = vemora.communities(g, seed=5, algorithm=PARALLEL, threads=1)
    assert vemora.communities(g, seed=5, algorithm=PARALLEL, threads=4) == one
    assert one == expected_for(list(g), list(g.edges()), 5, algorithm=PARALLEL)
    with pytest.raises(ValueError):
        vemora.communities(g, algorithm=PARALLEL, threads=-1)
    with pytest.raises(TypeError):
        vemora.communities(g, algorithm=PARALLEL, threads="two")
    # Two triangles joined by one edge: heavy weights on that edge and light
    # ones inside pull the two halves together.
    h = nx.Graph()
    h.add_weighted_edges_from([(0, 1, 0.01), (1, 2, 0.01), (2, 0, 0.01), (3, 4, 0.01),
                               (4, 5, 0.01), (5, 3, 0.01), (2, 3, 100.0)])
    plain = vemora.communities(h, seed=1, algorithm=PARALLEL)
    weighted = vemora.communities(h, seed=1, algorithm=PARALLEL, weight="weight")
    assert plain[0] != plain[5]
    assert weighted[2] == weighted[3]


def test_the_pass_cap_and_variant_reach_the_measure_and_the_passes_come_back():
    g = nx.planted_partition_graph(40, 25, 0.3, 0.01, seed=2)
    plain = vemora.communities(g, seed=4)
    assert plain.seed == 4 and plain.converged is True and plain.passes >= 2
    capped = vemora.communities(g, seed=4, max_passes=1)
    assert capped.passes == 1 and capped.converged is False
    kept = vemora.communities(g, seed=4, variant="retention", threads=3)
    assert kept.converged is True
    assert kept == vemora.communities(g, seed=4, variant="retention", threads=1)
    serial = vemora.communities(g, seed=4, algorithm="Label Propagation")
    assert serial.passes is None and serial.converged is None
    with pytest.raises(ValueError, match="variant"):
        vemora.communities(g, variant="keep")
    with pytest.raises(TypeError, match="reports back"):
        vemora.run(PARALLEL, g, passes=3)
    listed = {p["name"]: p for p in vemora.plugins()}[PARALLEL]["parameters"]
    assert {p["name"]: p["direction"] for p in listed}["converged"] == "out"


def test_initial_fixed_and_mode_as_igraph_means_them():
    g = nx.karate_club_graph()
    for seed in (1, 2, 3):
        split = vemora.communities(g, seed=seed, initial={0: "mr hi", 33: "officer"}, fixed=True)
        assert len(set(split.values())) == 2 and split[0] != split[33]
        same = vemora.communities(g, seed=seed, initial={0: "mr hi", 33: "officer"},
                                  fixed={0, 33}, threads=3)
        assert same == split
        membership = [-1] * 34
        membership[0], membership[33] = 5, 9
        assert vemora.communities(g, seed=seed, initial=membership, fixed=True) == split
    chain = nx.DiGraph([("a", "b"), ("b", "c"), ("c", "d")])
    along = vemora.communities(chain, seed=1, initial={"a": 0}, fixed=True, mode="out")
    assert along == {"a": 0, "b": 0, "c": 0, "d": 0}
    against = vemora.communities(chain, seed=1, initial={"a": 0}, fixed=True, mode="in")
    assert against == {"a": 0, "b": 1, "c": 2, "d": 3}
    with pytest.warns(UserWarning, match="undirected"):
        vemora.communities(nx.Graph(chain), seed=1, mode="in")
    with pytest.raises(ValueError, match="no initial label"):
        vemora.communities(chain, initial={"a": 0}, fixed={"b"})
    with pytest.raises(ValueError, match="does not have"):
        vemora.communities(chain, initial={"z": 0})
    with pytest.raises(ValueError, match="fixed needs initial"):
        vemora.communities(chain, fixed=True)


def test_starting_labels_in_every_form_mean_the_same():
    """igraph's membership form (-1: unlabelled) as a list, a numpy array of
    any integer or float type (NaN: unlabelled), a dict and a pandas Series
    give one answer, through communities() and run() alike."""
    g = nx.karate_club_graph()
    membership = [-1] * 34
    membership[0], membership[33] = 5, 9
    expected = vemora.communities(g, seed=2, initial={0: "a", 33: "b"}, fixed=True)
    assert len(set(expected.values())) == 2
    forms = [membership, tuple(membership), np.array(membership, dtype=np.int64),
             np.array(membership, dtype=np.int8), np.array(membership, dtype=np.float64),
             np.where(np.array(membership) < 0, np.nan, membership),
             [None if m < 0 else m for m in membership], {0: 5, 33: 9},
             {n: m for n, m in enumerate(membership)}]
    pd = pytest.importorskip("pandas", reason="pandas (python3-pandas) is not installed")
    forms.append(pd.Series({0: "a", 33: "b", 5: None}))
    for form in forms:
        assert vemora.communities(g, seed=2, initial=form, fixed=True) == expected
        ran = vemora.run(PARALLEL, g, seed=2, initial=form, fixed=True)
        assert ran == {n: float(c) for n, c in expected.items()}
    # Unlabelled everywhere: no label reaches any node, each ends alone.
    alone = vemora.communities(g, seed=2, initial=np.full(34, -1))
    assert sorted(alone.values()) == list(range(34))


def test_the_options_of_communities_reach_community_sets_and_vertex_clustering():
    ig = pytest.importorskip("igraph", reason="igraph (python3-igraph) is not installed")
    g = nx.karate_club_graph()
    h = ig.Graph.Famous("Zachary")
    for options in ({"initial": {0: 0, 33: 1}, "fixed": {0, 33}}, {"max_passes": 1},
                    {"variant": "retention", "threads": 2}, {"runs": 5}):
        by_node = vemora.communities(g, seed=3, **options)
        sets = vemora.community_sets(g, seed=3, **options)
        grouped = {}
        for n, c in by_node.items():
            grouped.setdefault(c, set()).add(n)
        assert sets == sorted(grouped.values(), key=len, reverse=True), options
        clustering = vemora.vertex_clustering(h, seed=3, **options)
        assert clustering.membership == list(vemora.communities(h, seed=3, **options).values())
    chain = nx.DiGraph([("a", "b"), ("b", "c"), ("c", "d")])
    assert vemora.community_sets(chain, seed=1, initial={"a": 0}, fixed=True, mode="out") == \
        [{"a", "b", "c", "d"}]
    with pytest.raises(TypeError, match=r"community_sets\(\) got an unexpected keyword "
                                        r"argument 'sed' \(it takes those of communities"):
        vemora.community_sets(g, sed=1)


def test_runs_give_the_consensus_with_each_nodes_stability():
    g = nx.planted_partition_graph(8, 30, 0.25, 0.01, seed=5)
    result = vemora.communities(g, seed=3, runs=20)
    assert set(result) == set(g) and set(result.stability) == set(g)
    assert all(0 <= s <= 1 for s in result.stability.values())
    assert 0 <= result.runs_nmi <= 1 and 0 <= result.consensus_nmi <= 1
    assert result.passes is None
    assert vemora.communities(g, seed=3, runs=20, threads=1) == result
    with pytest.raises(ValueError, match="runs"):
        vemora.communities(g, runs=0)


def program_answer(directory, nodes, edges, args, directed=False, weights=None):
    """The program's communities of these nodes and edges (keyed by the node
    objects), the stability column when there is one, and its JSON summary."""
    index = {n: i for i, n in enumerate(nodes)}
    path = graphml_file(directory, len(nodes), [(index[u], index[v]) for u, v in edges],
                        directed, weights)
    summary = os.path.join(directory, "summary.json")
    out = program("communities", path, "-o", "-", "--summary-json", summary, *args).stdout
    rows = [line.split("\t") for line in out.splitlines()]
    assert [int(r[0]) for r in rows[1:]] == list(range(len(nodes)))
    communities = {nodes[int(r[0])]: int(r[1]) for r in rows[1:]}
    stability = {nodes[int(r[0])]: float(r[2]) for r in rows[1:]} if len(rows[0]) == 3 else None
    import json
    with open(summary) as f:
        return communities, stability, json.load(f)


def test_weighted_inputs_give_the_programs_weighted_answer():
    """Every input with weights gives the table of --weights node for node,
    and the summary's weighted modularity is networkx's."""
    g = nx.les_miserables_graph()
    edges = list(g.edges())
    weights = [g.edges[e]["weight"] for e in edges]
    with tempfile.TemporaryDirectory() as d:
        expected, _, summary = program_answer(d, list(g), edges, ["--weights", "--seed", "6"],
                                              weights=weights)
    assert summary["modularity_weighted"] is True
    sets = vemora.community_sets(g, seed=6, weight="weight")
    assert summary["modularity"] == pytest.approx(
        nx.community.modularity(g, sets, weight="weight"), abs=1e-12)
    assert summary["unweighted_modularity"] == pytest.approx(
        nx.community.modularity(g, sets, weight=None), abs=1e-12)
    assert vemora.communities(g, seed=6, weight="weight") == expected
    assert vemora.communities(vemora.Graph(g, weight="weight"), seed=6, weight=True) == expected
    # Pairs, frames and igraph's TupleList number the nodes in order of first
    # appearance, as the program numbers an edge list.
    appearance = list(dict.fromkeys(n for e in edges for n in e))
    with tempfile.TemporaryDirectory() as d:
        expected, _, _ = program_answer(d, appearance, edges, ["--weights", "--seed", "6"],
                                        weights=weights)
    assert vemora.communities([(u, v, w) for (u, v), w in zip(edges, weights)], seed=6,
                              weight=True) == expected
    pd = pytest.importorskip("pandas", reason="pandas (python3-pandas) is not installed")
    frame = pd.DataFrame({"source": [u for u, _ in edges], "target": [v for _, v in edges],
                          "strength": weights})
    assert vemora.communities(frame, seed=6, weight="strength") == expected
    ig = pytest.importorskip("igraph", reason="igraph (python3-igraph) is not installed")
    h = ig.Graph.TupleList(edges, directed=False)
    h.es["weight"] = weights
    by_name = vemora.communities(h, seed=6, weight="weight")
    assert list(by_name) == h.vs["name"] and by_name == expected


def test_the_measures_options_give_the_programs_answer():
    """initial=, fixed=, mode=, max_passes=, variant= and runs= against the
    same options of the command line, node for node (runs= with the
    stability column and the summary's agreement)."""
    karate = nx.karate_club_graph()
    chain = nx.gnm_random_graph(400, 1600, seed=8, directed=True)
    start = {n: "c%d" % (n % 4) for n in range(0, 400, 15)}
    with tempfile.TemporaryDirectory() as d:
        leaders = os.path.join(d, "leaders.tsv")
        with open(leaders, "w") as f:
            f.write("node\tcommunity\n0\tmr hi\n33\tofficer\n")
        labels = os.path.join(d, "labels.tsv")
        with open(labels, "w") as f:
            f.write("node\tcommunity\n")
            f.writelines("%d\t%s\n" % item for item in start.items())
        cases = [
            (karate, {"initial": {0: "mr hi", 33: "officer"}, "fixed": True},
             ["--initial", leaders, "--fixed"]),
            (karate, {"max_passes": 1}, ["--max-passes", "1"]),
            (karate, {"variant": "retention"}, ["--variant", "retention"]),
            (chain, {"initial": start, "fixed": True, "mode": "out"},
             ["--initial", labels, "--fixed", "--mode", "out"]),
            (chain, {"initial": start, "mode": "in", "max_passes": 4},
             ["--initial", labels, "--mode", "in", "--max-passes", "4"]),
            (karate, {"runs": 7}, ["--runs", "7"]),
            (chain, {"runs": 4, "initial": start, "mode": "out", "variant": "retention"},
             ["--runs", "4", "--initial", labels, "--mode", "out", "--variant", "retention"]),
        ]
        for g, options, args in cases:
            expected, stability, summary = program_answer(
                d, list(g), list(g.edges()), ["--seed", "5", *args], g.is_directed())
            got = vemora.communities(g, seed=5, **options)
            assert got == expected, options
            assert got.passes == summary.get("passes") and \
                got.converged == summary.get("converged"), options
            if "runs" in options:
                assert got.stability == pytest.approx(stability, abs=5e-7), options
                assert got.runs_nmi == pytest.approx(summary["runs_nmi"], abs=1e-12)
                assert got.consensus_nmi == pytest.approx(summary["consensus_nmi"], abs=1e-12)
            else:
                assert stability is None and got.stability is None


def test_read_keeps_the_attributes_of_graph_files():
    g = nx.karate_club_graph()
    for u, v in g.edges():
        g.edges[u, v]["weight"] = float(u + v)
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "karate.graphml")
        nx.write_graphml(g, path)
        read = vemora.read(path, weights=True)
        assert read.node_attributes["club"]["0"] == "Mr. Hi"
        assert read.weights == [float(u + v) for u, v in g.edges()]
        h = read.to_networkx()
        assert h.nodes["33"]["club"] == "Officer"
        assert sorted(w for _, _, w in h.edges(data="weight")) == \
            sorted(float(u + v) for u, v in g.edges())


def test_compare_is_the_programs_and_igraphs():
    a = {"n%d" % i: i % 3 for i in range(30)}
    b = {"n%d" % i: (i * 7) % 4 for i in reversed(range(30))}
    with tempfile.TemporaryDirectory() as d:
        paths = []
        for name, partition in (("a.tsv", a), ("b.tsv", b)):
            path = os.path.join(d, name)
            with open(path, "w") as f:
                f.write("node\tcommunity\n")
                f.writelines("%s\t%d\n" % item for item in partition.items())
            paths.append(path)
        import json
        expected = json.loads(program("compare", *paths, "--json").stdout)
    got = vemora.compare(a, b)
    assert set(got) == {"nmi", "vi", "rand", "adjusted_rand", "split_join"}
    for key, value in expected.items():
        assert got[key] == pytest.approx(value, abs=1e-12)
    try:
        import igraph
    except ImportError:
        return
    nodes = list(a)
    for method, key in (("nmi", "nmi"), ("vi", "vi"), ("rand", "rand"),
                        ("adjusted_rand", "adjusted_rand"), ("split-join", "split_join")):
        peer = igraph.compare_communities([a[n] for n in nodes], [b[n] for n in nodes],
                                          method=method)
        if isinstance(peer, tuple):
            peer = sum(peer)
        assert got[key] == pytest.approx(peer, abs=1e-9)
    with pytest.raises(ValueError, match="'x' is in one partition only"):
        vemora.compare({"x": 0, "y": 0}, {"y": 0, "z": 1})
