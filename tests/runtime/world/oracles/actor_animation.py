#!/usr/bin/env python3
"""Independent oracle for the actor animation: starting sequences on the main and blend channels, the
tick's steps with notifies and "AnimEnd", and the timed-wait poll.

Usage: python3 actor_animation.py

Runs the scenarios below and prints, for each, one line per check: the scenario's name and step, then
the main channel (AnimFrame AnimRate TweenRate AnimLast bAnimFinished bAnimLoop), or a blend slot
(BlendAnimFrame BlendAnimRate BlendTweenRate BlendAnimLast), and the events sent since the last line.
Every number is a 32-bit float printed "%.9g". Every operation rounds to 32 bits, as the engine's do.

Stdlib only, so it runs anywhere the tests do.
"""

import math
import struct


def f32(v):
    """Round a double to the nearest 32-bit float (kept as a Python float); overflow gives infinity."""
    try:
        return struct.unpack("<f", struct.pack("<f", v))[0]
    except OverflowError:
        return math.copysign(math.inf, v)


def add(a, b):
    return f32(a + b)


def sub(a, b):
    return f32(a - b)


def mul(a, b):
    return f32(a * b)


def div(a, b):
    if b == 0.0:
        if a == 0.0 or math.isnan(a):
            return math.nan
        return math.copysign(math.inf, a) * math.copysign(1.0, b)
    return f32(a / b)


class Sequence:
    def __init__(self, name, frames, rate, notifies=()):
        self.name = name
        self.frames = frames
        self.rate = f32(rate)
        self.notifies = [(f32(t), n) for t, n in notifies]


class Actor:
    def __init__(self, sequences):
        self.mesh = {s.name: s for s in sequences}
        self.seq = None
        self.frame = self.rate = self.tween = self.last = self.minRate = self.oldRate = 0.0
        self.finished = self.loop = self.notify = False
        self.velocity = (0.0, 0.0, 0.0)
        self.latent = 0
        self.latentFloat = 0.0
        self.blend = [dict(seq=None, frame=0.0, rate=0.0, tween=0.0, last=0.0, minRate=0.0, oldRate=0.0)
                      for _ in range(4)]
        self.events = []

    def playable(self, name):
        s = self.mesh.get(name)
        return s if s is not None and s.frames > 0 else None

    def speed(self):
        x, y, z = self.velocity
        return f32(math.sqrt(add(add(mul(x, x), mul(y, y)), mul(z, z))))

    def effectiveRate(self, rate, minRate):
        return max(mul(-rate, self.speed()), minRate) if rate < 0 else rate

    def activeRate(self):
        return self.rate if self.frame >= 0 else self.tween


def setAnimation(a, name, loop, R, t, m):
    s = a.playable(name)
    if s is None:
        return
    n = f32(s.frames)
    r = s.rate
    R, t, m = f32(R), f32(t), f32(m)
    if loop and name == a.seq and a.loop and a.seq is not None and a.activeRate() != 0:
        a.rate = div(mul(R, r), n)
        a.finished = False
        a.minRate = div(mul(m, r), n) if m != 0 else 0.0
        a.oldRate = a.rate
        return
    if a.seq is None:
        t = 0.0
    a.seq = name
    a.rate = div(mul(R, r), n)
    a.last = sub(1.0, div(1.0, n))
    a.minRate = div(mul(m, r), n) if (m != 0 and loop) else 0.0
    a.notify = len(s.notifies) > 0
    a.finished = False
    a.loop = loop
    if a.last != 0:
        if t > 0:
            a.tween = div(1.0, mul(n, t))
            a.frame = div(-1.0, n)
        elif t == -1:
            a.frame = div(-1.0, n)
            o = a.oldRate
            if o > 0:
                a.tween = o
            elif o < 0:
                a.tween = max(mul(-a.speed(), o), mul(0.5, a.rate))
            else:
                a.tween = div(1.0, mul(n, f32(0.025)))
        else:
            a.tween = 0.0
            a.frame = f32(0.0001) if loop else f32(0.001)
        a.oldRate = a.rate
    else:
        a.minRate = 0.0
        a.notify = False
        a.tween = div(1.0, t) if t > 0 else 10.0
        a.frame = div(-1.0, n)
        a.rate = 0.0
        a.oldRate = 0.0


