# The .3d mesh pair in plain Python (struct only): writes a few shapes as <dir>/<shape>_d.3d and
# <shape>_a.3d and prints what importing them as a plain mesh must give; or reads a pair back and prints
# its records. Written from the file layout, not from the importer.
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from record_quicksort import record_quicksort  # noqa: E402

BASES = {0: 0, 1: 0x100, 2: 0x104, 3: 0x102, 4: 0x140, 8: 0x101}
HIGH = [(0x10, 0x400000), (0x20, 0x4000), (0x40, 0x10), (0x80, 0x800)]


def f32(value):
    return struct.unpack('<f', struct.pack('<f', value))[0]


def flags_of(type_byte):
    flags = BASES.get(type_byte & 15, 0)
    for bit, flag in HIGH:
        if type_byte & bit:
            flags |= flag
    return flags


def order(a, b):
    # translucent last, then texture, then flags
    ka = (1 if a['flags'] & 4 else 0, a['tex'], a['flags'])
    kb = (1 if b['flags'] & 4 else 0, b['tex'], b['flags'])
    return -1 if ka < kb else (1 if ka > kb else 0)


def cube():
    verts = [(x, y, z) for x in (-10, 10) for y in (-20, 20) for z in (-30, 30)]
    quads = [(0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)]
    types = [0, 2, 1, 0x92, 3, 0x48]
    tris = []
    for n, (a, b, c, d) in enumerate(quads):
        for corners in ((a, b, c), (a, c, d)):
            tris.append((corners, types[n], n % 3, [(n * 10, 5), (n * 10 + 9, 5), (n * 10, 200)]))
    return verts, 1, [verts], tris


def tetrahedron():
    base = [(0, 0, 0), (64, 0, 0), (0, 64, 0), (0, 0, 64)]
    moved = [(x + 5, -y, z * 2) for x, y, z in base]
    tris = [((0, 2, 1), 4, 1, [(0, 0), (1, 1), (2, 2)]), ((0, 1, 3), 0, 0, [(3, 3), (4, 4), (5, 5)]),
            ((0, 3, 2), 8, 1, [(6, 6), (7, 7), (8, 8)]), ((1, 2, 3), 0, 0, [(9, 9), (10, 10), (11, 11)]),
            ((2, 2, 3), 0, 0, [(0, 1), (2, 3), (4, 5)])]  # names vertex 2 twice
    return base, 2, [base, moved], tris


def grid():
    w, h = 4, 3
    frames = []
    for f in range(3):
        frames.append([(x * 16, y * 16, ((x + y + f) % 3) * 7 - f) for y in range(h) for x in range(w)])
    tris = []
    for y in range(h - 1):
        for x in range(w - 1):
            a = y * w + x
            tris.append(((a, a + 1, a + w), 0 if x != 1 else 2, 0, [(x, y), (x + 1, y), (x, y + 1)]))
            tris.append(((a + 1, a + w + 1, a + w), 0, 0, [(x + 1, y), (x + 1, y + 1), (x, y + 1)]))
    return frames[0], 3, frames, tris


SHAPES = {'cube': cube, 'tetrahedron': tetrahedron, 'grid': grid}


def sphere(points):
    if not points:
        return (0.0, 0.0, 0.0, 0.0)
    centre = [f32(f32(min(p[i] for p in points) + max(p[i] for p in points)) * 0.5) for i in range(3)]
    largest = 0.0
    for p in points:
        d = sum((float(p[i]) - centre[i]) ** 2 for i in range(3))
        if d > largest:
            largest = f32(d)
    return (centre[0], centre[1], centre[2], f32(math.sqrt(largest) * 1.001))


def box(points):
    return tuple(min(p[i] for p in points) for i in range(3)) + tuple(max(p[i] for p in points) for i in range(3))


def g(value):
    return format(float(value), '.9g')


def write(directory, shape):
    verts, frame_count, frames, tris = SHAPES[shape]()
    v = len(verts)
    data = struct.pack('<HH', len(tris), v) + bytes(44)
    for corners, type_byte, tex, st in tris:
        data += struct.pack('<HHHBB', *corners, type_byte, 0x77)
        data += bytes([c for pair in st for c in pair]) + bytes([tex, 0x55])
    anim = struct.pack('<HH', frame_count, v * 8)
    for frame in frames:
        for x, y, z in frame:
            anim += struct.pack('<hhhh', x, y, z, 0)
    with open(os.path.join(directory, shape + '_d.3d'), 'wb') as out:
        out.write(data)
    with open(os.path.join(directory, shape + '_a.3d'), 'wb') as out:
        out.write(anim)

    records = [{'corners': c, 'flags': flags_of(t), 'tex': tex, 'st': st} for c, t, tex, st in tris]
    record_quicksort(records, order)
    for r in records:
        print('tri', *r['corners'], r['flags'], r['tex'], *[c for pair in r['st'] for c in pair])
    everything = [p for frame in frames for p in frame]
    for f, frame in enumerate(frames):
        print('box', f, *map(g, box(frame)))
        print('sphere', f, *map(g, sphere(frame)))
    print('meshbox', *map(g, box(everything)))
    print('meshsphere', *map(g, sphere(everything)))
    refs = []
    for vertex in range(v):
        first = len(refs)
        for i, r in enumerate(records):
            refs += [i for c in r['corners'] if c == vertex]
        print('conn', vertex, len(refs) - first, first)
    print('refs', *refs)


def read(data_path, anim_path):
    data = open(data_path, 'rb').read()
    anim = open(anim_path, 'rb').read()
    t, v = struct.unpack_from('<HH', data, 0)
    print('header', t, v, 'zeros' if data[4:48] == bytes(44) else 'reserved')
    for i in range(t):
        a, b, c, type_byte, colour = struct.unpack_from('<HHHBB', data, 48 + 16 * i)
        rest = data[56 + 16 * i:64 + 16 * i]
        print('tri', a, b, c, type_byte, colour, *rest)
    frames, size = struct.unpack_from('<HH', anim, 0)
    print('frames', frames, size, len(anim))
    for f in range(frames):
        for k in range(v):
            print('vert', f, k, *struct.unpack_from('<hhhh', anim, 4 + f * size + 8 * k))


if __name__ == '__main__':
    if sys.argv[1] == 'write':
        write(sys.argv[2], sys.argv[3])
    else:
        read(sys.argv[2], sys.argv[3])
