#!/usr/bin/env python3
"""Shortest path distances over a network's Paths by Dijkstra's algorithm (standard library only), from
node 0 at weight 0; unreached nodes keep 10,000,000. Node costs play no part. Generates seeded random
networks and prints, per case:
  G <nodes>
  S <start> <end> <distance> <fits>      one line per link, in table order (listed in the start's Paths)
  W <weight...>                          every node's weight
Usage: python3 path_weights.py [seed]"""
import heapq
import random
import sys

UNVISITED = 10000000


def weights(n, links):
    out = [[] for _ in range(n)]
    for s, e, distance, fits in links:
        if fits:
            out[s].append((e, distance))
    weight = [UNVISITED] * n
    weight[0] = 0
    heap = [(0, 0)]
    while heap:
        w, v = heapq.heappop(heap)
        if w > weight[v]:
            continue
        for e, distance in out[v]:
            if w + distance < weight[e]:
                weight[e] = w + distance
                heapq.heappush(heap, (weight[e], e))
    return weight


def main():
    rng = random.Random(int(sys.argv[1]) if len(sys.argv) > 1 else 1020)
    lines = []
    for _ in range(60):
        n = rng.randint(2, 150)
        links = []
        outs = [0] * n
        ins = [0] * n
        for _ in range(n * rng.randint(1, 4)):
            s, e = rng.randrange(n), rng.randrange(n)
            if s == e or outs[s] >= 16 or ins[e] >= 16:
                continue
            outs[s] += 1
            ins[e] += 1
            links.append((s, e, rng.choice([1, 50, 100, 100, 250, 700]), rng.random() < 0.9))
        lines.append('G %d' % n)
        lines += ['S %d %d %d %d' % link for link in links]
        lines.append('W ' + ' '.join(map(str, weights(n, links))))
    print('\n'.join(lines))


if __name__ == '__main__':
    main()
