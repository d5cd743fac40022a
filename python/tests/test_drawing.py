"""vemora.draw: the command line's pictures from Python, a notebook's SVG,
communities in every accepted form, and errors in Python's words."""

import doctest
import os
import re
import subprocess

import pytest

import vemora
import vemora.drawing

PROGRAM = os.environ["VEMORA_PROGRAM"]
KARATE = os.path.join(os.path.dirname(__file__), "..", "..", "examples", "karate.edges")

nx = pytest.importorskip("networkx", reason="networkx (python3-networkx) is not installed")


def discs(svg):
    return re.findall(r'<circle cx="[^"]+" cy="[^"]+" r="[^"]+" fill="(#[0-9a-f]{6})"', svg)


def test_a_file_is_drawn_as_the_command_line_draws_it(tmp_path):
    for name in ("k.svg", "k.html"):
        ours = tmp_path / ("py-" + name)
        picture = vemora.draw(KARATE, ours, seed=3)
        theirs = tmp_path / name
        subprocess.run([PROGRAM, "draw", KARATE, "-o", str(theirs), "--seed", "3", "-q"],
                       check=True)
        if name.endswith(".svg"):
            assert ours.read_bytes() == theirs.read_bytes()
            assert picture.svg in ours.read_text()
        else:
            assert ours.read_text().startswith("<!DOCTYPE html>")
    assert (tmp_path / "k.png").exists() is False
    vemora.draw(KARATE, str(tmp_path / "k.png"), seed=3)
    assert (tmp_path / "k.png").read_bytes().startswith(b"\x89PNG")


def test_a_notebook_shows_the_picture():
    picture = vemora.draw(nx.karate_club_graph(), seed=1)
    assert picture._repr_svg_() == picture.svg
    assert picture.svg.startswith("<svg")
    assert len(discs(picture.svg)) == 34
    assert 'class="legend"' in picture.svg


def test_communities_in_every_form_give_one_picture():
    g = nx.Graph([(0, 1), (1, 2), (2, 0), (3, 4), (4, 5), (5, 3), (2, 3)])
    forms = [{0: "a", 1: "a", 2: "a", 3: "b", 4: "b", 5: "b"},
             [7, 7, 7, 9, 9, 9],
             [{0, 1, 2}, {3, 4, 5}]]
    fills = [discs(vemora.draw(g, communities=c, seed=2).svg) for c in forms]
    assert fills[0] == fills[1] == fills[2]
    assert len(set(fills[0][:3])) == 1 and len(set(fills[0][3:])) == 1
    assert fills[0][0] != fills[0][3]
    # The legend names the communities as the caller spelled them.
    assert "community a: 3 nodes" in vemora.draw(g, communities=forms[0]).svg


def test_names_are_written_on_request():
    g = nx.path_graph(["alpha", "beta", "gamma"])
    assert ">beta</text>" in vemora.draw(g).svg
    assert ">beta</text>" not in vemora.draw(g, labels=False).svg
    big = nx.path_graph(200)
    assert ">150</text>" not in vemora.draw(big).svg
    assert ">150</text>" in vemora.draw(big, labels=True).svg


@pytest.mark.parametrize("call, kind, words", [
    (lambda g: vemora.draw(g, "x.gif"), ValueError, "path must end in .svg, .png, .pdf or .html"),
    (lambda g: vemora.draw(g, 3), TypeError, "path must be a str"),
    (lambda g: vemora.draw(g, "a\0b.svg"), ValueError, "NUL"),
    (lambda g: vemora.draw(g, labels="yes"), TypeError, "labels must be True, False or None"),
    (lambda g: vemora.draw(g, whole=1), TypeError, "whole must be True or False"),
    (lambda g: vemora.draw(g, communities={0: 1}), ValueError, "no community for node 1"),
    (lambda g: vemora.draw(g, seed=-1), ValueError, "seed must be between"),
])
def test_bad_arguments_are_named(call, kind, words):
    with pytest.raises(kind, match=re.escape(words)):
        call(nx.path_graph(3))


def test_the_examples_run():
    finder = doctest.DocTestFinder()
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
    tests = [t for t in finder.find(vemora.drawing, globs={"vemora": vemora}) if t.examples]
    assert {t.name.split(".")[-1] for t in tests} >= {"draw", "Picture"}
    for t in tests:
        runner.run(t)
    assert runner.summarize(verbose=False).failed == 0
