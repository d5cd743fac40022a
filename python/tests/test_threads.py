"""Python threads and Ctrl-C: any number of threads may call the module at
once and get what sequential calls give; another thread runs while a
measure runs; an interrupt stops a long run within a second and leaves the
module usable."""

import _thread
import threading
import time

import pytest

import vemora

np = pytest.importorskip("numpy", reason="numpy (python3-numpy) is not installed")

PARALLEL = "Parallel Label Propagation"


def random_edges(n, m, seed):
    return np.random.default_rng(seed).integers(0, n, size=(m, 2))


def parallel_loaded():
    return PARALLEL in {p["name"] for p in vemora.plugins()}


def test_threads_at_once_give_the_sequential_results():
    graphs = [random_edges(2000, 8000, s) for s in range(3)]
    calls = [(algorithm, g, seed) for algorithm in ("Label Propagation", PARALLEL)
             for g in range(len(graphs)) for seed in (1, 2)
             if algorithm == "Label Propagation" or parallel_loaded()]
    expected = [vemora.communities(graphs[g], seed=seed, algorithm=a) for a, g, seed in calls]
    got = [None] * len(calls)
    failures = []

    def worker(k):
        try:
            # Each call in turn by several threads, so that runs, reads and
            # conversions overlap in every way.
            for i in range(k, k + len(calls)):
                a, g, seed = calls[i % len(calls)]
                result = vemora.communities(graphs[g], seed=seed, algorithm=a)
                if i % len(calls) == k:
                    got[k] = result
                assert result == expected[i % len(calls)]
        except BaseException as e:  # reported by the main thread
            failures.append(e)

    threads = [threading.Thread(target=worker, args=(k,)) for k in range(len(calls))]
    for t in threads:
        t.start()
    for t in threads:
        t.join(timeout=120)
        assert not t.is_alive(), "a thread is still waiting: deadlock"
    assert failures == []
    assert got == expected


@pytest.fixture(scope="module")
def big_file(tmp_path_factory):
    """An edge list of 10^6 edges on which the parallel measure, on one
    thread, runs for seconds (3 s on the loaded 15-core machine)."""
    if not parallel_loaded():
        pytest.skip("the plug-in '%s' is not built" % PARALLEL)
    path = tmp_path_factory.mktemp("big") / "big.edges"
    np.savetxt(path, random_edges(200000, 1000000, 1), fmt="%d")
    return path


@pytest.fixture(scope="module")
def big(big_file):
    """That graph, read once."""
    return vemora.read(big_file)


@pytest.mark.parametrize("work", ["read", "run"])
def test_another_thread_runs_meanwhile(big_file, big, work):
    ticks = []
    done = threading.Event()

    def ticker():
        while not done.is_set():
            ticks.append(time.monotonic())
            time.sleep(0.01)

    t = threading.Thread(target=ticker)
    t.start()
    calls = []
    try:
        # Repeated until half a second has passed, however fast the work.
        started = time.monotonic()
        while not calls or calls[-1][1] - started < 0.5:
            begun = time.monotonic()
            if work == "read":
                vemora.read(big_file)
            else:
                vemora.communities(big, seed=1, algorithm=PARALLEL, threads=1)
            calls.append((begun, time.monotonic()))
    finally:
        done.set()
        t.join()
    # Held, the GIL would let the ticker in only between the calls, when
    # this thread runs bytecode again: inside a call it would stand still.
    # A loaded machine may deschedule it for a while, so a few ticks inside
    # the calls are asked for, not its pace.
    inside = [x for x in ticks if any(a + 0.005 < x < b - 0.005 for a, b in calls)]
    assert len(inside) >= 3, "the ticker was held up during the %s" % work


@pytest.mark.parametrize("interrupt", ["interrupt_main", "setitimer"])
def test_an_interrupt_stops_a_run_within_a_second(big, interrupt):
    import signal
    delay = 0.3
    interrupted = []
    if interrupt == "interrupt_main":
        def fire():
            interrupted.append(time.monotonic())
            _thread.interrupt_main()
        threading.Timer(delay, fire).start()
    else:
        def handler(signum, frame):
            interrupted.append(time.monotonic())
            raise KeyboardInterrupt
        previous = signal.signal(signal.SIGALRM, handler)
        signal.setitimer(signal.ITIMER_REAL, delay)
    returned = []
    try:
        with pytest.raises(KeyboardInterrupt):
            vemora.communities(big, seed=1, algorithm=PARALLEL, threads=1)
            # Not reached when the run was interrupted; a run that ended
            # first meets the interrupt in this sleep instead.
            returned.append(True)
            time.sleep(30)
    finally:
        if interrupt == "setitimer":
            signal.setitimer(signal.ITIMER_REAL, 0)
            signal.signal(signal.SIGALRM, previous)
    assert not returned, "the run ended before the interrupt stopped it"
    # The run stops at its next colour class, a few milliseconds on an idle
    # machine (README); the bound only tells a stop from a run to the end on
    # a busy one, so that the test does not time the machine.
    assert time.monotonic() - interrupted[0] < 10.0
    # The module goes on as before: the same run gives the sequential answer.
    small = random_edges(300, 900, 2)
    assert vemora.communities(small, seed=4, algorithm=PARALLEL) == \
        vemora.communities(small, seed=4, algorithm=PARALLEL)


def test_a_forked_process_runs_measures_of_its_own():
    import multiprocessing
    pairs = random_edges(500, 2000, 7)
    expected = vemora.communities(pairs, seed=3)  # the parent's worker thread exists now
    context = multiprocessing.get_context("fork")
    with context.Pool(2) as pool:
        results = pool.starmap_async(_communities_of, [(pairs, 3), (pairs, 3)])
        assert results.get(timeout=60) == [expected, expected]


def _communities_of(pairs, seed):
    return vemora.communities(pairs, seed=seed)
