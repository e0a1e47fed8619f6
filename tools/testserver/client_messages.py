#!/usr/bin/env python3
"""Decoder of every client message of the game server protocol.

Written on its own from the protocol description, so that it checks the
client's senders instead of agreeing with them. decode() turns the bytes of
one message (type byte and fields) into an ordered dict: "type" is the
message's name, the other keys are its fields in wire order. A message with
missing or surplus bytes, or of a type no client sends, raises ValueError.

As a program it reads lines of hexadecimal bytes and prints one JSON object
per line, {"error": "..."} for a line it cannot decode:

    client_messages.py [--key HEX] [FILE]

Without --key each line is one message. With --key (the 16 connection-key
bytes) each line is one whole enciphered client packet, which is deframed
and deciphered with the test server's own XTEA first.
"""

import argparse
import json
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from testserver import Reader, Xtea, read_client_message  # noqa: E402

MAX_PACKET_SIZE = 2048

# Field kinds: u8, u16, u32 and str. A position is u16 x, u16 y, u8 z, named
# FromX.. and ToX.. by prefix, or X1.. and X2.. by suffix.
def pos(prefix="", suffix=""):
    return [(prefix + axis + suffix, kind) for axis, kind in (("X", "u16"), ("Y", "u16"), ("Z", "u8"))]


def obj(suffix=""):
    return [("ObjectType" + suffix, "u16"), ("StackPosition" + suffix, "u8")]


