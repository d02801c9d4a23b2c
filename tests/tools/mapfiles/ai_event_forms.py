#!/usr/bin/env python3
"""Prints the stored forms of the AI event objects of a package file, one export a line, read with the
standard library only from the file format (the export's data: an empty tag list, then the fields):

    EventManager <name> level=<ref> depth=<n> removed=<n> slot=<n> cursor=<ref> buckets=<b>:<ref>,...
    AIEventType <name> name=<text> hash=<hex> senders=<ref> receivers=<ref> next=<ref>
    AISenderEvent <name> <event fields> history=<slot>:<v>,<l>,<r>,<s>;... current=<v>,<l>,<r>,<s>
    AIReceiverEvent <name> <event fields> callback=<name> score=<name> pending=<n> state=<n> checks=<l><d><c><s>
        notified=<n> lastScore=<f> lastActor=<ref> slot=<n> ringNext=<ref> ringPrev=<ref>

with the event fields type=<ref> actor=<ref> removed=<n> next=<ref>, references by object name ("None"
for none), floats as %g and only the history slots holding a value other than 0. Data that does not end
where the export's serial size says is reported as "<name> trailing <count>"."""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from package_tables import Reader, read_tables  # noqa: E402

CLASSES = ("EventManager", "AIEventType", "AIEvent", "AISenderEvent", "AIReceiverEvent")


def main(path):
    data = open(path, "rb").read()
    names, imports, exports = read_tables(data)

    def object_name(ref):
        if ref < 0:
            return imports[-ref - 1][3]
        if ref > 0:
            return exports[ref - 1][2]
        return "None"

    for class_ref, _, name, _, size, offset in exports:
        cls = object_name(class_ref) if class_ref != 0 else "Class"
        if cls not in CLASSES:
            continue
        r = Reader(data, offset)
        ref = lambda: object_name(r.compact())  # noqa: E731
        i32 = lambda: r.take("<i")  # noqa: E731
        f32 = lambda: "%g" % r.take("<f")  # noqa: E731
        tag = names[r.compact()]
        if tag != "None":
            print(f"{name} tagged {tag}")
            continue
        fields = [cls, name]
        if cls == "EventManager":
            fields += [f"level={ref()}", f"depth={i32()}", f"removed={i32()}", f"slot={i32()}",
                       f"cursor={ref()}"]
            heads = [(b, ref()) for b in range(256)]
            fields.append("buckets=" + ",".join(f"{b}:{head}" for b, head in heads if head != "None"))
        elif cls == "AIEventType":
            fields += [f"name={names[r.compact()]}", "hash=%08x" % r.take("<I"), f"senders={ref()}",
                       f"receivers={ref()}", f"next={ref()}"]
        else:
            fields += [f"type={ref()}", f"actor={ref()}", f"removed={i32()}", f"next={ref()}"]
        if cls == "AISenderEvent":
            slots = [[r.take("<f") for _ in range(4)] for _ in range(17)]
            fields.append("history=" + ";".join(
                f"{n}:" + ",".join("%g" % v for v in slot) for n, slot in enumerate(slots[:16]) if any(slot)))
            fields.append("current=" + ",".join("%g" % v for v in slots[16]))
        elif cls == "AIReceiverEvent":
            fields += [f"callback={names[r.compact()]}", f"score={names[r.compact()]}", f"pending={i32()}",
                       f"state={r.take('<B')}"]
            fields.append("checks=" + "".join(str(i32()) for _ in range(4)))
            fields += [f"notified={i32()}", f"lastScore={f32()}", f"lastActor={ref()}", f"slot={i32()}",
                       f"ringNext={ref()}", f"ringPrev={ref()}"]
        if r.at != offset + size:
            print(f"{name} trailing {offset + size - r.at}")
        print(" ".join(fields))


main(sys.argv[1])
