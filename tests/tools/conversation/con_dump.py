#!/usr/bin/env python3
"""Reads a conversation file (.con) with the standard library only, from the file format, and prints the
model it holds (with --prefixes, that of every prefix of the file), one field a line in the model's field order (texts and raw bytes in hex, floats as the hex
of their bits, bools 0 or 1), then "result ok" or "result <message>".

A short file is read as far as it goes: every read past the end gives 0, no bytes or the empty text and
marks the reader as truncated, counted loops stop there, and the record cut short is still kept."""
import struct
import sys

SIGNATURE = b"Halvane Conversation File"
EVENT_TYPES = 19


class Reader:
    def __init__(self, data, at=0):
        self.data = data
        self.at = at
        self.truncated = False

    def take(self, n):
        if n < 0 or n > len(self.data) - self.at:
            self.truncated = True
            self.at = len(self.data)
            return b""
        out = self.data[self.at:self.at + n]
        self.at += n
        return out

    def int32(self):
        raw = self.take(4)
        return struct.unpack("<i", raw)[0] if len(raw) == 4 else 0

    def bits(self):
        return self.int32() & 0xFFFFFFFF

    def bool(self):
        return self.int32() & 1

    def raw8(self):
        raw = self.take(8)
        return raw if len(raw) == 8 else bytes(8)

    def string(self):
        length = self.int32()
        if length <= 0:
            return b""
        return self.take(length).split(b"\0")[0]

    def nameref(self):
        ident = self.int32()
        if not self.truncated and ident < 0:
            return b""
        return self.string()

    def flagrefs(self):
        flags = []
        count = self.int32()
        while len(flags) < count and not self.truncated:
            flags.append([self.int32(), self.string(), self.bool(), self.int32()])
        return flags

    def comment(self):
        raw = self.take(self.int32())
        units = []
        for i in range(0, len(raw) - 1, 2):
            unit = raw[i] | (raw[i + 1] << 8)
            if unit == 0:
                break
            units.append(unit)
        if all(u < 256 for u in units):
            return bytes(units)
        return "".join(chr(u) for u in units).encode("utf-8", "surrogatepass")


def new_event():
    # Every field of an event in the model's order, at its default.
    return {
        "opaqueValue": 0, "eventID": 0, "eventType": 0, "label": b"",
        "speakerName": b"", "speakingToName": b"", "speech": b"", "audioFile": b"",
        "bContinued": 0, "bBold": 0, "speechFont": 0,
        "choiceOpaqueValue": 0, "bClearScreen": 0, "choices": [],
        "flagRefs": [], "setLabel": b"",
        "objectOpaqueValue": 0, "objectName": b"", "failLabel": b"", "transferCount": 1,
        "fromName": b"", "toName": b"",
        "cameraType": 0, "cameraPosition": 0, "cameraTransition": 0, "rotation": [0, 0, 0],
        "heightModifier": 0, "centerModifier": 0, "distanceMultiplier": 0, "cameraOffset": [0, 0, 0],
        "eventOwnerName": b"", "sequence": b"", "animFlags": 0, "animOpaqueA": 0, "animOpaqueB": 0,
        "jumpLabel": b"", "conID": -1,
        "labels": [], "bCycleEvents": 0, "bCycleOnce": 0, "bCycleRandom": 0,
        "triggerTag": b"",
        "goalName": b"", "bGoalCompleted": 0, "goalText": b"", "bPrimaryGoal": 0,
        "noteText": b"",
        "pointsToAdd": 0, "awardMessage": b"",
        "creditsToAdd": 0,
        "personaType": 0, "condition": 0, "value": 0,
        "commentText": b"",
    }


def read_choice(r):
    choice = {"opaqueValue": r.int32(), "choiceText": r.string(), "bDisplayAsSpeech": r.bool()}
    marker = r.int32()
    choice["bRequiresSkill"] = 1 if marker >= 0 else 0
    choice["skillID"] = marker
    choice["skillNeeded"], choice["skillLevelNeeded"] = (r.string(), r.int32()) if marker >= 0 else (b"", 0)
    choice["choiceLabel"] = r.string()
    choice["audioFile"] = r.string()
    choice["flagRefs"] = r.flagrefs()
    return choice


