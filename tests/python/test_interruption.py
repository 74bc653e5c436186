"""Ctrl-C stops a long count, statistics or listing soon with
KeyboardInterrupt, sent as a signal or as interrupt_main from another
thread, and the interpreter and the partial order go on working."""

import _thread
import collections
import random
import signal
import threading
import time

import pytest

import orderings

# The library stops within 0.1 s of its check saying stop; the check says
# so within a few milliseconds of the signal, and the waiting thread then
# needs the GIL back.
MOST_LATENCY = 0.15
SEND_AFTER = 0.3


def random_dag(size, seed):
    """A random DAG of `size` elements and average degree 3, as the exact
    counters' benchmarks draw them: from about 70 elements on its count
    and statistics take many seconds whichever way they are made."""
    rng = random.Random(seed)
    pairs = set()
    while len(pairs) < 3 * size // 2:
        pairs.add(tuple(sorted(rng.sample(range(size), 2))))
    return orderings.Poset(sorted(pairs), elements=range(size))


DAG = random_dag(72, 1)
ANTICHAIN = orderings.Poset(elements=range(15))

SENDERS = {
    "pthread_kill": lambda: signal.pthread_kill(threading.main_thread().ident, signal.SIGINT),
    "interrupt_main": _thread.interrupt_main,
}
CALLS = {
    "count": DAG.count,
    "stats": DAG.stats,
    # Consumed in C: the loop never returns to the interpreter. Bounded, to
    # end in seconds should nothing stop it.
    "listing": lambda: collections.deque(ANTICHAIN.orderings(limit=10**8), maxlen=0),
}


@pytest.mark.parametrize("sender", SENDERS.values(), ids=SENDERS.keys())
@pytest.mark.parametrize("call", CALLS.values(), ids=CALLS.keys())
def test_ctrl_c_stops_a_long_call_soon(call, sender):
    sent = []

    def interrupt():
        time.sleep(SEND_AFTER)
        sent.append(time.monotonic())
        sender()

    thread = threading.Thread(target=interrupt)
    thread.start()
    try:
        call()
    except KeyboardInterrupt:
        stopped = time.monotonic()
    else:
        # Not stopped: the interrupt comes after the call, and is taken here.
        thread.join()
        try:
            time.sleep(1)
        except KeyboardInterrupt:
            pass
        pytest.fail("the call ended before Ctrl-C stopped it")
    thread.join()
    assert stopped - sent[0] < MOST_LATENCY
    # The interpreter and both partial orders answer as before.
    assert orderings.Poset([(1, 2), (2, 3)], elements=[3, 2, 1]).count() == 1
    assert [len(line) for line in DAG.orderings(limit=1)] == [72]
    assert list(ANTICHAIN.orderings(start=1, limit=1)) == [tuple(range(13)) + (14, 13)]

