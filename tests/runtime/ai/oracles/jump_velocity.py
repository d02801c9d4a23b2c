#!/usr/bin/env python3
"""The jump velocity of a pawn at the origin, worked out step by step in 32-bit floats (standard library
only). Prints one line per case: the name and the x, y, z of the velocity, "%.9g"."""
import math
import struct


def f32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]


def jump_velocity(velocity, destination, gravity, ground_speed, cap=20000):
    g = f32(gravity)
    if g >= 0:
        g = f32(-100.0)
    step = f32(0.05)
    dz = f32(destination[2])
    vz = f32(velocity[2])
    height = 0.0
    t = 0.0
    n = 0
    while n < cap and (height > dz or vz > 0):
        vz = f32(vz + f32(g * step))
        height = f32(height + f32(vz * step))
        t = f32(t + step)
        n += 1
    if abs(vz) > 1:
        t = f32(t - f32(f32(height - dz) / vz))
    ox, oy = f32(destination[0]), f32(destination[1])
    l2 = f32(f32(ox * ox) + f32(oy * oy))
    l = f32(math.sqrt(l2))
    x = y = 0.0
    if t > 0:
        if l > 0:
            speed = min(f32(l / t), f32(ground_speed))
            x, y = f32(f32(ox / l) * speed), f32(f32(oy / l) * speed)
    elif l2 >= f32(1e-8):
        x, y = f32(f32(ox / l) * ground_speed), f32(f32(oy / l) * ground_speed)
    return x, y, f32(velocity[2])


CASES = [
    ('reachable', (0, 0, 325), (100, 50, 20), -950),
    ('too high', (0, 0, 325), (300, 0, 200), -950),
    ('no gravity', (0, 0, 100), (100, 0, -20), 0),
    ('tiny gravity', (0, 0, 325), (100, 50, 0), -1e-30),
]

for name, velocity, destination, gravity in CASES:
    x, y, z = jump_velocity(velocity, destination, gravity, 400)
    print('%s %.9g %.9g %.9g' % (name, x, y, z))
