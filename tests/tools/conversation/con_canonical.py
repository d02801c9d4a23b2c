#!/usr/bin/env python3
"""Writes a version-28 conversation file in the canonical form an export gives back, with its audio tree.

con_canonical.py <package folder>

The file goes to <package folder>/Canon.con and one small .mp3 per speech line and choice below
<package folder>/Audio/M1. Canonical: every opaque field zero or empty, event ids 0, names in order of first use
with their positions as ids, audio names built from owner, conversation, speaker and line number, and no skill
names. Standard library only.
"""

import os
import struct
import sys

AUDIO = "M1"


class Out:
    def __init__(self):
        self.data = bytearray()

    def i32(self, value):
        self.data += struct.pack("<i", value)
        return self

    def boolean(self, value):
        return self.i32(1 if value else 0)

    def text(self, value):
        raw = value.encode("latin-1")
        self.i32(len(raw))
        self.data += raw
        return self

    def float32(self, value):
        self.data += struct.pack("<f", value)
        return self

    def zeros(self, count):
        self.data += bytes(count)
        return self


# The file's speakers and other parties, in the order the records first use them.
NAMES = ["Guard", "RKHollis", "Dog", "Smith"]
AUDIO_FILES = {}


def name_ref(out, name):
    if not name:
        out.i32(-1)
    else:
        out.i32(NAMES.index(name)).text(name)


def audio(out, path, payload):
    out.text(path + ".mp3")
    AUDIO_FILES[path.replace("\\", "/") + ".mp3"] = payload


def flags(out, entries):
    out.i32(len(entries))
    for flag_name, value, expiration in entries:
        out.i32(0).text(flag_name).boolean(value).i32(expiration)


def event(out, kind, label=""):
    out.i32(0).i32(0).i32(kind).text(label)


def speech(out, directory, speaker, to, line, number, payload, label=""):
    event(out, 0, label)
    name_ref(out, speaker)
    name_ref(out, to)
    out.text(line)
    audio(out, "%s%s%02d" % (directory, speaker, number), payload)
    out.boolean(False).boolean(number == 2).i32(1)


def gate_talk(out):
    directory = "Guard\\GateTalk7\\"
    out.i32(0).i32(7).text("GateTalk7").text("At the gate").zeros(8).text("").zeros(8).text("")
    name_ref(out, "Guard")
    out.boolean(False).text("")
    for value in (True, False, False, True, True, False, False, True, False, True):
        out.boolean(value)
    out.i32(250)
    flags(out, [("MetTheGuard", True, 3), ("GateOpenFlag", False, 0)])

    out.i32(23)
    speech(out, directory, "Guard", "RKHollis", "Halt. Who goes there?", 1, b"guard one")
    speech(out, directory, "RKHollis", "Guard", "A friend.", 1, b"player one")
    # A choice shown as speech, one that needs a skill level, one plain; each with its recording.
    event(out, 1, "Ask")
    out.i32(0).boolean(True).i32(3)
    out.i32(0).text("Let me in.").boolean(True).i32(-1).text("Inside")
    audio(out, directory + "Choice01a", b"choice a")
    flags(out, [])
    out.i32(0).text("Bribe him.").boolean(False).i32(0).text("").i32(2).text("Bribed")
    audio(out, directory + "Choice01b", b"choice b")
    flags(out, [("HasCoins", True, 0)])
    out.i32(0).text("Leave.").boolean(False).i32(-1).text("Outside")
    audio(out, directory + "Choice01c", b"choice c")
    flags(out, [])
    speech(out, directory, "Guard", "RKHollis", "Go on then.", 2, b"guard two", "Inside")
    event(out, 2)
    flags(out, [("GateOpenFlag", True, 0)])
    event(out, 3, "Check")
    flags(out, [("MetTheGuard", True, 0)])
    out.text("Known")
    event(out, 4)
    out.i32(0).text("GateKey").text("NoKey")
    event(out, 5)
    out.i32(0).text("GateKey").i32(2)
    name_ref(out, "Guard")
    name_ref(out, "RKHollis")
    out.text("NoRoom")
    event(out, 6)
    out.i32(1).i32(2).i32(3).i32(100).i32(-200).i32(300).float32(1.5).float32(-0.25).float32(2.0)
    event(out, 6)
    out.i32(2).i32(0).i32(1).float32(10.0).float32(-20.5).float32(0.125)
    event(out, 7)
    name_ref(out, "Dog")
    out.text("BarkLoud").i32(3).i32(0).i32(0)
    event(out, 8)
    name_ref(out, "Smith")
    event(out, 9, "Outside")
    out.text("Bribed").i32(8)
    event(out, 10, "Random")
    out.i32(2).text("Inside").text("Outside").boolean(True).boolean(False).boolean(True)
    event(out, 11)
    out.text("GateTrigger")
    event(out, 12)
    out.text("FindTheKey").boolean(False).text("Find the gate key.").boolean(True)
    event(out, 12)
    out.text("LeaveTown").boolean(True)
    event(out, 13)
    out.text("The guard can be bribed.")
    event(out, 14)
    out.i32(50).text("Well talked.")
    event(out, 15)
    out.i32(-20)
    event(out, 16)
    out.i32(1).i32(2).i32(40).text("Rich")
    event(out, 17)
    units = "Note".encode("utf-16-le") + b"\0\0"
    out.i32(len(units))
    out.data += units
    event(out, 18, "Bribed")


def dive_talk(out):
    out.i32(0).i32(8).text("DiveTalk8").text("").zeros(8).text("").zeros(8).text("")
    name_ref(out, "Guard")
    out.boolean(True).text("")
    for _ in range(10):
        out.boolean(False)
    out.i32(0)
    flags(out, [])
    out.i32(2)
    speech(out, "DiveRizo\\DiveTalk8\\", "Guard", "", "Signal lost.", 1, b"dive one")
    event(out, 18)


def main():
    folder = sys.argv[1]
    out = Out()
    out.data += b"Halvane Conversation File\x1a"
    out.i32(28).zeros(8).text("").zeros(8).text("").text(AUDIO).text("")
    out.i32(2).i32(3).i32(1)
    block = Out()
    block.i32(len(NAMES))
    for position, name in enumerate(NAMES):
        block.i32(position).text(name)
    out.i32(len(block.data))
    out.data += block.data
    out.i32(0)
    out.i32(2)
    gate_talk(out)
    dive_talk(out)

    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "Canon.con"), "wb") as f:
        f.write(out.data)
    for relative, payload in AUDIO_FILES.items():
        path = os.path.join(folder, "Audio", AUDIO, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(payload)


if __name__ == "__main__":
    main()
