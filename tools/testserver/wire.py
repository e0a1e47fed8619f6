"""Writers of the game server's wire values, shared by the message builders
of the test server (server_messages_*.py, session.py, testserver.py), and the
program that prints a builder module's catalogue.

All numbers are little-endian; a string is its 16-bit length and its Latin-1
bytes; a position is x and y (16 bits each) and z (8 bits).
"""

import argparse
import struct


def u8(v):
    return struct.pack("<B", v)


def u16(v):
    return struct.pack("<H", v)


def u32(v):
    return struct.pack("<I", v)


def u64(v):
    return struct.pack("<Q", v)


def string(text):
    """A text (str, encoded as Latin-1) or raw bytes with its 16-bit length."""
    data = text.encode("latin-1") if isinstance(text, str) else text
    return u16(len(data)) + data


def position(x, y, z):
    return u16(x) + u16(y) + u8(z)


def obj(type_, extra=b"", colour=255):
    """An object: type, colour index, then count/liquid and phase bytes."""
    return u16(type_) + u8(colour) + extra


def catalogue_main(doc, catalogue, hostile, read_around):
    """Prints one line per catalogue entry, "<valid|hostile|readaround> NAME HEX",
    for the player at 1000, 1000, 7 (or at --x, --y, --z)."""
    parser = argparse.ArgumentParser(description=doc.splitlines()[0])
    parser.add_argument("--x", type=int, default=1000)
    parser.add_argument("--y", type=int, default=1000)
    parser.add_argument("--z", type=int, default=7)
    args = parser.parse_args()
    for kind, table in (("valid", catalogue), ("hostile", hostile), ("readaround", read_around)):
        for name, build in table.items():
            print(kind, name.replace(" ", "_"), build(args.x, args.y, args.z).hex())