LAYOUTS = {
    0x0F: ("CENTERWORLD", []),
    0x14: ("CQUITGAME", []),
    0x1D: ("CPING", []),
    0x1E: ("CPINGBACK", []),
    0x64: ("CGOPATH", None),
    0x65: ("CGONORTH", []),
    0x66: ("CGOEAST", []),
    0x67: ("CGOSOUTH", []),
    0x68: ("CGOWEST", []),
    0x69: ("CSTOP", []),
    0x6A: ("CGONORTHEAST", []),
    0x6B: ("CGOSOUTHEAST", []),
    0x6C: ("CGOSOUTHWEST", []),
    0x6D: ("CGONORTHWEST", []),
    0x6F: ("CTURNNORTH", []),
    0x70: ("CTURNEAST", []),
    0x71: ("CTURNSOUTH", []),
    0x72: ("CTURNWEST", []),
    0x78: ("CMOVEOBJECT", pos("From") + obj() + pos("To") + [("Count", "u8")]),
    0x79: ("CLOOKATWARE", [("ObjectType", "u16"), ("Data", "u8")]),
    0x7A: ("CBUYWARE", [("ObjectType", "u16"), ("Data", "u8"), ("Amount", "u8"), ("IgnoreCapacity", "u8"),
                        ("BuyWithBackpacks", "u8")]),
    0x7B: ("CSELLWARE", [("ObjectType", "u16"), ("Data", "u8"), ("Amount", "u8"), ("IgnoreEquipped", "u8")]),
    0x7C: ("CCLOSENPCTRADE", []),
    0x7D: ("CTRADEOBJECT", pos() + obj() + [("CreatureID", "u32")]),
    0x7E: ("CLOOKATTRADE", [("Side", "u8"), ("Position", "u8")]),
    0x7F: ("CACCEPTTRADE", []),
    0x80: ("CCLOSETRADE", []),
    0x82: ("CUSEOBJECT", pos() + obj() + [("ContainerID", "u8")]),
    0x83: ("CUSETWOOBJECTS", pos(suffix="1") + obj("1") + pos(suffix="2") + obj("2")),
    0x84: ("CUSEONCREATURE", pos() + obj() + [("CreatureID", "u32")]),
    0x85: ("CTURNOBJECT", pos() + obj()),
    0x87: ("CCLOSECONTAINER", [("Container", "u8")]),
    0x88: ("CUPCONTAINER", [("Container", "u8")]),
    0x89: ("CEDITTEXT", [("ObjectNumber", "u32"), ("Text", "str")]),
    0x8A: ("CEDITLIST", [("Type", "u8"), ("Identifier", "u32"), ("Text", "str")]),
    0x8C: ("CLOOKATPOINT", pos() + obj()),
    0x8D: ("CLOOKATCREATURE", [("CreatureID", "u32")]),
    0x8E: ("CJOINAGGRESSION", [("CreatureID", "u32")]),
    0x96: ("CTALK", None),
    0x97: ("CGETCHANNELS", []),
    0x98: ("CJOINCHANNEL", [("ChannelID", "u16")]),
    0x99: ("CLEAVECHANNEL", [("ChannelID", "u16")]),
    0x9A: ("CPRIVATECHANNEL", [("Name", "str")]),
    0x9E: ("CCLOSENPCCHANNEL", []),
    0xA0: ("CSETTACTICS", [("AttackMode", "u8"), ("ChaseMode", "u8"), ("SecureMode", "u8"), ("PvPMode", "u8")]),
    0xA1: ("CATTACK", [("CreatureID", "u32"), ("Sequence", "u32")]),
    0xA2: ("CFOLLOW", [("CreatureID", "u32"), ("Sequence", "u32")]),
    0xA3: ("CINVITETOPARTY", [("CharacterID", "u32")]),
    0xA4: ("CJOINPARTY", [("CharacterID", "u32")]),
    0xA5: ("CREVOKEINVITATION", [("CharacterID", "u32")]),
    0xA6: ("CPASSLEADERSHIP", [("CharacterID", "u32")]),
    0xA7: ("CLEAVEPARTY", []),
    0xA8: ("CSHAREEXPERIENCE", [("Enable", "u32")]),
    0xAA: ("COPENOWNCHANNEL", []),
    0xAB: ("CINVITETOCHANNEL", [("Name", "str")]),
    0xAC: ("CEXCLUDEFROMCHANNEL", [("Name", "str")]),
    0xBE: ("CCANCEL", []),
    0xCB: ("CBROWSEFIELD", pos()),
    0xCC: ("CSEEKINCONTAINER", [("ContainerID", "u8"), ("Index", "u16")]),
    0xD2: ("CGETOUTFIT", []),
    0xD3: ("CSETOUTFIT", [("PlayerOutfitType", "u16"), ("Head", "u8"), ("Primary", "u8"), ("Secondary", "u8"),
                          ("Detail", "u8"), ("Addons", "u8"), ("MountType", "u16")]),
    0xD4: ("CMOUNT", [("Mount", "u8")]),
    0xDC: ("CADDBUDDY", [("Name", "str")]),
    0xDD: ("CREMOVEBUDDY", [("CharacterID", "u32")]),
    0xDE: ("CEDITBUDDY", [("CharacterID", "u32"), ("Description", "str"), ("Icon", "u32"), ("Notify", "u8")]),
    0xE6: ("CBUGREPORT", [("Text", "str")]),
    0xE7: ("CTHANKYOU", [("StatementID", "u32")]),
    0xE8: ("CERRORFILEENTRY", [("Title", "str"), ("Date", "str"), ("Lines", "str"), ("Comment", "str")]),
    0xF0: ("CGETQUESTLOG", []),
    0xF1: ("CGETQUESTLINE", [("QuestID", "u16")]),
    0xF2: ("CRULEVIOLATIONREPORT", None),
    0xF4: ("CMARKETLEAVE", []),
    0xF5: ("CMARKETBROWSE", [("Request", "u16")]),
    0xF6: ("CMARKETCREATE", [("OfferKind", "u8"), ("ObjectType", "u16"), ("Amount", "u16"),
                             ("PricePerObject", "u32"), ("Anonymous", "u8")]),
    0xF7: ("CMARKETCANCEL", [("OfferTimestamp", "u32"), ("OfferCounter", "u16")]),
    0xF8: ("CMARKETACCEPT", [("OfferTimestamp", "u32"), ("OfferCounter", "u16"), ("Amount", "u16")]),
    0xF9: ("CANSWERMODALDIALOG", [("DialogID", "u32"), ("ButtonID", "u8"), ("ChoiceID", "u8")]),
}

# The two login messages are framed without enciphering and checked by the
# test server itself; every other type here is one that travels enciphered.
LOGIN_TYPES = {0x01: "CADMINLOGIN", 0x0A: "CLOGIN"}

# CTALK: wire mode -> what follows the mode byte before the text.
TALK_MODES = {
    1: None,       # say
    2: None,       # whisper
    3: None,       # yell
    5: "Addressee",  # private message
    7: "ChannelID",  # channel call
    12: None,      # to an NPC
    13: None,      # gamemaster broadcast
    14: "ChannelID",  # gamemaster channel call
    16: "Addressee",  # gamemaster private message
    32: "ChannelID",  # message in channel 0
    34: "ChannelID",  # message in any other channel
}

# Walking steps: 1 east, 2 north-east, ... counter-clockwise to 8 south-east.
DIRECTIONS = range(1, 9)


