#!/usr/bin/env python3
"""Prints the import and export tables of a package file, one entry a line, read with the standard
library only from the file format:

    import <n> <class package>.<class name> <outer> <name>
    export <n> <class name> <outer> <name> <flags in hex> <serial size>

Imports are numbered -1, -2, ...; exports 1, 2, ...; an outer is the stored reference."""
import struct
import sys


class Reader:
    def __init__(self, data, offset=0):
        self.data = data
        self.at = offset

    def take(self, fmt):
        size = struct.calcsize(fmt)
        value = struct.unpack_from(fmt, self.data, self.at)[0]
        self.at += size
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
        if length < 0:
            units = self.data[self.at:self.at - 2 * length]
            self.at -= 2 * length
            return units.decode("utf-16-le").rstrip("\0")
        text = self.data[self.at:self.at + length]
        self.at += length
        return text.rstrip(b"\0").decode("latin-1")


def read_tables(data):
    """The name, import and export tables: names as texts, imports as (class package, class name, outer,
    name), exports as (class reference, outer, name, flags, serial size, serial offset)."""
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
        outer = reader.take("<i")
        imports.append((class_package, class_name, outer, names[reader.compact()]))
    exports = []
    reader = Reader(data, export_offset)
    for _ in range(export_count):
        class_ref = reader.compact()
        reader.compact()  # super
        outer = reader.take("<i")
        name = names[reader.compact()]
        flags = reader.take("<I")
        size = reader.compact()
        offset = reader.compact() if size > 0 else 0
        exports.append((class_ref, outer, name, flags, size, offset))
    return names, imports, exports


def main(path):
    names, imports, exports = read_tables(open(path, "rb").read())

    def object_name(ref):
        if ref < 0:
            return imports[-ref - 1][3]
        if ref > 0:
            return exports[ref - 1][2]
        return "Class"

    for n, (class_package, class_name, outer, name) in enumerate(imports, 1):
        print(f"import {-n} {class_package}.{class_name} {outer} {name}")
    for n, (class_ref, outer, name, flags, size, _) in enumerate(exports, 1):
        print(f"export {n} {object_name(class_ref)} {outer} {name} {flags:x} {size}")


if __name__ == "__main__":
    main(sys.argv[1])