def finishSequence(a):
    if a.loop:
        a.loop = False
        a.finished = False
    if a.seq is None or a.activeRate() == 0 or a.frame >= a.last:
        return
    a.latent = 385


def playBlend(a, name, R, t, k):
    if not 0 <= k <= 3:
        return
    s = a.playable(name)
    if s is None:
        return
    n = f32(s.frames)
    R, t = f32(R), f32(t)
    b = a.blend[k]
    b["seq"] = name
    b["rate"] = div(mul(R, s.rate), n)
    b["last"] = sub(1.0, div(1.0, n))
    if b["last"] != 0:
        if t > 0:
            b["tween"] = div(1.0, mul(n, t))
            b["frame"] = div(-1.0, n)
        elif t == -1:
            b["frame"] = div(-1.0, n)
            b["tween"] = b["oldRate"] if b["oldRate"] > 0 else div(1.0, mul(n, f32(0.025)))
        else:
            b["tween"] = 0.0
            b["frame"] = f32(0.001)
        b["oldRate"] = b["rate"]
    else:
        b["minRate"] = 0.0
        b["tween"] = div(1.0, t) if t > 0 else 10.0
        b["frame"] = div(-1.0, n)
        b["rate"] = 0.0
        b["oldRate"] = 0.0


def tweenBlend(a, name, t, k):
    if not 0 <= k <= 3:
        return
    s = a.playable(name)
    if s is None:
        return
    n = f32(s.frames)
    t = f32(t)
    b = a.blend[k]
    b["seq"] = name
    b["last"] = b["minRate"] = b["rate"] = b["oldRate"] = 0.0
    if t > 0:
        b["tween"] = div(1.0, mul(t, n))
        b["frame"] = div(-1.0, n)
    else:
        b["tween"] = 0.0
        b["frame"] = 0.0


def share(t, beyond, span):
    """The time left after a step; nothing when the step's span is 0 or the share is not finite."""
    if span == 0:
        return 0.0
    left = div(mul(t, beyond), span)
    return left if math.isfinite(left) else 0.0


def animate(a, d):
    d = f32(d)
    for b in a.blend:
        if b["seq"] is None:
            continue
        if b["frame"] < 0:
            f = add(b["frame"], mul(d, b["tween"]))
            b["frame"] = 0.0 if f >= 0 else f
        elif b["rate"] != 0 and b["frame"] < b["last"]:
            f = add(b["frame"], mul(a.effectiveRate(b["rate"], b["minRate"]), d))
            if f >= b["last"]:
                f = b["last"]
                b["rate"] = 0.0
            b["frame"] = f
    t = d
    for _ in range(4):
        if a.seq is None:
            break
        f0 = a.frame
        if a.activeRate() == 0 or t <= 0:
            break
        if f0 < 0:
            g = add(f0, mul(t, a.tween))
            if g < 0:
                a.frame = g
                break
            a.frame = 0.0
            if a.rate == 0:
                a.finished = True
                a.events.append("AnimEnd")
            t = share(t, g, sub(g, f0))
            continue
        f1 = add(f0, mul(a.effectiveRate(a.rate, a.minRate), t))
        a.frame = f1
        s = a.playable(a.seq) if a.notify else None
        if s is not None:
            hit = None
            for time, fn in s.notifies:
                if f0 < time <= f1 and (hit is None or time < hit[0]):
                    hit = (time, fn)
            if hit is not None:
                a.frame = hit[0]
                a.events.append(hit[1])
                t = share(t, sub(f1, hit[0]), sub(f1, f0))
                continue
        last = a.last
        if f1 < last:
            break
        if a.loop:
            if f1 < 1:
                t = 0.0
            else:
                a.frame = 0.0
                t = share(t, sub(f1, 1.0), sub(f1, f0))
            if last > f0:
                if a.latent == 385:
                    a.finished = True
                a.events.append("AnimEnd")
        else:
            a.frame = last
            a.finished = True
            a.rate = 0.0
            t = share(t, sub(f1, last), sub(f1, f0))
            a.events.append("AnimEnd")


