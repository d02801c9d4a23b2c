#!/usr/bin/env python3
"""Prints the native text of every ExtString export of a package file, one a line, read with the
standard library only from the file format:

    <object name> <the stored text's bytes in hex>

An export's data is its tagged properties, ended by the name None, then the text as one package string:
a compact count, positive for that many bytes ending in a NUL, negative for that many UTF-16LE units
ending in a 0 unit (printed as UTF-8)."""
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
        first = self.take("<B")
        value = first & 0x3F
        shift = 6
        more = first & 0x40
        while more:
            byte = self.take("<B")
            value |= (byte & 0x7F) << shift
            shift += 7
            more = byte & 0x80
        return -value if first & 0x80 else value

    def string(self):
        length = self.compact()
        if length < 0:
            units = self.data[self.at:self.at - 2 * length]
            self.at -= 2 * length
            if units[-2:] != b"\0\0":
                raise SystemExit("wide string without its closing 0")
            return units[:-2].decode("utf-16-le").encode("utf-8")
        text = self.data[self.at:self.at + length]
        self.at += length
        if length and text[-1:] != b"\0":
            raise SystemExit("string without its closing NUL")
        return text[:-1]

    def skip_properties(self, names):
        fixed = {0: 1, 1: 2, 2: 4, 3: 12, 4: 16}
        while names[self.compact()] != "None":
            info = self.take("<B")
            kind = info & 0x0F
            if kind == 10:
                self.compact()  # the struct's name
            code = (info >> 4) & 7
            size = fixed.get(code) or self.take({5: "<B", 6: "<H", 7: "<i"}[code])
            if info & 0x80 and kind != 3:
                first = self.take("<B")
                if first & 0x80:
                    self.at += 1 if first & 0x40 == 0 else 3
            self.at += size


def main(path):
    data = open(path, "rb").read()
    head = Reader(data)
    if head.take("<I") != 0x9E2A83C1:
        raise SystemExit("not a package")
    head.at += 8
    name_count, name_offset, export_count, export_offset, import_count, import_offset = (
        head.take("<I") for _ in range(6))
    names = []
    reader = Reader(data, name_offset)
    for _ in range(name_count):
        names.append(reader.string().decode("latin-1"))
        reader.take("<I")
    import_names = []
    reader = Reader(data, import_offset)
    for _ in range(import_count):
        reader.compact()
        reader.compact()
        reader.take("<i")
        import_names.append(names[reader.compact()])
    reader = Reader(data, export_offset)
    exports = []
    for _ in range(export_count):
        class_ref = reader.compact()
        reader.compact()
        reader.take("<i")
        name = names[reader.compact()]
        reader.take("<I")
        size = reader.compact()
        offset = reader.compact() if size > 0 else 0
        exports.append((class_ref, name, size, offset))
    for class_ref, name, size, offset in exports:
        if class_ref >= 0 or import_names[-class_ref - 1] != "ExtString":
            continue
        body = Reader(data, offset)
        body.skip_properties(names)
        text = body.string()
        if body.at != offset + size:
            raise SystemExit(f"{name}: {offset + size - body.at} bytes after the text")
        print(name, text.hex())


main(sys.argv[1])
