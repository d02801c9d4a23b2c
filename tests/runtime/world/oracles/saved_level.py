#!/usr/bin/env python3
"""Prints a saved level package read with the standard library only from the file format: the export
table, then the native record of export 1 (the level) field by field, each reference by the name of the
object it refers to (None for 0):

    export <n> <class name> <outer> <name> <flags in hex>
    import <n> <class package>.<class name> <name>
    actors <count> <count again>
    actor <name>
    url <protocol>|<host>|<map>|<portal>|<port>|<valid>
    option <text>
    model <name>
    reach <distance> <start> <end> <radius> <height> <flags> <pruned>
    time <seconds, %.3f>
    deleted <name>
    block <name>
    travel <key>=<value>
    left <bytes of the level's data not read>"""
import struct
import sys


class Reader:
    def __init__(self, data, offset=0):
        self.data = data
        self.at = offset

    def take(self, fmt):
        value = struct.unpack_from(fmt, self.data, self.at)[0]
        self.at += struct.calcsize(fmt)
        return value

    def compact(self):
        first = self.data[self.at]
        self.at += 1
        value = first & 0x3F
        shift = 6
        more = first & 0x40
        while more:
            byte = self.data[self.at]
            self.at += 1
            value |= (byte & 0x7F) << shift
            shift += 7
            more = byte & 0x80
        return -value if first & 0x80 else value

    def string(self):
        length = self.compact()
        if length == 0:
            return ""
        text = self.data[self.at:self.at + length]
        self.at += length
        return text.rstrip(b"\0").decode("latin-1")


def main(path):
    data = open(path, "rb").read()
    head = Reader(data)
    if head.take("<I") != 0x9E2A83C1:
        raise SystemExit("not a package")
    head.take("<H")
    head.take("<H")
    head.take("<I")
    name_count, name_offset, export_count, export_offset, import_count, import_offset = (
        head.take("<I") for _ in range(6))
    names = []
    reader = Reader(data, name_offset)
    for _ in range(name_count):
        names.append(reader.string())
        reader.take("<I")
    imports = []
    reader = Reader(data, import_offset)
    for _ in range(import_count):
        class_package = names[reader.compact()]
        class_name = names[reader.compact()]
        reader.take("<i")
        imports.append((class_package, class_name, names[reader.compact()]))
    exports = []
    reader = Reader(data, export_offset)
    for _ in range(export_count):
        class_ref = reader.compact()
        reader.compact()
        outer = reader.take("<i")
        name = names[reader.compact()]
        flags = reader.take("<I")
        size = reader.compact()
        offset = reader.compact() if size > 0 else 0
        exports.append((class_ref, outer, name, flags, size, offset))

    def object_name(ref):
        if ref < 0:
            return imports[-ref - 1][2]
        if ref > 0:
            return exports[ref - 1][2]
        return "None"

    for n, (class_ref, outer, name, flags, _, _) in enumerate(exports, 1):
        print(f"export {n} {object_name(class_ref) if class_ref else 'Class'} {outer} {name} {flags:x}")
    for n, (class_package, class_name, name) in enumerate(imports, 1):
        print(f"import {-n} {class_package}.{class_name} {name}")

    _, _, _, flags, size, offset = exports[0]
    level = Reader(data, offset)
    if flags & 0x2000000:
        raise SystemExit("the level has a state frame")
    # The level class has no script properties: its tag list is the end marker alone.
    if names[level.compact()] != "None":
        raise SystemExit("the level has tagged properties")
    count = level.take("<i")
    again = level.take("<i")
    print(f"actors {count} {again}")
    for _ in range(count):
        print(f"actor {object_name(level.compact())}")
    protocol, host, map_name, portal = (level.string() for _ in range(4))
    options = [level.string() for _ in range(level.compact())]
    port = level.take("<i")
    valid = level.take("<I")
    print(f"url {protocol}|{host}|{map_name}|{portal}|{port}|{valid}")
    for option in options:
        print(f"option {option}")
    print(f"model {object_name(level.compact())}")
    for _ in range(level.compact()):
        distance = level.take("<i")
        start = object_name(level.compact())
        end = object_name(level.compact())
        radius, height, reach_flags = (level.take("<i") for _ in range(3))
        pruned = level.take("<B")
        print(f"reach {distance} {start} {end} {radius} {height} {reach_flags} {pruned}")
    print(f"time {level.take('<f'):.3f}")
    print(f"deleted {object_name(level.compact())}")
    for _ in range(16):
        print(f"block {object_name(level.compact())}")
    for _ in range(level.compact()):
        key = level.string()
        print(f"travel {key}={level.string()}")
    print(f"left {offset + size - level.at}")


main(sys.argv[1])
