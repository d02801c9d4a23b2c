#!/usr/bin/env python3
"""Checks that inside a layer no include runs back up between its folders.

    folder_order.py <checkout> <layer>...

The order of a layer's folders, lowest first, is the one ARCHITECTURE.md gives on the layer's line of the
layers table, written "folders, lowest first: `a` < `b` < ...". A file in folder B (at any depth under it)
may include the headers of its own folder and of the folders before B; an include of a later folder is
reported with the file and the line. Every folder of the layer must have its place in the order. Files at
the layer's root (its process-wide record and what every folder reads) belong to no folder and are not
checked. Exit status 1 when something is reported.
"""

import os
import re
import sys

ORDER_LINE = re.compile(r"folders, lowest first: ((?:`[\w-]+`(?: < )?)+)")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_order(architecture, layer):
    row = "| `%s` |" % layer
    for line in architecture.splitlines():
        if line.startswith(row):
            found = ORDER_LINE.search(line)
            if found:
                return re.findall(r"`([\w-]+)`", found.group(1))
    return None


def check_layer(checkout, layer, order):
    problems = []
    base = os.path.join(checkout, "src", layer)
    folders = sorted(d for d in os.listdir(base) if os.path.isdir(os.path.join(base, d)))
    rank = {name: i for i, name in enumerate(order)}
    for name in folders:
        if name not in rank:
            problems.append("src/%s/%s: folder has no place in the order of ARCHITECTURE.md" % (layer, name))
    for name in order:
        if name not in folders:
            problems.append("src/%s: the order names `%s`, which is no folder" % (layer, name))
    for folder in (f for f in folders if f in rank):
        for directory, _, files in os.walk(os.path.join(base, folder)):
            for file in sorted(files):
                path = os.path.join(directory, file)
                shown = os.path.relpath(path, checkout)
                with open(path, encoding="utf-8", errors="replace") as source:
                    for number, text in enumerate(source, 1):
                        match = INCLUDE.match(text)
                        if not match:
                            continue
                        parts = match.group(1).split("/")
                        if len(parts) < 3 or parts[0] != layer or parts[1] not in rank:
                            continue
                        if rank[parts[1]] > rank[folder]:
                            problems.append("%s:%d: %s/ includes %s from %s/, which comes after it" %
                                            (shown, number, folder, match.group(1), parts[1]))
    return problems


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip().splitlines()[2].strip())
        return 2
    checkout = argv[1]
    with open(os.path.join(checkout, "ARCHITECTURE.md"), encoding="utf-8") as f:
        architecture = f.read()
    problems = []
    for layer in argv[2:]:
        order = folder_order(architecture, layer)
        if order is None:
            problems.append("ARCHITECTURE.md: the `%s` line gives no \"folders, lowest first:\" order" % layer)
            continue
        problems += check_layer(checkout, layer, order)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
