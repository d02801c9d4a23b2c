#!/usr/bin/env python3
"""Independent oracle for the SpiralStair builder.

Usage: python3 spiral_stair.py [Name=value ...]

Parameters not given read as 0, as in the builder's own lookup; the first
occurrence of a name wins. Prints one line per poly, in build order:
    <item> x,y,z x,y,z ...
with every coordinate as the builder stores it (cut to 0.0001, seven digits,
printed "%.7g"). A refused build prints its message and exits with 1.

Stdlib only, so it runs anywhere the tests do.
"""

import math
import struct
import sys


def f32(v):
    """Round a double to the nearest 32-bit float (kept as a Python float)."""
    return struct.unpack("<f", struct.pack("<f", v))[0]


def roundCoordinate(v):
    f = f32(v)
    d = f * 10000.0
    if abs(d) < 4503599627370496.0 and d != 0.0:
        d = float(math.floor(d))
    g = f32(d / 10000.0)
    return f32(float("%.7g" % g))


def wholeForm(v):
    return float(math.floor(v)) if abs(v) < 4503599627370496.0 else v


def countForm(v):
    """Whole form as a signed 32-bit integer, saturating at its ends."""
    if math.isnan(v):
        return 0
    w = wholeForm(v)
    if w >= 2147483647.0:
        return 2147483647
    if w <= -2147483648.0:
        return -2147483648
    return int(w)


class Refused(Exception):
    pass


