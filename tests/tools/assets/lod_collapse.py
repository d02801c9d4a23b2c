# The LOD collapse builder written again from its description, in plain Python with single precision
# through struct, as an oracle for the C++ build. Reads meshes from the file named by the first argument:
#   mesh <vertex count> <frame count> <style> <frame> <no-texture> <sequence length or -1>
#   seq <input indices>                                    (check mode only)
#   tri <a> <b> <c> <flags> <texture> <s0> <t0> <s1> <t1> <s2> <t2>   (one per triangle)
#   frames <x y z per vertex, frame-major>
#   end
# and prints every result field of each, one "name: values" line per field.
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from record_quicksort import record_quicksort  # noqa: E402


def f32(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


class Vertex:
    def __init__(self, x, y, z, index):
        self.x, self.y, self.z = float(x), float(y), float(z)
        self.index = index
        self.nbrs = []
        self.tris = []
        self.wedges = []
        self.mark = 0
        self.cost = 0.0
        self.target = None
        self.alive = True


class Tri:
    def __init__(self, index, verts, recs, material):
        self.index = index
        self.v = verts
        self.w = recs
        self.material = material
        self.n = (0.0, 0.0, 0.0)


class Rec:
    def __init__(self, wedge, vertex, packed):
        self.wedge, self.vertex, self.packed = wedge, vertex, packed

    def copy(self):
        return Rec(self.wedge, self.vertex, self.packed)


def has(items, item):
    return any(e is item for e in items)


def drop(items, item):
    items[:] = [e for e in items if e is not item]


def uses(tri, vertex):
    return has(tri.v, vertex)


def tri_normal(tri):
    p0, p1, p2 = tri.v
    ax, ay, az = p1.x - p0.x, p1.y - p0.y, p1.z - p0.z
    bx, by, bz = p2.x - p1.x, p2.y - p1.y, p2.z - p1.z
    nx = ay * bz - az * by
    ny = az * bx - ax * bz
    nz = f32(ax * by - ay * bx)
    length = math.sqrt(nx * nx + ny * ny + nz * nz)
    if length == 0.0:
        tri.n = (math.nan, math.nan, math.nan)
        return
    scale = 1.0 / length
    tri.n = (nx * scale, ny * scale, f32(nz * scale))


class Build:
    def __init__(self, style):
        self.style = style
        self.active = []
        self.saved = []
        self.levels = []
        self.materials = []

    def vertex_cost(self, x):
        x.target = None
        if not x.nbrs:
            x.cost = f32(-0.01)
            return
        x.cost = f32(1000000.0)
        style = self.style
        distinct = []
        for rec in x.wedges:
            if not has(distinct, rec):
                distinct.append(rec)
        unit = f32(2.1) if style & 0x04 else f32(0.7)
        seam = f32(len(distinct) * unit) if len(distinct) >= 2 else 1.0
        border = any(sum(1 for t in x.tris if uses(t, z)) == 1 for z in x.nbrs)
        for y in x.nbrs:
            dx, dy, dz = y.x - x.x, y.y - x.y, y.z - x.z
            d = math.sqrt(dx * dx + dy * dy + dz * dz)
            sides = [t for t in x.tris if uses(t, y)]
            all100 = all(self.materials[t.material][0] & 0x100 for t in sides)
            any4 = any(self.materials[t.material][0] & 0x4 for t in sides)
            f = seam
            if style & 0x10 and any4:
                f = f * f32(1.7)
            g = f32(0.35) if (style & 0x02 and all100) else 0.0
            if border and len(sides) >= 2:
                g = 1.0
            else:
                for face in x.tris:
                    m = 1.0
                    for side in sides:
                        dot = side.n[0] * face.n[0] + (side.n[1] * face.n[1] + side.n[2] * face.n[2])
                        t = f32((1.0 - dot) * 0.5)
                        if t < m:
                            m = t
                    if m > g:
                        g = m
            length = 1.0 if style & 0x01 else f32(d)
            if style & 0x20:
                length = length * length
            weight = f if style & 0x08 else f * g
            candidate = f32(length * weight)
            if candidate < x.cost:
                x.cost = candidate
                x.target = y

    def delete_tri(self, tri):
        self.levels[tri.index] = len(self.active)
        for v in tri.v:
            keep = [(t, w) for t, w in zip(v.tris, v.wedges) if t is not tri]
            v.tris = [t for t, _ in keep]
            v.wedges = [w for _, w in keep]
        for i, j in ((0, 1), (1, 2), (2, 0)):
            a, b = tri.v[i], tri.v[j]
            if not any(uses(t, b) for t in a.tris):
                drop(a.nbrs, b)
            if not any(uses(t, a) for t in b.tris):
                drop(b.nbrs, a)

    def delete_vertex(self, x):
        while x.nbrs:
            n = x.nbrs[0]
            drop(n.nbrs, x)
            drop(x.nbrs, n)
        x.wedges = []
        drop(self.active, x)
        x.alive = False

    def collapse(self, x, y):
        if y is None:
            i = len(x.tris) - 1
            while i >= 0:
                if i < len(x.tris):
                    self.delete_tri(x.tris[i])
                i -= 1
            self.delete_vertex(x)
            return
        sides = []
        others = []
        for t, w in zip(x.tris, x.wedges):
            if uses(t, y):
                sides.append((t, w.copy()))
            elif not has(others, w):
                others.append(w)
        for w in others:
            match = None
            for t, kept in sides:
                if kept.packed == w.packed:
                    match = t
            self.saved.append(w.copy())
            if match is not None:
                theirs = y.wedges[next(k for k, t in enumerate(y.tris) if t is match)]
                w.packed = theirs.packed
                w.vertex = theirs.vertex
            else:
                w.vertex = y.index
        remembered = list(x.nbrs)
        i = len(x.tris) - 1
        while i >= 0:
            if i < len(x.tris) and uses(x.tris[i], y):
                self.delete_tri(x.tris[i])
            i -= 1
        while x.tris:
            t = x.tris.pop()
            w = x.wedges.pop()
            t.v = [y if v is x else v for v in t.v]
            y.tris.append(t)
            y.wedges.append(w)
            for a in t.v:
                if not any(uses(u, a) for u in x.tris):
                    drop(x.nbrs, a)
                if not any(uses(u, x) for u in a.tris):
                    drop(a.nbrs, x)
            for i in range(3):
                for j in range(3):
                    if i != j and not has(t.v[i].nbrs, t.v[j]):
                        t.v[i].nbrs.append(t.v[j])
            tri_normal(t)
        self.delete_vertex(x)
        for n in remembered:
            self.vertex_cost(n)


def build(vcount, fcount, style, frame, notex, sequence, tris, frames):
    if notex:
        for t in tris:
            t["st"] = [0, 0, 0, 0, 0, 0]
    b = Build(style)
    nodes = []
    for j in range(vcount):
        x, y, z = frames[frame * vcount + j]
        nodes.append(Vertex(x, y, z, j))
    b.active = list(nodes)

    specials = []
    special_faces = []
    normal = []
    for t in reversed(tris):
        if t["flags"] & 1:
            face = []
            for v in t["v"]:
                if v not in specials:
                    specials.append(v)
                face.append(specials.index(v))
            special_faces.append(face + [0])
        else:
            for v in t["v"]:
                nodes[v].mark = 0xFFFF
    tris = [t for t in tris if not t["flags"] & 1]

    faces = []
    for t in tris:
        key = (t["flags"], t["tex"])
        if key not in b.materials:
            b.materials.append(key)
        b.levels.append(0xFFFF)
        faces.append([0, 0, 0, b.materials.index(key)])
    wedges = []
    for face, t in zip(faces, tris):
        for c in range(3):
            key = (t["v"][c], t["st"][2 * c], t["st"][2 * c + 1], face[3])
            if key not in wedges:
                wedges.append(key)
            face[c] = wedges.index(key)

    if specials:
        for i in range(len(b.active) - 1, -1, -1):
            if b.active[i].mark == 0:
                del b.active[i]
        place = {id(n): i for i, n in enumerate(b.active)}
        wedges = [(place[id(nodes[v])], s, t, m) for v, s, t, m in wedges]
    input_index = []
    for i, n in enumerate(b.active):
        input_index.append(n.index)
        n.index = i
    models = list(b.active)
    recs = [Rec(i, v, s | (t << 8)) for i, (v, s, t, _) in enumerate(wedges)]

    for f, face in enumerate(faces):
        tri = Tri(f, [models[recs[face[c]].vertex] for c in range(3)], [recs[face[c]] for c in range(3)], face[3])
        a, c2, d = tri.v
        if a is c2 or c2 is d or a is d:
            continue
        tri_normal(tri)
        for k in range(3):
            v = tri.v[k]
            v.tris.append(tri)
            v.wedges.append(tri.w[k])
            for o in range(3):
                if o != k and not has(v.nbrs, tri.v[o]):
                    v.nbrs.append(tri.v[o])
    for v in list(b.active):
        b.vertex_cost(v)

    m_count = len(models)
    target_of = [None] * m_count
    position = {}
    not_cheapest = 0
    gone = 0
    ties = []
    step = 0
    while b.active:
        x = b.active[0]
        for v in b.active:
            if v.cost < x.cost:
                x = v
        if sequence is not None:
            if step >= len(sequence):
                not_cheapest += 1
            else:
                o = sequence[step]
                named = next((v for v in b.active if input_index[v.index] == o), None)
                if named is None:
                    not_cheapest += 1
                else:
                    if named.cost != x.cost:
                        not_cheapest += 1
                    for v in b.active:
                        if v is not named and v.cost == named.cost:
                            ties.append((o, input_index[v.index]))
                    x = named
        p = len(b.active) - 1
        if x.target is not None and not x.target.alive:
            gone += 1
        position[x.index] = p
        target_of[p] = x.target.index if x.target is not None else 0xFFFF
        b.collapse(x, x.target)
        step += 1
    targets = [0 if t == 0xFFFF else position[t] for t in target_of]

    records = [(r.wedge, position[r.vertex], r.packed) for r in recs + b.saved]
    keyed = [(i, r[1] * 65536 + r[2]) for i, r in enumerate(records)]
    record_quicksort(keyed, lambda a, c: (a[1] > c[1]) - (a[1] < c[1]))
    unique = []
    unique_of = []
    for k, (i, key) in enumerate(keyed):
        if k == 0 or key != keyed[k - 1][1]:
            unique.append((records[i][1], records[i][2] & 0xFF, records[i][2] >> 8))
        unique_of.append(len(unique) - 1)
    final = {}
    for k, (i, _) in enumerate(keyed):
        final[records[i][0]] = unique_of[k]
    wedge_targets = list(range(len(unique)))
    previous = {}
    for k, (i, _) in enumerate(keyed):
        w = records[i][0]
        if w in previous:
            wedge_targets[unique_of[k]] = unique_of[previous[w]]
        previous[w] = k

    out_faces = []
    out_levels = []
    for f in range(len(faces) - 1, -1, -1):
        if b.levels[f] == 0xFFFF:
            continue
        out_faces.insert(0, [final[faces[f][0]], final[faces[f][1]], final[faces[f][2]], faces[f][3]])
        out_levels.insert(0, b.levels[f])

    order = list(specials) + [input_index[v.index] for v in sorted(models, key=lambda v: position[v.index])]
    out_frames = [frames[fr * vcount + i] for fr in range(fcount) for i in order]
    output_of = {}
    for p, v in enumerate(sorted(models, key=lambda v: position[v.index])):
        output_of[input_index[v.index]] = len(specials) + p
    out_tris = [[output_of[v] for v in t["v"]] + t["st"] for t in tris]

    fields = [
        ("triangles", out_tris),
        ("frames", out_frames),
        ("vertexCount", [len(specials) + m_count]),
        ("collapseTargets", targets),
        ("faceLevels", out_levels),
        ("faces", out_faces),
        ("wedgeCollapseTargets", wedge_targets),
        ("wedges", unique),
        ("materials", [[fl, tx] for fl, tx in b.materials]),
        ("specialFaces", special_faces),
        ("counts", [m_count, len(specials)]),
    ]
    if sequence is not None:
        fields.append(("check", [not_cheapest, gone] + [list(t) for t in ties]))
    for name, values in fields:
        flat = []
        for v in values:
            flat.extend(v if isinstance(v, (list, tuple)) else [v])
        print(name + ":" + "".join(" " + str(v) for v in flat))


def main():
    lines = iter(open(sys.argv[1]).read().split("\n"))
    for line in lines:
        if not line.startswith("mesh"):
            continue
        vcount, fcount, style, frame, notex, seq_len = (int(w) for w in line.split()[1:])
        sequence = None
        tris = []
        frames = []
        for body in lines:
            words = body.split()
            if words[0] == "end":
                break
            if words[0] == "seq":
                sequence = [int(w) for w in words[1:]]
            elif words[0] == "tri":
                n = [int(w) for w in words[1:]]
                tris.append({"v": n[0:3], "flags": n[3], "tex": n[4], "st": n[5:11]})
            elif words[0] == "frames":
                n = [int(w) for w in words[1:]]
                frames = [tuple(n[i:i + 3]) for i in range(0, len(n), 3)]
        if seq_len >= 0 and sequence is None:
            sequence = []
        build(vcount, fcount, style, frame, notex, sequence, tris, frames)
        print("end")


main()