def poll(a, d):
    d = f32(d)
    if a.latent == 384:
        a.latentFloat = sub(a.latentFloat, d)
        if mul(0.5, d) > a.latentFloat:
            a.latent = 0
    elif a.latent == 385:
        if a.finished:
            a.latent = 0


def g(v):
    return "%.9g" % v


def mainLine(a):
    return " ".join([g(a.frame), g(a.rate), g(a.tween), g(a.last), str(int(a.finished)), str(int(a.loop))])


def blendLine(a, k):
    b = a.blend[k]
    return " ".join([g(b["frame"]), g(b["rate"]), g(b["tween"]), g(b["last"])])


def show(label, a, line):
    print(label, line, "|" + "".join(" " + e for e in a.events))
    a.events = []


def sequences():
    return [Sequence("Walk", 10, 10.0), Sequence("Run", 10, 10.0),
            Sequence("Wave", 8, 16.0, [(0.5, "NoteB"), (0.3, "NoteA")]),
            Sequence("Still", 1, 1.0), Sequence("Empty", 0, 10.0)]


def main():
    # 10 frames at 10 fps, played with tween 0 after another sequence: ten ticks of 0.1 s.
    a = Actor(sequences())
    setAnimation(a, "Run", False, 1.0, 0.0, 0.0)
    setAnimation(a, "Walk", False, 1.0, 0.0, 0.0)
    show("playOnce start", a, mainLine(a))
    for i in range(10):
        animate(a, 0.1)
        show("playOnce tick%d" % (i + 1), a, mainLine(a))

    # A loop crossing its last frame short of 1, then wrapping; once more while a wait for the end runs.
    for waiting in (0, 1):
        a = Actor(sequences())
        setAnimation(a, "Run", True, 1.0, 0.0, 0.0)
        a.frame = f32(0.85)
        a.latent = 385 if waiting else 0
        for i in range(2):
            animate(a, 0.1)
            show("loop%d tick%d" % (waiting, i + 1), a, mainLine(a))

    # Notifies at 0.3 and 0.5 (listed out of order) crossed in one tick.
    a = Actor(sequences())
    setAnimation(a, "Walk", False, 1.0, 0.0, 0.0)
    setAnimation(a, "Wave", False, 1.0, 0.0, 0.0)
    show("notify start", a, mainLine(a))
    animate(a, 0.3)
    show("notify tick", a, mainLine(a))

    # A one-frame sequence tweened into over 0.2 s.
    a = Actor(sequences())
    setAnimation(a, "Walk", False, 1.0, 0.0, 0.0)
    setAnimation(a, "Still", False, 1.0, 0.2, 0.0)
    show("still start", a, mainLine(a))
    for i in range(2):
        animate(a, 0.1)
        show("still tick%d" % (i + 1), a, mainLine(a))

    # Tween -1: after a rate above 0, below 0 (at speed 50), and out of no sequence.
    a = Actor(sequences())
    setAnimation(a, "Walk", False, 1.0, 0.0, 0.0)
    setAnimation(a, "Wave", False, 1.0, -1.0, 0.0)
    show("auto positive", a, mainLine(a))
    a = Actor(sequences())
    a.velocity = (30.0, 40.0, 0.0)
    setAnimation(a, "Walk", True, -2.0, 0.0, 0.5)
    show("auto negative loop", a, mainLine(a))
    setAnimation(a, "Wave", False, 1.0, -1.0, 0.0)
    show("auto negative", a, mainLine(a))
    for loop in (False, True):
        a = Actor(sequences())
        setAnimation(a, "Walk", loop, 1.0, -1.0, 0.0)
        show("auto none%d" % int(loop), a, mainLine(a))

    # Looping the running loop again: rates only.
    a = Actor(sequences())
    setAnimation(a, "Walk", True, 1.0, 0.0, 0.0)
    animate(a, 0.25)
    setAnimation(a, "Walk", True, 2.0, 0.5, 3.0)
    show("again", a, mainLine(a))

    # FinishSequence on a loop: the loop ends at its next end, and the wait with it.
    a = Actor(sequences())
    setAnimation(a, "Walk", True, 1.0, 0.0, 0.0)
    a.frame = f32(0.5)
    finishSequence(a)
    show("finish call latent%d" % a.latent, a, mainLine(a))
    for i in range(5):
        animate(a, 0.1)
        poll(a, 0.1)
        show("finish tick%d latent%d" % (i + 1, a.latent), a, mainLine(a))

    # Blend channels: tween -1 (no old rate, then an old rate), tween 0, slots 4 and -1, TweenBlend.
    a = Actor(sequences())
    playBlend(a, "Walk", 1.0, -1.0, 1)
    show("blend auto", a, blendLine(a, 1))
    animate(a, 0.05)
    show("blend auto tick", a, blendLine(a, 1))
    playBlend(a, "Wave", 1.0, -1.0, 1)
    show("blend auto old", a, blendLine(a, 1))
    playBlend(a, "Walk", 2.0, 0.0, 2)
    show("blend zero", a, blendLine(a, 2))
    for i in range(5):
        animate(a, 0.1)
        show("blend zero tick%d" % (i + 1), a, blendLine(a, 2))
    for k in (4, -1):
        playBlend(a, "Run", 1.0, 0.0, k)
        tweenBlend(a, "Run", 0.5, k)
    show("blend outside", a, " ".join(blendLine(a, k) for k in range(4)))
    tweenBlend(a, "Walk", -1.0, 0)
    show("blend tween none", a, blendLine(a, 0))
    tweenBlend(a, "Walk", 0.5, 3)
    show("blend tween", a, blendLine(a, 3))

    # A sequence without frames changes nothing.
    a = Actor(sequences())
    setAnimation(a, "Walk", False, 1.0, 0.0, 0.0)
    setAnimation(a, "Empty", True, 1.0, 0.0, 0.0)
    playBlend(a, "Empty", 1.0, 0.0, 0)
    show("empty", a, mainLine(a) + " " + blendLine(a, 0))

    # At rest with AnimRate -1: a loop at 1.2 wraps to 0; a play-once at 0.95 ends.
    a = Actor(sequences())
    setAnimation(a, "Walk", True, -1.0, 0.0, 0.0)
    a.frame = f32(1.2)
    for i in range(2):
        animate(a, 0.1)
        show("rest loop tick%d" % (i + 1), a, mainLine(a))
    a = Actor(sequences())
    setAnimation(a, "Walk", False, -1.0, 0.0, 0.0)
    a.frame = f32(0.95)
    animate(a, 0.1)
    show("rest once", a, mainLine(a))

    # A tween over 1e-40 s: an infinite tween rate.
    a = Actor(sequences())
    setAnimation(a, "Run", False, 1.0, 0.0, 0.0)
    setAnimation(a, "Walk", False, 1.0, 1e-40, 0.0)
    show("tiny start", a, mainLine(a))
    for i in range(2):
        animate(a, 0.1)
        show("tiny tick%d" % (i + 1), a, mainLine(a))

    # A wait of 1 s polled every 0.1 s.
    a = Actor(sequences())
    a.latent = 384
    a.latentFloat = 1.0
    polls = 0
    while a.latent != 0:
        poll(a, 0.1)
        polls += 1
    print("wait polls", polls, g(a.latentFloat))


if __name__ == "__main__":
    main()
