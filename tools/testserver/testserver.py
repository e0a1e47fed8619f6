#!/usr/bin/env python3
"""A local login server and game server for the Nemra client.

Written on its own from the protocol description (Python standard library
only), so that it checks the client instead of agreeing with it. It decodes
and checks every byte of the two login messages and answers with scripted
scenarios. It holds the TEST private key in test_key_private.txt (another
one with --key-file, such as second_test_key_private.txt); those keys are
public and must never protect a real server.

    testserver.py --scenario normal [--login-port 0] [--game-port 0] [--key-file FILE]

prints "READY <login port> <game port>", then one line per check ("OK ...",
"FAIL ...") and "DONE" when the scenario has run.
"""

import argparse
import errno
import os
import random
import signal
import socket
import struct
import sys
import textwrap
import threading
import time
import zlib

from wire import string as s_string

HERE = os.path.dirname(os.path.abspath(__file__))

CLIENT_OS = 2
CLIENT_VERSION = 1038

# Login-server replies.
SADMINERROR, SADMININFO, SADMINMOTD = 10, 11, 20
SADMINPATCH, SADMINFILE, SADMINPATCHDATA = 30, 31, 32
SADMINCHARACTERLIST = 100
# Game-server messages of the login road.
SPENDINGSTATEENTERED, SWORLDENTERED = 10, 15
SLOGINERROR, SLOGINADVICE, SLOGINWAIT, SLOGINSUCCESS = 20, 21, 22, 23
SPING, SPINGBACK, SLOGINCHALLENGE = 29, 30, 31
# Client messages.
CADMINLOGIN, CLOGIN, CENTERWORLD, CPING, CPINGBACK = 0x01, 0x0A, 0x0F, 0x1D, 0x1E
CQUITGAME = 0x14
CJOINCHANNEL, CSETTACTICS = 0x98, 0xA0
CERRORFILEENTRY = 0xE8

OUTPUT_LOCK = threading.Lock()
FAILURES = []


def say(line):
    with OUTPUT_LOCK:
        sys.stdout.write(line + "\n")
        sys.stdout.flush()


def check(condition, what):
    if condition:
        say("OK " + what)
    else:
        FAILURES.append(what)
        say("FAIL " + what)
    return condition


# --------------------------------------------------------------------- key

def load_test_key(path):
    values = {}
    with open(path, encoding="ascii") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            name, _, value = line.partition("=")
            values[name.strip()] = int(value.strip())
    return values["n"], values["d"]


# --------------------------------------------------------------------- XTEA

class Xtea:
    DELTA = 0x9E3779B9
    MASK = 0xFFFFFFFF

    def __init__(self, key16):
        self.k = struct.unpack("<4I", key16)

    def encrypt_block(self, block):
        v0, v1 = struct.unpack("<2I", block)
        total = 0
        for _ in range(32):
            v0 = (v0 + ((((v1 << 4) ^ (v1 >> 5)) + v1) ^ (total + self.k[total & 3]))) & self.MASK
            total = (total + self.DELTA) & self.MASK
            v1 = (v1 + ((((v0 << 4) ^ (v0 >> 5)) + v0) ^ (total + self.k[(total >> 11) & 3]))) & self.MASK
        return struct.pack("<2I", v0, v1)

    def decrypt_block(self, block):
        v0, v1 = struct.unpack("<2I", block)
        total = (self.DELTA * 32) & self.MASK
        for _ in range(32):
            v1 = (v1 - ((((v0 << 4) ^ (v0 >> 5)) + v0) ^ (total + self.k[(total >> 11) & 3]))) & self.MASK
            total = (total - self.DELTA) & self.MASK
            v0 = (v0 - ((((v1 << 4) ^ (v1 >> 5)) + v1) ^ (total + self.k[total & 3]))) & self.MASK
        return struct.pack("<2I", v0, v1)

    def encrypt(self, data):
        return b"".join(self.encrypt_block(data[i:i + 8]) for i in range(0, len(data), 8))

    def decrypt(self, data):
        return b"".join(self.decrypt_block(data[i:i + 8]) for i in range(0, len(data), 8))


# --------------------------------------------------------------------- framing