class FieldReader(Reader):
    """The test server's reader, with fields named by their kind."""

    def read(self, kind):
        if kind == "u8":
            return self.u8()
        if kind == "u16":
            return self.u16()
        if kind == "u32":
            return self.u32()
        if kind == "str":
            return self.string()
        raise ValueError("unknown field kind " + kind)


def decode(message):
    """The bytes of one client message -> an ordered dict of its fields."""
    if not message:
        raise ValueError("empty message")
    kind = message[0]
    if kind in LOGIN_TYPES:
        raise ValueError("%s is a login message, not an enciphered one" % LOGIN_TYPES[kind])
    if kind not in LAYOUTS:
        raise ValueError("0x%02X is no client message type" % kind)
    name, layout = LAYOUTS[kind]
    r = FieldReader(message)
    r.take(1)
    fields = {"type": name}
    if name == "CGOPATH":
        count = r.read("u8")
        if count < 2:
            raise ValueError("CGOPATH with %d steps (one step has its own message)" % count)
        steps = [r.read("u8") for _ in range(count)]
        if any(step not in DIRECTIONS for step in steps):
            raise ValueError("CGOPATH direction outside 1..8: %r" % steps)
        fields["Steps"] = steps
    elif name == "CTALK":
        mode = r.read("u8")
        if mode not in TALK_MODES:
            raise ValueError("CTALK with mode %d that no client sends" % mode)
        fields["Mode"] = mode
        extra = TALK_MODES[mode]
        if extra == "Addressee":
            fields["Addressee"] = r.read("str")
        elif extra == "ChannelID":
            fields["ChannelID"] = r.read("u16")
        fields["Text"] = r.read("str")
    elif name == "CRULEVIOLATIONREPORT":
        report_kind = r.read("u8")
        if report_kind > 2:
            raise ValueError("CRULEVIOLATIONREPORT of kind %d" % report_kind)
        fields["Kind"] = report_kind
        fields["RuleNumber"] = r.read("u8")
        fields["Name"] = r.read("str")
        fields["Comment"] = r.read("str")
        if report_kind in (0, 1):
            fields["Translation"] = r.read("str")
        if report_kind == 1:
            fields["StatementID"] = r.read("u32")
    else:
        for field, field_kind in layout:
            fields[field] = r.read(field_kind)
    if r.pos != len(message):
        raise ValueError("%s has %d bytes too many" % (name, len(message) - r.pos))
    return fields


def deframe(packet, key):
    """One enciphered client packet -> the message bytes inside it."""
    if len(packet) < 2:
        raise ValueError("packet without length")
    length = struct.unpack("<H", packet[:2])[0]
    if length + 2 != len(packet):
        raise ValueError("packet length field %d for %d bytes" % (length, len(packet)))
    if len(packet) > MAX_PACKET_SIZE:
        raise ValueError("packet of %d bytes is larger than the client may send" % len(packet))
    if length < 12 or (length - 4) % 8:
        raise ValueError("packet length %d does not fit the cipher blocks" % length)
    checksum = struct.unpack("<I", packet[2:6])[0]
    body = packet[6:]
    if checksum != zlib.adler32(body):
        raise ValueError("packet checksum is wrong")
    plain = Xtea(key).decrypt(body)
    inner = struct.unpack("<H", plain[:2])[0]
    if inner > len(plain) - 2 or len(plain) - 2 - inner >= 8:
        raise ValueError("inner length %d in a body of %d bytes" % (inner, len(plain)))
    return plain[2:2 + inner]


def read_decoded(conn, xtea):
    """The next client message on a test-server connection, decoded."""
    return decode(read_client_message(conn, xtea))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--key", help="the connection key as 32 hexadecimal digits")
    parser.add_argument("file", nargs="?", help="lines of hexadecimal bytes (default: standard input)")
    args = parser.parse_args()
    key = bytes.fromhex(args.key) if args.key else None
    if key is not None and len(key) != 16:
        parser.error("the key has 16 bytes")
    source = open(args.file, encoding="ascii") if args.file else sys.stdin
    with source:
        for line in source:
            line = line.strip()
            if not line:
                continue
            try:
                data = bytes.fromhex(line)
                if key is not None:
                    data = deframe(data, key)
                result = decode(data)
            except ValueError as failure:
                result = {"error": str(failure)}
            print(json.dumps(result, separators=(",", ":")))
    return 0


if __name__ == "__main__":
    sys.exit(main())