def read_event_fields(r, e, version):
    t = e["eventType"]
    if t == 0:
        e["speakerName"], e["speakingToName"] = r.nameref(), r.nameref()
        e["speech"], e["audioFile"] = r.string(), r.string()
        e["bContinued"], e["bBold"], e["speechFont"] = r.bool(), r.bool(), r.int32()
    elif t == 1:
        e["choiceOpaqueValue"], e["bClearScreen"] = r.int32(), r.bool()
        count = r.int32()
        while len(e["choices"]) < count and not r.truncated:
            e["choices"].append(read_choice(r))
    elif t == 2:
        e["flagRefs"] = r.flagrefs()
    elif t == 3:
        e["flagRefs"], e["setLabel"] = r.flagrefs(), r.string()
    elif t == 4:
        e["objectOpaqueValue"], e["objectName"], e["failLabel"] = r.int32(), r.string(), r.string()
    elif t == 5:
        e["objectOpaqueValue"], e["objectName"] = r.int32(), r.string()
        if version >= 27:
            e["transferCount"] = r.int32()
        e["fromName"], e["toName"], e["failLabel"] = r.nameref(), r.nameref(), r.string()
    elif t == 6:
        e["cameraType"], e["cameraPosition"], e["cameraTransition"] = r.int32(), r.int32(), r.int32()
        if e["cameraType"] == 1:
            e["rotation"] = [r.int32(), r.int32(), r.int32()]
            e["heightModifier"], e["centerModifier"], e["distanceMultiplier"] = r.bits(), r.bits(), r.bits()
        elif e["cameraType"] == 2:
            e["cameraOffset"] = [r.bits(), r.bits(), r.bits()]
    elif t == 7:
        e["eventOwnerName"], e["sequence"] = r.nameref(), r.string()
        e["animFlags"], e["animOpaqueA"], e["animOpaqueB"] = r.int32(), r.int32(), r.int32()
    elif t == 8:
        e["eventOwnerName"] = r.nameref()
    elif t == 9:
        e["jumpLabel"], e["conID"] = r.string(), r.int32()
    elif t == 10:
        count = r.int32()
        while len(e["labels"]) < count and not r.truncated:
            e["labels"].append(r.string())
        e["bCycleEvents"], e["bCycleOnce"], e["bCycleRandom"] = r.bool(), r.bool(), r.bool()
    elif t == 11:
        e["triggerTag"] = r.string()
    elif t == 12:
        e["goalName"], e["bGoalCompleted"] = r.string(), r.bool()
        if not e["bGoalCompleted"]:
            e["goalText"], e["bPrimaryGoal"] = r.string(), r.bool()
    elif t == 13:
        e["noteText"] = r.string()
    elif t == 14:
        e["pointsToAdd"] = r.int32()
        if version >= 27:
            e["awardMessage"] = r.string()
    elif t == 15:
        e["creditsToAdd"] = r.int32()
    elif t == 16:
        e["personaType"], e["condition"], e["value"] = r.int32(), r.int32(), r.int32()
        e["jumpLabel"] = r.string()
    elif t == 17:
        e["commentText"] = r.comment()


def read_conversation(r, version, out):
    c = {"opaqueValue": r.int32(), "conversationID": r.int32(), "conName": r.string(),
         "description": r.string(), "opaqueBytesA": r.raw8(), "opaqueTextA": r.string(),
         "opaqueBytesB": r.raw8(), "opaqueTextB": r.string(), "conOwnerName": r.nameref(),
         "bDataLinkCon": r.bool(), "opaqueTextC": r.string()}
    for key in ("bDisplayOnce", "bFirstPerson", "bNonInteractive", "bRandomCamera", "bCanBeInterrupted"):
        c[key] = r.bool()
    c["bCannotBeInterrupted"] = r.bool() if version >= 28 else 0
    for key in ("bInvokeBump", "bInvokeFrob", "bInvokeSight", "bInvokeRadius"):
        c[key] = r.bool()
    c["radiusDistance"] = r.int32()
    c["flagRefList"] = r.flagrefs()
    c["events"] = []
    out.append(c)
    count = r.int32()
    while len(c["events"]) < count and not r.truncated:
        e = new_event()
        e["opaqueValue"], e["eventID"], e["eventType"], e["label"] = r.int32(), r.int32(), r.int32(), r.string()
        if not 0 <= e["eventType"] < EVENT_TYPES:
            r.truncated = True
            return "unknown event type %d in %s" % (e["eventType"], c["conName"].decode("latin-1"))
        read_event_fields(r, e, version)
        c["events"].append(e)
    return None


def read_file(data):
    f = {"version": 28, "opaqueBytesA": bytes(8), "opaqueTextA": b"", "opaqueBytesB": bytes(8),
         "opaqueTextB": b"", "audioPackageName": b"", "notes": b"", "missions": [], "names": [],
         "opaqueValue": 0, "conversations": []}
    if len(data) < 26 or data[:25] != SIGNATURE:
        return f, "not a Halvane conversation file"
    r = Reader(data, 26)
    f["version"] = r.int32()
    if f["version"] <= 25:
        return f, "obsolete conversation file version %d" % f["version"]
    for key in ("opaqueBytesA", "opaqueTextA", "opaqueBytesB", "opaqueTextB", "audioPackageName", "notes"):
        f[key] = r.raw8() if key.startswith("opaqueBytes") else r.string()
    count = r.int32()
    while len(f["missions"]) < count and not r.truncated:
        f["missions"].append(r.int32())
    block = Reader(r.take(r.int32()))
    if block.data:
        count = block.int32()
        while len(f["names"]) < count and not block.truncated:
            f["names"].append([block.int32(), block.string()])
    f["opaqueValue"] = r.int32()
    count = r.int32()
    message = None
    while len(f["conversations"]) < count and not r.truncated:
        message = read_conversation(r, f["version"], f["conversations"]) or message
    if r.truncated or block.truncated:
        return f, message or "truncated conversation file"
    return f, None


def show(value):
    if isinstance(value, bytes):
        return value.hex()
    if isinstance(value, list):
        return " ".join(show(v) for v in value)
    return str(value)


def dump(prefix, record, lines):
    for key, value in record.items():
        if key in ("choices", "events", "conversations"):
            for item in value:
                lines.append(prefix + key[:-1])
                dump(prefix + " ", item, lines)
        elif key in ("flagRefs", "flagRefList", "names"):
            for item in value:
                lines.append(prefix + key + " " + show(item))
        elif key in ("missions", "labels"):
            for item in value:
                lines.append(prefix + key + " " + show(item))
        else:
            lines.append(prefix + key + " " + show(value))


def dump_bytes(data, lines):
    model, message = read_file(data)
    dump("", model, lines)
    lines.append("result " + (message or "ok"))


def main():
    with open(sys.argv[1], "rb") as handle:
        data = handle.read()
    lines = []
    if sys.argv[2:] == ["--prefixes"]:
        # Every prefix of the file, shortest first, each after a line "prefix <length>".
        for length in range(len(data)):
            lines.append("prefix %d" % length)
            dump_bytes(data[:length], lines)
    else:
        dump_bytes(data, lines)
    sys.stdout.write("\n".join(lines) + "\n")


main()