def frame_server_packet(messages, key=None):
    """A server packet: length, Adler-32, inner length, messages, padding;
    enciphered unless key is None (the challenge)."""
    body = struct.pack("<H", len(messages)) + messages
    while len(body) % 8:
        body += bytes([random.randrange(256)])
    if key is not None:
        body = key.encrypt(body)
    return struct.pack("<HI", len(body) + 4, zlib.adler32(body)) + body


class Reader:
    def __init__(self, data):
        self.data = data
        self.pos = 0

    def take(self, n):
        if self.pos + n > len(self.data):
            raise ValueError("message ends early")
        part = self.data[self.pos:self.pos + n]
        self.pos += n
        return part

    def u8(self):
        return self.take(1)[0]

    def u16(self):
        return struct.unpack("<H", self.take(2))[0]

    def u32(self):
        return struct.unpack("<I", self.take(4))[0]

    def string(self):
        return self.take(self.u16()).decode("latin-1")

    def rest(self):
        return len(self.data) - self.pos


def s_double(value, precision=3):
    return struct.pack("<BI", precision, int(round(value * 10 ** precision)) + 0x7FFFFFFF)


class Connection:
    def __init__(self, sock, name):
        self.sock = sock
        self.name = name
        self.buffer = b""
        # A client on a busy machine (a test build under load) may take many
        # seconds to answer; the end-to-end tests wait up to a minute for it.
        sock.settimeout(60)
        # Each answer goes out at once, as a game server's must: a second
        # small packet held back until the first is acknowledged waits for
        # the client's delayed acknowledgement (40 ms) at every exchange.
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)

    def read_exact(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise ConnectionError(self.name + ": client closed")
            self.buffer += chunk
        data, self.buffer = self.buffer[:n], self.buffer[n:]
        return data

    def read_packet(self):
        length = struct.unpack("<H", self.read_exact(2))[0]
        return length, self.read_exact(length)

    def send(self, data):
        self.sock.sendall(data)

    def close(self):
        try:
            self.sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self.sock.close()

    def wait_closed(self, seconds=5):
        self.sock.settimeout(seconds)
        try:
            while self.sock.recv(65536):
                pass
        except OSError:
            pass


# --------------------------------------------------------------------- login messages

def decode_rsa_block(block, key):
    n, d = key
    plain = pow(int.from_bytes(block, "big"), d, n).to_bytes(128, "big")
    return plain


def check_system_information(info):
    check(len(info) == 47, "system information has 47 bytes")
    check(all(c == 0 or 32 <= c < 127 for c in info[1:4]), "system information country is text")


def read_login_head(conn, name, message_type, expected_length):
    """The unenciphered packet of a login message up to its version fields."""
    length, data = conn.read_packet()
    check(length == expected_length, "%s length field is %d (got %d)" % (name, expected_length, length))
    checksum = struct.unpack("<I", data[:4])[0]
    message = data[4:]
    check(checksum == zlib.adler32(message), name + " checksum")
    r = Reader(message)
    check(r.u8() == message_type, name + " type")
    check(r.u16() == CLIENT_OS, name + " platform")
    check(r.u16() == CLIENT_VERSION, name + " version (u16)")
    check(r.u32() == CLIENT_VERSION, name + " version (u32)")
    return r


# What a login server answers to an account name or password it does not know.
WRONG_CREDENTIALS = "Account name or password is not correct."


def read_admin_login(conn, args, key):
    """The login-server login -> (XTEA key, account name, password, data-file
    signatures). A test scenario knows the account the client must send; the
    run command's server refuses a wrong one as any login server does."""
    r = read_login_head(conn, "CADMINLOGIN", CADMINLOGIN, 154)
    signatures = (r.u32(), r.u32(), r.u32())
    check(signatures in (tuple(args.signatures), patched_signatures(args)),
          "CADMINLOGIN data-file signatures %r" % (signatures,))
    check(r.u8() == 0, "CADMINLOGIN zero byte")
    block = r.take(128)
    check(r.rest() == 0, "CADMINLOGIN has no further bytes")
    plain = Reader(decode_rsa_block(block, key))
    check(plain.u8() == 0, "CADMINLOGIN block starts with 0")
    xtea_key = plain.take(16)
    account = plain.string()
    password = plain.string()
    if not args.serve_forever:
        check(account == args.account, "CADMINLOGIN account name")
        check(password == args.password, "CADMINLOGIN password")
    if plain.pos + 47 <= 128:
        check_system_information(plain.take(47))
    else:
        check(plain.u8() == 255, "CADMINLOGIN marks missing system information")
    return Xtea(xtea_key), account, password, signatures


def patched_signatures(args):
    """The signatures of a client that took the patch_file scenario's new
    object file; None in other scenarios."""
    if args.scenario != "patch_file" or not args.patch_new:
        return None
    with open(args.patch_new, "rb") as f:
        return (struct.unpack("<I", f.read(4))[0],) + tuple(args.signatures[1:])


def read_game_login(conn, args, key, timestamp, number):
    """The game-server login -> (XTEA key, gamemaster byte, account name,
    character name, password); checked against the scenario's account, except
    in the run command's server, which takes any of the account's characters."""
    r = read_login_head(conn, "CLOGIN", CLOGIN, 142)
    check(r.u8() == 0, "CLOGIN zero byte")
    block = r.take(128)
    check(r.rest() == 0, "CLOGIN has no further bytes")
    plain = Reader(decode_rsa_block(block, key))
    check(plain.u8() == 0, "CLOGIN block starts with 0")
    xtea_key = plain.take(16)
    gamemaster = plain.u8()
    account, character, password = plain.string(), plain.string(), plain.string()
    if not args.serve_forever:
        check(gamemaster == 0, "CLOGIN gamemaster byte")
        check(account == args.account, "CLOGIN account name")
        check(character == args.character, "CLOGIN character name")
        check(password == args.password, "CLOGIN password")
    check(plain.u32() == timestamp, "CLOGIN challenge time stamp")
    check(plain.u8() == number, "CLOGIN challenge number")
    return Xtea(xtea_key), gamemaster, account, character, password


def read_client_message(conn, xtea):
    """One enciphered client packet -> its message bytes."""
    length, data = conn.read_packet()
    check(length >= 12 and (length - 4) % 8 == 0, "client packet length %d fits the blocks" % length)
    checksum = struct.unpack("<I", data[:4])[0]
    body = data[4:]
    check(checksum == zlib.adler32(body), "client packet checksum")
    plain = xtea.decrypt(body)
    inner = struct.unpack("<H", plain[:2])[0]
    check(inner <= len(plain) - 2 and len(plain) - 2 - inner < 8, "client packet inner length")
    return plain[2:2 + inner]


def read_game_message(conn, xtea):
    """The next client message of the login road; the client's own pings may
    come at any time and are answered on the way, and so are the channels it
    rejoins while its character is pending."""
    while True:
        message = read_client_message(conn, xtea)
        if message == bytes([CPING]):
            conn.send(frame_server_packet(bytes([SPINGBACK]), xtea))
        elif len(message) == 3 and message[0] == CJOINCHANNEL:
            answer_join(conn, xtea, struct.unpack("<H", message[1:])[0])
        else:
            return message


def answer_join(conn, xtea, channel_id):
    import server_messages_talk as talk
    import world
    say("CLIENT CJOINCHANNEL {'ChannelID': %d}" % channel_id)
    name = dict(world.CHANNELS).get(channel_id)
    if name is not None:
        conn.send(frame_server_packet(talk.open_channel(channel_id, name, ["Tester"], []), xtea))


# --------------------------------------------------------------------- patches

def patch_stream_for(new_data):
    """Copy the 4-byte signature, skip the rest of the old file's head, insert
    the new content after it; lengths in all three encodings."""
    ops = bytearray()
    ops += bytes([0x04])  # copy 4 bytes
    rest = new_data[4:]
    if len(rest) < 61:
        ops += bytes([0x80 | len(rest)]) + rest
    elif len(rest) < 256:
        ops += bytes([0x80 | 61, len(rest)]) + rest
    elif len(rest) < 65536:
        ops += bytes([0x80 | 62]) + struct.pack("<H", len(rest)) + rest
    else:
        ops += bytes([0x80 | 63]) + struct.pack("<I", len(rest)) + rest
    return bytes(ops)


def send_patch(conn, xtea, number, data, whole_file):
    announce = bytes([SADMINFILE if whole_file else SADMINPATCH, number]) + struct.pack("<I", len(data))
    conn.send(frame_server_packet(announce, xtea))
    for i in range(0, len(data), 8000):
        block = data[i:i + 8000]
        conn.send(frame_server_packet(bytes([SADMINPATCHDATA]) + struct.pack("<H", len(block)) + block, xtea))


# --------------------------------------------------------------------- scenarios

# The worlds of the character list; both are served by this game server.
SERVED_WORLDS = (0, 1)
FIRST_PLAYER_ID = 0x10000001


def account_characters(args):
    """The account's characters: (world number, name, creature id); the
    first is the one the scenario names."""
    names = [(0, args.character), (1, "Tester Two"), (7, "Lost World")]
    return [(world, name, FIRST_PLAYER_ID + i) for i, (world, name) in enumerate(names)]


def character_list(args):
    worlds = [(0, "Zorlan", "127.0.0.1", args.game_port_value, 0), (1, "Preview", "127.0.0.1", args.game_port_value, 1)]
    msg = bytes([SADMINCHARACTERLIST, len(worlds)])
    for number, name, host, port, preview in worlds:
        msg += bytes([number]) + s_string(name) + s_string(host) + struct.pack("<H", port) + bytes([preview])
    characters = account_characters(args)
    msg += bytes([len(characters)])
    for world, name, _ in characters:
        msg += bytes([world]) + s_string(name)
    return msg + struct.pack("<H", 30)


def serve_login(conn, args, key):
    scenario = args.scenario
    xtea, account, password, signatures = read_admin_login(conn, args, key)
    # A client that took the new object file logs in as in a normal world
    # (the run command's server answers each login).
    if scenario == "patch_file" and signatures == patched_signatures(args) != tuple(args.signatures):
        say("PATCHED_LOGIN")
        scenario = "normal"
    if (account, password) != (args.account, args.password):
        say("REFUSED login of account %r: wrong account name or password" % account)
        conn.send(frame_server_packet(bytes([SADMINERROR]) + s_string(WRONG_CREDENTIALS), xtea))
    elif scenario == "wrong_password":
        conn.send(frame_server_packet(bytes([SADMINERROR]) + s_string(WRONG_CREDENTIALS), xtea))
    elif scenario == "info_only":
        conn.send(frame_server_packet(bytes([SADMINMOTD]) + s_string("7\nWelcome to the test world.")
                                      + bytes([SADMININFO]) + s_string("Servers are restarting."), xtea))
    elif scenario == "garbage":
        body = bytes(random.randrange(256) for _ in range(24))
        conn.send(struct.pack("<HI", len(body) + 4, zlib.adler32(body) ^ 1) + body)
    elif scenario == "bad_length":
        conn.send(struct.pack("<H", 60000) + b"\0" * 16)
    elif scenario == "inner_length":
        body = xtea.encrypt(struct.pack("<H", 500) + bytes([SADMININFO]) + b"\0" * 5)
        conn.send(struct.pack("<HI", len(body) + 4, zlib.adler32(body)) + body)
    elif scenario == "truncated":
        full = character_list(args)
        conn.send(frame_server_packet(full[:len(full) // 2], xtea))
    elif scenario == "unknown_type":
        conn.send(frame_server_packet(bytes([77, 1, 2, 3]), xtea))
    elif scenario in UPDATE_SCENARIOS:
        with open(args.patch_new, "rb") as f:
            new_data = f.read()
        if scenario == "patch_file":
            send_patch(conn, xtea, 1, new_data, True)
        else:
            data = patch_stream_for(new_data)
            if scenario == "patch_damaged":
                data = data[:-3] + bytes([0x80 | 40])  # an insert the patch does not hold
            send_patch(conn, xtea, 1, data, False)
    elif scenario == "program_patch":
        conn.send(frame_server_packet(bytes([SADMINFILE, 0]) + struct.pack("<I", 1000), xtea))
    else:
        conn.send(frame_server_packet(bytes([SADMINMOTD]) + s_string("7\nWelcome to the test world.")
                                      + character_list(args), xtea))
        say("CHARACTER_LIST_SENT")
    conn.close()
    if scenario != "normal" and scenario not in ("login_queue", "login_error", "game_garbage", "session"):
        say("DONE")


def serve_game(conn, args, key):
    scenario = args.scenario
    timestamp, number = int(time.time()) & 0xFFFFFFFF, random.randrange(256)
    conn.send(frame_server_packet(bytes([SLOGINCHALLENGE]) + struct.pack("<IB", timestamp, number)))
    xtea, gamemaster, account, character, password = read_game_login(conn, args, key, timestamp, number)
    player_id = FIRST_PLAYER_ID
    if args.serve_forever:
        served = {name: cid for world, name, cid in account_characters(args) if world in SERVED_WORLDS}
        refusal = (WRONG_CREDENTIALS if (account, password) != (args.account, args.password)
                   else None if character in served else "Character not found.")
        if refusal is not None:
            say("REFUSED game login of %r: %s" % (character, refusal))
            conn.send(frame_server_packet(bytes([SLOGINERROR]) + s_string(refusal), xtea))
            conn.close()
            return
        player_id = served[character]
        say("GAME LOGIN %s%s" % (character, " (gamemaster)" if gamemaster else ""))
    if scenario == "login_error":
        conn.send(frame_server_packet(bytes([SLOGINERROR]) + s_string("Your character is banned."), xtea))
        conn.close()
        say("DONE")
        return
    if scenario == "login_queue":
        conn.send(frame_server_packet(bytes([SLOGINWAIT]) + s_string("Too many players online.") + bytes([15]), xtea))
        conn.close()
        say("DONE")
        return
    success = (bytes([SLOGINSUCCESS]) + struct.pack("<IH", player_id, 0)
               + s_double(857.36) + s_double(261.29) + s_double(-4795.01) + bytes([1]))
    conn.send(frame_server_packet(bytes([SLOGINADVICE]) + s_string("Welcome!") + success, xtea))
    conn.send(frame_server_packet(bytes([SPENDINGSTATEENTERED]), xtea))
    message = read_game_message(conn, xtea)
    # Crash reports of an earlier run come first at the pending state.
    while message[:1] == bytes([CERRORFILEENTRY]):
        import client_messages
        say("CLIENT CERRORFILEENTRY %s" % {k: v for k, v in client_messages.decode(message).items() if k != "type"})
        message = read_game_message(conn, xtea)
    check(message == bytes([CENTERWORLD]), "CENTERWORLD after the pending state")
    conn.send(frame_server_packet(bytes([SPING]), xtea))
    message = read_game_message(conn, xtea)
    check(message == bytes([CPINGBACK]), "CPINGBACK answers SPING")
    conn.send(frame_server_packet(bytes([SWORLDENTERED]), xtea))
    message = read_game_message(conn, xtea)
    check(len(message) == 5 and message[0] == CSETTACTICS, "CSETTACTICS after world entry (got %s)" % message.hex())
    if scenario == "game_garbage":
        conn.send(frame_server_packet(bytes([SLOGINSUCCESS, 1, 2]), xtea))
    if scenario == "session":
        # The scripted game session lives in its own module, which shares this one.
        sys.modules.setdefault("testserver", sys.modules[__name__])
        import session
        session.run(conn, xtea, args)
        say("DONE")
        return
    say("GAME_RUNNING_CONFIRMED")
    if args.serve_forever:
        keep_game_alive(conn, xtea, args, player_id, character)
    else:
        conn.wait_closed()
    say("DONE")


WORLD = []
WORLD_LOCK = threading.Lock()


def keep_game_alive(conn, xtea, args, player_id, character):
    """The run command's game: a small world around the player, shared with
    the other players logged in, that answers what the player does until the
    client logs out or closes."""
    import world
    with WORLD_LOCK:
        if not WORLD:
            WORLD.append(world.World({name: cid for _, name, cid in account_characters(args)}, args.still))
    conn.sock.settimeout(None)
    game = world.Game(conn, xtea, frame_server_packet, lambda: read_client_message(conn, xtea), say, WORLD[0],
                      player_id, character)
    game.after_start = next_hostile(args)
    game.play()


def hostile_catalogue():
    """Every hostile message of the catalogue by its printed name (words joined by "_")."""
    import server_messages_items
    import server_messages_map
    import server_messages_talk
    table = {}
    for module in (server_messages_items, server_messages_map, server_messages_talk):
        table.update({name.replace(" ", "_"): build for name, build in module.HOSTILE.items()})
    return table


def next_hostile(args):
    """The hostile message for this world entry (the next name of --hostile),
    built for the player's start position; None once every name was sent."""
    if not args.hostile:
        return None
    import world
    name = args.hostile.pop(0)
    say("HOSTILE_SENT " + name)
    return hostile_catalogue()[name](*world.START)


def signatures_of(directory):
    """The data-file signatures: the first 32-bit word of each generated file."""
    values = []
    for name in ("Nemra.dat", "Nemra.spr", "Nemra.pic"):
        try:
            with open(os.path.join(directory, name), "rb") as data:
                values.append(struct.unpack("<I", data.read(4))[0])
        except (OSError, struct.error):
            return None
    return values


def listen(port, what):
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    try:
        server.bind(("127.0.0.1", port))
    except OSError as failure:
        server.close()
        reason = ("it is taken, by another test server or a program like it"
                  if failure.errno == errno.EADDRINUSE else failure.strerror)
        sys.exit("testserver: cannot listen for the %s on port %d: %s" % (what, port, reason))
    server.listen(8)
    return server


def serve_connection(conn, handler, args, key):
    # Each connection's start and end are told: once a connection has ended,
    # the server has read all that its client sent.
    say("CONNECTION TAKEN " + handler.__name__)
    try:
        handler(conn, args, key)
    except (ConnectionError, OSError, ValueError) as failure:
        check(False, "%s: %s" % (handler.__name__, failure))
        say("DONE")
        conn.close()
    finally:
        say("CONNECTION ENDED " + handler.__name__)


def run_listener(server, handler, args, key, once):
    """Serves the connections of a listener: one in a test scenario, each in
    a thread of its own for the run command's server."""
    while True:
        try:
            sock, _ = server.accept()
        except OSError:
            return
        conn = Connection(sock, handler.__name__)
        if once:
            serve_connection(conn, handler, args, key)
            return
        threading.Thread(target=serve_connection, args=(conn, handler, args, key), daemon=True).start()


# What the servers do in each scenario, for --help.
SCENARIOS = {
    "normal": "the login server sends the message of the day and the character list, the game server lets "
              "the character in (the default; with --serve-forever the run command's small world)",
    "wrong_password": "the login server refuses the account and password",
    "info_only": "the login server sends only a message of the day and a notice, then closes",
    "garbage": "the login server answers with a packet whose checksum is wrong",
    "bad_length": "the login server answers with a packet longer than any the client takes",
    "inner_length": "the login server answers with a packet whose inner length does not fit it",
    "truncated": "the login server sends half a character list",
    "unknown_type": "the login server sends a message of a type the client does not know",
    "patch": "the login server sends a data update of Nemra.dat as a patch that keeps the signature and "
             "inserts --patch-new FILE's content after it",
    "patch_damaged": "the same patch, damaged at its end",
    "patch_file": "a data update: the login server sends --patch-new FILE as the whole new Nemra.dat; a login "
                  "with that file's signature is answered as in normal (logged PATCHED_LOGIN)",
    "program_patch": "the login server offers a new client program",
    "login_error": "the game server refuses the character",
    "login_queue": "the game server puts the player in its waiting queue",
    "game_garbage": "the game server sends a broken message after the world entry",
    "session": "the game server plays a scripted game session (session.py) with the types of --object-file",
}

HELP_END = """scenarios (--scenario NAME):
%s

a data update for a client:
  testserver.py --serve-forever --scenario patch_file --patch-new FILE
sends FILE (a valid Nemra.dat whose first four bytes, its signature, differ
from the client's, such as a copy with its first byte changed) at the login;
the client checks it, puts it into the world's folder of the player's data
folder and logs in again with it.""" % "\n".join(
    textwrap.fill(text, 79, initial_indent="  %-16s" % name, subsequent_indent=" " * 18)
    for name, text in SCENARIOS.items())
# The scenarios that send --patch-new FILE.
UPDATE_SCENARIOS = ("patch", "patch_damaged", "patch_file")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0], epilog=HELP_END,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--scenario", default="normal", choices=SCENARIOS, metavar="NAME",
                        help="what the servers do (the list below; default normal)")
    parser.add_argument("--login-port", type=int, default=7171)
    parser.add_argument("--game-port", type=int, default=7172)
    parser.add_argument("--account", default="tester")
    parser.add_argument("--password", default="secret")
    parser.add_argument("--character", default="Tester")
    parser.add_argument("--signatures", type=int, nargs=3, default=None,
                        help="the data-file signatures the client must send (default: with --serve-forever those "
                             "of --data-dir, else 0 0 0)")
    parser.add_argument("--data-dir", default=os.path.join(HERE, "..", "..", "build", "client"),
                        help="where the generated data files lie (default: beside the built client)")
    parser.add_argument("--patch-new", metavar="FILE",
                        help="the new content of the updated data file (scenarios patch, patch_damaged, patch_file)")
    parser.add_argument("--object-file", help="the object-type file whose types the game session uses")
    parser.add_argument("--serve-forever", action="store_true", help="keep answering logins (the run command)")
    parser.add_argument("--key-file", default=os.path.join(HERE, "test_key_private.txt"),
                        help="the private key's file (n, e, d as in test_key_private.txt; default that TEST key)")
    parser.add_argument("--timeout", type=float, default=30.0, help="seconds before a test scenario gives up")
    # For the end-to-end tests: a world that holds still, and a greeting on demand.
    parser.add_argument("--still", action="store_true",
                        help="the world holds still: no creature walks, no welcome text fades")
    parser.add_argument("--greet", default="Welcome, Tester!",
                        help="what Sabrina says to the player on SIGUSR1 (logged as SERVER STALK)")
    # A server that turns hostile.
    parser.add_argument("--hostile", nargs="+", default=[], metavar="NAME",
                        help="after each world entry send the next of these hostile catalogue messages "
                             "(names as the catalogue programs print them)")
    args = parser.parse_args()
    if args.scenario in UPDATE_SCENARIOS and not args.patch_new:
        parser.error("the scenario %s sends a data update: name its file with --patch-new FILE" % args.scenario)
    unknown = sorted(set(args.hostile) - set(hostile_catalogue()))
    if unknown:
        parser.error("no hostile message is called " + ", ".join(unknown))
    if args.signatures is None:
        # The run command's server expects the files beside the client; a test scenario expects none.
        args.signatures = (signatures_of(args.data_dir) if args.serve_forever else None) or [0, 0, 0]

    try:
        key = load_test_key(args.key_file)
    except (OSError, ValueError, KeyError) as failure:
        parser.error("cannot read the key file %s: %s" % (args.key_file, failure))
    import world
    signal.signal(signal.SIGUSR1, lambda *_: world.Game.greet_current(args.greet))
    # The end-to-end test of the client's watch on the game server.
    signal.signal(signal.SIGUSR2, lambda *_: world.Game.silence_current())
    # The end-to-end test of a connection lost in the game.
    signal.signal(signal.SIGHUP, lambda *_: world.Game.drop_current())
    login = listen(args.login_port, "login server")
    game = listen(args.game_port, "game server")
    args.game_port_value = game.getsockname()[1]
    say("READY %d %d" % (login.getsockname()[1], args.game_port_value))
    once = not args.serve_forever
    threads = [threading.Thread(target=run_listener, args=(login, serve_login, args, key, once), daemon=True),
               threading.Thread(target=run_listener, args=(game, serve_game, args, key, once), daemon=True)]
    for thread in threads:
        thread.start()
    if args.serve_forever:
        for thread in threads:
            thread.join()
        return 0
    # A test scenario ends when its last check has run or its time is up;
    # the test reads the verdict from the output.
    deadline = time.time() + args.timeout
    while time.time() < deadline and not sys.stdin.closed:
        if sys.stdin.readable():
            line = sys.stdin.readline()
            if not line:
                break
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