class Builder:
    def __init__(self, params):
        def value(name):
            return params.get(name, 0.0)

        def flag(name):
            return value(name) != 0.0

        self.ro = wholeForm(value("OuterSRad"))
        self.ri = wholeForm(value("InnerSRad"))
        self.h = wholeForm(value("StepHeight"))
        self.t = wholeForm(value("StepThickness"))
        self.rw = countForm(value("OuterWallRadius"))
        self.n = countForm(value("NumSteps"))
        self.c = countForm(value("CycleNum"))
        self.ceilingSloped = flag("CeilingSloped")
        self.surfaceSloped = flag("SurfaceSloped")
        self.intFill = flag("IntFill")
        self.extFill = flag("ExtFill")
        self.clockwise = flag("Clockwise")
        self.alignSide = flag("AlignSide")
        self.polys = []

    def check(self):
        if self.ceilingSloped and self.t < self.h:
            raise Refused("Step Thickness must be Equal to or Greater than the "
                          "Step Height for Sloped Ceiling.")
        if self.surfaceSloped and not self.ceilingSloped:
            raise Refused("You Cannot have a Sloped Step with a Stepped Ceiling.")
        if self.ro <= self.ri:
            raise Refused("The Outer Stair Radius must be Greater than the "
                          "Inner Stair Radius.")
        if self.extFill and self.rw <= self.ro:
            raise Refused("The Outer Wall Radius must be Greater than the "
                          "Outer Stair Radius.")
        if (self.ro <= 0 or self.ri <= 0 or self.t <= 0 or self.h <= 0
                or self.rw < 1 or self.n < 1):
            raise Refused("You must use Positive non-zero values.")
        if self.c < 3:
            raise Refused("You must have at least 3 Steps per 360 degrees.")

    # Angles -----------------------------------------------------------------

    def setUp(self):
        twoPi = 2.0 * math.pi
        self.a = twoPi / self.c if self.clockwise else -(twoPi / self.c)
        if self.alignSide:
            cosHalf = math.cos(self.a / 2.0)
            self.ri = self.ri / cosHalf
            self.ro = self.ro / cosHalf
            self.rw = round(self.rw / cosHalf)  # Python rounds halves to even

        hf = f32(self.h)
        tf = f32(self.t)
        self.tf = tf
        self.z0 = f32(-f32(f32(float(self.n)) * hf) / 2.0)
        self.zbs = [None] + [f32(self.z0 + f32(f32(float(i - 1)) * hf))
                             for i in range(1, self.n + 2)]
        self.top = self.zt(self.n)

    def turnAngles(self, last):
        """a(0..last), set back to a(0) at every multiple of C."""
        angles = [self.a / 2.0]
        for k in range(1, last + 1):
            angles.append(angles[0] if k % self.c == 0 else angles[-1] + self.a)
        return angles

    def runningAngles(self, start, count):
        """start, then start + A, + A, ... (count additions, never set back)."""
        angles = [start]
        for _ in range(count):
            angles.append(angles[-1] + self.a)
        return angles

    # Heights ----------------------------------------------------------------

    def zb(self, i):
        return self.zbs[i]

    def zt(self, i):
        return f32(self.zbs[i] + self.tf)

    def ceilingEnd(self, i):
        return self.zb(i + 1) if i < self.n else self.zb(self.n)

    def treadEnd(self, i):
        return self.zt(i + 1) if i < self.n else self.zt(self.n)

    # Output -----------------------------------------------------------------

    def poly(self, item, corners):
        """corners: (radius, angle, z) with the angle already looked up;
        radius None stands for the centre."""
        points = []
        for r, angle, z in corners:
            if r is None:
                points.append((roundCoordinate(0.0), roundCoordinate(0.0),
                               roundCoordinate(z)))
            else:
                points.append((roundCoordinate(r * math.cos(angle)),
                               roundCoordinate(r * math.sin(angle)),
                               roundCoordinate(z)))
        if self.clockwise:
            points.reverse()
        self.polys.append((item, points))

    # Step faces -------------------------------------------------------------

    def freeSlabs(self, a):
        n, ri, ro = self.n, self.ri, self.ro
        for i in range(1, n + 1):
            zb = self.zb(i)
            self.poly("Step", [(ri, a[i - 1], zb), (ro, a[i - 1], zb),
                               (ro, a[i], zb), (ri, a[i], zb)])
        for i in range(1, n + 1):
            zt = self.zt(i)
            self.poly("Step", [(ri, a[i], zt), (ro, a[i], zt),
                               (ro, a[i - 1], zt), (ri, a[i - 1], zt)])
        for i in range(1, n + 1):
            zb, zt = self.zb(i), self.zt(i)
            f = self.zt(i - 1) if (i > 1 and self.t > self.h) else zb
            self.poly("Rise", [(ri, a[i - 1], f), (ri, a[i - 1], zt),
                               (ro, a[i - 1], zt), (ro, a[i - 1], f)])
            k = self.zb(i + 1) if (i < n and self.t > self.h) else zt
            self.poly("Rise", [(ro, a[i], zb), (ro, a[i], k),
                               (ri, a[i], k), (ri, a[i], zb)])
        for i in range(1, n + 1):
            zb, zt = self.zb(i), self.zt(i)
            if not self.intFill:
                self.poly("Inner", [(ri, a[i - 1], zb), (ri, a[i], zb),
                                    (ri, a[i], zt), (ri, a[i - 1], zt)])
            if not self.extFill:
                self.poly("Outer", [(ro, a[i - 1], zt), (ro, a[i], zt),
                                    (ro, a[i], zb), (ro, a[i - 1], zb)])

    def ceiling(self, run):
        n, ri, ro = self.n, self.ri, self.ro
        for i in range(1, n + 1):
            zb, e = self.zb(i), self.ceilingEnd(i)
            self.poly("Ceiling", [(ro, run[i - 1], zb), (ro, run[i], e),
                                  (ri, run[i], e)])
            self.poly("Ceiling", [(ro, run[i - 1], zb), (ri, run[i], e),
                                  (ri, run[i - 1], zb)])

    def treads(self, a):
        for i in range(1, self.n + 1):
            zt = self.zt(i)
            self.poly("Step", [(self.ri, a[i], zt), (self.ro, a[i], zt),
                               (self.ro, a[i - 1], zt), (self.ri, a[i - 1], zt)])

    def slopedCeiling(self, a, run):
        n, ri, ro = self.n, self.ri, self.ro
        self.treads(a)
        for i in range(1, n + 1):
            f = self.z0 if i == 1 else self.zt(i - 1)
            zt = self.zt(i)
            self.poly("Rise", [(ri, a[i - 1], f), (ri, a[i - 1], zt),
                               (ro, a[i - 1], zt), (ro, a[i - 1], f)])
        zb, zt = self.zb(n), self.zt(n)
        self.poly("Rise", [(ro, a[n], zb), (ro, a[n], zt),
                           (ri, a[n], zt), (ri, a[n], zb)])
        for i in range(1, n + 1):
            zb, zt = self.zb(i), self.zt(i)
            if i < n and self.t == self.h:
                outer = [(ro, a[i - 1], zt), (ro, a[i], zt), (ro, a[i - 1], zb)]
                inner = [(ri, a[i - 1], zb), (ri, a[i], self.zb(i + 1)),
                         (ri, a[i - 1], zt)]
            elif i < n:
                outer = [(ro, a[i - 1], zt), (ro, a[i], zt),
                         (ro, a[i], self.zb(i + 1)), (ro, a[i - 1], zb)]
                inner = [(ri, a[i - 1], zb), (ri, a[i], self.zb(i + 1)),
                         (ri, a[i], zt), (ri, a[i - 1], zt)]
            else:
                outer = [(ro, a[n - 1], zt), (ro, a[n], zt),
                         (ro, a[n], zb), (ro, a[n - 1], zb)]
                inner = [(ri, a[n - 1], zb), (ri, a[n], zb),
                         (ri, a[n], zt), (ri, a[n - 1], zt)]
            if not self.extFill:
                self.poly("Outer", outer)
            if not self.intFill:
                self.poly("Inner", inner)
        self.ceiling(run)

    def ramp(self, a, run):
        n, ri, ro = self.n, self.ri, self.ro
        self.poly("Rise", [(ri, a[0], self.z0), (ri, a[0], self.zt(1)),
                           (ro, a[0], self.zt(1)), (ro, a[0], self.z0)])
        zb, zt = self.zb(n), self.zt(n)
        self.poly("Rise", [(ro, a[n], zb), (ro, a[n], zt),
                           (ri, a[n], zt), (ri, a[n], zb)])
        self.ceiling(run)
        for i in range(1, n + 1):
            zt, g = self.zt(i), self.treadEnd(i)
            self.poly("Step", [(ri, run[i], g), (ro, run[i], g),
                               (ro, run[i - 1], zt)])
            self.poly("Step", [(ri, run[i - 1], zt), (ri, run[i], g),
                               (ro, run[i - 1], zt)])
        for i in range(1, n + 1):
            zb, zt, e = self.zb(i), self.zt(i), self.ceilingEnd(i)
            et = f32(e + self.tf)
            if not self.intFill:
                self.poly("Inner", [(ri, run[i - 1], zb), (ri, run[i], e),
                                    (ri, run[i], et)])
                self.poly("Inner", [(ri, run[i - 1], zb), (ri, run[i], et),
                                    (ri, run[i - 1], zt)])
            if not self.extFill:
                self.poly("Outer", [(ro, run[i], et), (ro, run[i], e),
                                    (ro, run[i - 1], zb)])
                self.poly("Outer", [(ro, run[i - 1], zt), (ro, run[i], et),
                                    (ro, run[i - 1], zb)])

    # Fill faces -------------------------------------------------------------

    def cylinderFaces(self, item, r, reverse, a, after):
        """Faces on the cylinder of radius r wherever no step touches it.
        a: the turn angles a(0..N); after: the angles for k = N..N+C-1."""
        n, c, z0, top = self.n, self.c, self.z0, self.top

        def emit(corners):
            self.poly(item, list(reversed(corners)) if reverse else corners)

        if self.ceilingSloped and n >= 2:
            emit([(r, a[0], z0), (r, a[1], self.zb(2)), (r, a[1], z0)])
        for m in range(2, n + 1):
            lo = z0 if m <= c else self.zt(m - c)
            hi = self.zb(m + 1) if (self.ceilingSloped and m < n) else self.zb(m)
            lo2 = self.zt(m - c + 1) if (self.surfaceSloped and m > c) else lo
            emit([(r, a[m - 1], lo), (r, a[m - 1], self.zb(m)),
                  (r, a[m], hi), (r, a[m], lo2)])
        for k in range(n + 1, n + c):
            prev, here = after[k - 1 - n], after[k - n]
            j = k - c
            if j >= 1:
                low = self.zt(j)
                if self.surfaceSloped and k == n + c - 1:
                    emit([(r, prev, low), (r, prev, top), (r, here, top)])
                    continue
                lo2 = self.zt(j + 1) if self.surfaceSloped else low
                emit([(r, prev, low), (r, prev, top), (r, here, top),
                      (r, here, lo2)])
            else:
                emit([(r, prev, z0), (r, prev, top), (r, here, top),
                      (r, here, z0)])

    def postCaps(self, a):
        c, ri, z0, top = self.c, self.ri, self.z0, self.top
        if c < 13:
            self.poly("Base", [(ri, a[k], z0) for k in range(c)])
            self.poly("Top", [(ri, a[k], top) for k in reversed(range(c))])
            return
        runs = [(k0, min(5, c - k0)) for k0 in range(0, c, 5)]
        for k0, n in runs:
            self.poly("Base", [(ri, a[k], z0) for k in range(k0, k0 + n + 1)]
                      + [(None, 0.0, z0)])
        for k0, n in runs:
            self.poly("Top", [(None, 0.0, top)]
                      + [(ri, a[k], top) for k in reversed(range(k0, k0 + n + 1))])

    def wall(self, a):
        c, ro, rw, z0, top = self.c, self.ro, float(self.rw), self.z0, self.top
        for k in range(c):
            self.poly("Outer", [(rw, a[k], z0), (rw, a[k], top),
                                (rw, a[k + 1], top), (rw, a[k + 1], z0)])
        for k in range(c):
            self.poly("Base", [(rw, a[k + 1], z0), (ro, a[k + 1], z0),
                               (ro, a[k], z0), (rw, a[k], z0)])
        for k in range(c):
            self.poly("Top", [(rw, a[k], top), (ro, a[k], top),
                              (ro, a[k + 1], top), (rw, a[k + 1], top)])

    # The whole build --------------------------------------------------------

    def build(self):
        self.check()
        self.setUp()
        n, c = self.n, self.c
        a = self.turnAngles(n)
        run = self.runningAngles(a[0], n)
        if self.ceilingSloped and self.surfaceSloped:
            self.ramp(a, run)
        elif self.ceilingSloped:
            self.slopedCeiling(a, run)
        else:
            self.freeSlabs(a)
        # The faces after the last step carry on from a(N) as the steps left
        # it and keep adding A from there.
        after = self.runningAngles(a[n], c - 1)
        if self.intFill:
            self.cylinderFaces("CenterPost", self.ri, False, a, after)
        if self.extFill:
            self.cylinderFaces("OuterInt", self.ro, True, a, after)
        cap = self.turnAngles(c)
        if self.intFill:
            self.postCaps(cap)
        if self.extFill:
            self.wall(cap)
        return self.polys


def parseParams(args):
    params = {}
    for arg in args:
        name, sep, text = arg.partition("=")
        if not sep:
            raise SystemExit("expected Name=value, got " + arg)
        params.setdefault(name, float(text))
    return params


def main(argv):
    builder = Builder(parseParams(argv[1:]))
    try:
        polys = builder.build()
    except Refused as refusal:
        print(refusal)
        return 1
    for item, points in polys:
        print(item + " " + " ".join(
            ",".join("%.7g" % v for v in p) for p in points))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
