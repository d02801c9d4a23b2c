#!/usr/bin/env python3
"""The best-first route search written out on its own (standard library only): the open list is a chain
of nextOrdered/prevOrdered links sorted by weight, a middle pointer moved by a balance counter, the
500-node insertion scan, and the 5-node (limited) and 1001-node limits.

Generates seeded random networks and prints, per case:
  G <nodes> <goal> <player> <limited> <goal weight> <tag>
  N <cost> <end point> <bestPathWeight> <player only>      one line per node
  S <start> <end> <distance> <fits>                        one line per link, in table order
  R <1 found chain...|0 reason>                            the chain runs from the end point to the goal
  W <visitedWeight...>                                     every node's weight after the search
Usage: python3 route_search.py [seed]"""
import random
import sys

UNVISITED = 10000000
INT32_MIN, INT32_MAX = -2**31, 2**31 - 1


class ScanTooLong(Exception):
    pass


def clamp(x):
    return max(INT32_MIN, min(INT32_MAX, x))


def route_search(net, goal, player, limited, goal_weight):
    n = len(net['nodes'])
    weight = [UNVISITED] * n
    weight[goal] = goal_weight
    nxt = [None] * n
    prv = [None] * n
    previous = [None] * n
    cost = [c for c, _, _, _ in net['nodes']]
    end = [e for _, e, _, _ in net['nodes']]
    best = [b for _, _, b, _ in net['nodes']]
    only = [o for _, _, _, o in net['nodes']]
    upstream = [[] for _ in range(n)]
    for index, (s, e, _, _) in enumerate(net['links']):
        upstream[e].append(index)

    def insert(v, w, current, middle):
        # From the middle when it lies below w, else from the node being expanded.
        pos = middle if weight[middle] < w else current
        passed = 0
        while nxt[pos] is not None and weight[nxt[pos]] < w:
            pos = nxt[pos]
            passed += 1
            if passed > 500:
                raise ScanTooLong()
        after = nxt[pos]
        if pos == v or after == v:
            return
        prv[v], nxt[v] = pos, after
        nxt[pos] = v
        if after is not None:
            prv[after] = v

    def result(ok, found=None, reason=''):
        return ok, found, reason, weight, previous

    current, middle, h, j = goal, goal, 1, 0
    count = 0
    while True:
        if end[current]:
            previous[goal] = None
            return result(True, current)
        if not (only[current] and not player and current != goal):
            for index in upstream[current]:
                s, _, distance, fits = net['links'][index]
                if not fits:
                    continue
                v = s
                w = distance + cost[v] + weight[current]
                if end[v]:
                    w += best[v]
                w = clamp(w)
                if w < weight[v]:
                    if prv[v] is not None:
                        old = weight[v]
                        before, after = prv[v], nxt[v]
                        nxt[before] = after
                        if after is not None:
                            prv[after] = before
                        if v == middle and weight[before] > w:
                            middle = before
                        elif weight[middle] > w and old > weight[middle]:
                            h -= 1
                    elif weight[middle] >= w:
                        h -= 1
                    else:
                        h += 1
                    previous[v] = current
                    weight[v] = w
                    try:
                        insert(v, w, current, middle)
                    except ScanTooLong:
                        return result(False, reason='scan')
        h += 1
        c = int(h * 0.5)
        if c > j:
            for _ in range(c - j):
                if nxt[middle] is None:
                    break
                middle = nxt[middle]
            j = c
        count += 1
        if (limited and count >= 5) or count >= 1001:
            return result(False, reason='limit')
        current = nxt[current]
        if current is None:
            return result(False, reason='exhausted')


def random_network(rng, n, fan, wide=False):
    nodes = []
    for _ in range(n):
        cost = rng.choice([0, 0, 0, 0, 10, 25, 50]) if not wide else 0
        nodes.append([cost, False, 0, rng.random() < 0.08])
    links = []
    outs = [0] * n
    ins = [0] * n
    for _ in range(n * fan):
        s, e = rng.randrange(n), rng.randrange(n)
        if s == e or outs[s] >= 16 or ins[e] >= 16:
            continue
        outs[s] += 1
        ins[e] += 1
        distance = rng.choice([100, 100, 150, 200]) if not wide else rng.choice([1000, 1001])
        links.append((s, e, distance, rng.random() < 0.9))
    ends = rng.sample(range(n), max(1, n // 40)) if not wide else [rng.randrange(n)]
    for e in ends:
        nodes[e][1] = True
        nodes[e][2] = rng.choice([0, 50, 100])
    return {'nodes': nodes, 'links': links}


def layered_network(rng, sizes, spreads):
    """A tree grown backward from node 0 in layers, each layer's links dearer than the last: every new
    node lands at the far end of the open list, ahead of the middle pointer."""
    nodes = [[0, False, 0, False]]
    links = []
    layer = [0]
    arriving = [0]
    for size, spread in zip(sizes, spreads):
        grown = []
        for _ in range(size):
            free = [p for p in layer if arriving[p] < 16]
            if not free:
                break
            p = rng.choice(free)
            arriving[p] += 1
            v = len(nodes)
            nodes.append([0, False, 0, False])
            arriving.append(0)
            links.append((v, p, rng.randint(*spread), True))
            grown.append(v)
        layer = grown
    end = rng.choice(layer)
    nodes[end][1] = True
    return {'nodes': nodes, 'links': links}


def cases(seed):
    rng = random.Random(seed)
    for k in range(120):
        yield 'random', random_network(rng, rng.randint(10, 200), rng.randint(1, 5)), rng.random() < 0.5, rng.random() < 0.15
    # Big, dense networks with even weights: long open lists where an insertion can outrun the scan
    # limit, or the search outlasts 1001 nodes.
    for k in range(6):
        yield 'wide', random_network(rng, 1400, 12, wide=True), True, False
    for k in range(12):
        third = rng.randint(400, 1500)
        yield 'layered', layered_network(rng, [16, 256, third], [(1, 16), (100, 300), (10000, 20000)]), True, False


def main():
    seed = int(sys.argv[1]) if len(sys.argv) > 1 else 97
    rng = random.Random(seed + 1)
    out = []
    for tag, net, player, limited in cases(seed):
        n = len(net['nodes'])
        goal = 0 if tag == 'layered' else rng.randrange(n)
        goal_weight = rng.choice([0, 0, 37])
        ok, found, reason, weight, previous = route_search(net, goal, player, limited, goal_weight)
        out.append('G %d %d %d %d %d %s' % (n, goal, player, limited, goal_weight, tag))
        for cost, end, best, only in net['nodes']:
            out.append('N %d %d %d %d' % (cost, end, best, only))
        for s, e, distance, fits in net['links']:
            out.append('S %d %d %d %d' % (s, e, distance, fits))
        if ok:
            chain = []
            at = found
            while at is not None and len(chain) <= n:
                chain.append(at)
                at = previous[at]
            out.append('R 1 ' + ' '.join(map(str, chain)))
        else:
            out.append('R 0 ' + reason)
        out.append('W ' + ' '.join(map(str, weight)))
    print('\n'.join(out))


if __name__ == '__main__':
    main()
