#!/usr/bin/env python3
"""A scripted game session of the local test server.

After the login road the game server plays a script: each step either sends
server messages (one packet) or expects client messages, which are decoded
with client_messages.py and checked field by field. Every check prints an
"OK ..." or "FAIL ..." line; a send step prints "SENT <step>" once its packet
is out, an expect step "GOT <step>" once its messages were read.

The scenario "session" plays SESSION: the first full map of a small world
made of the types of the generated data files, a step east with its map
column, a chat channel, a container opened and closed again, a player trade,
effects and creature moves, and the logout. Other tests can build their own scripts from Send,
Expect and Close and run them with play().
"""

import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import server_messages_items as items  # noqa: E402
import server_messages_map as world  # noqa: E402
import server_messages_talk as talk  # noqa: E402
from client_messages import read_decoded  # noqa: E402
from testserver import check, frame_server_packet, say  # noqa: E402
from wire import obj, u8  # noqa: E402


# ---------------------------------------------------------------- script steps

class Send:
    """Server messages that travel together in one packet."""

    def __init__(self, name, *messages):
        self.name = name
        self.messages = messages


class Expect:
    """Client messages in the order they must arrive; each is a dict of the
    decoded fields ("type" and every field of the message)."""

    def __init__(self, name, *messages):
        self.name = name
        self.messages = messages


class Close:
    """The server ends the connection and waits until the client has gone."""

    def __init__(self, name):
        self.name = name


def check_message(step, expected, decoded):
    kind = expected["type"]
    if not check(decoded.get("type") == kind, "%s: %s arrives (got %s)" % (step, kind, decoded.get("type"))):
        return
    for field, value in expected.items():
        if field == "type":
            continue
        got = decoded.get(field)
        check(got == value, "%s: %s %s is %r (got %r)" % (step, kind, field, value, got))
    surplus = sorted(set(decoded) - set(expected))
    check(not surplus, "%s: %s has no unchecked fields %s" % (step, kind, surplus))


def play(conn, xtea, script):
    """Runs the steps in order; a client message that cannot be read ends
    the script with a failure."""
    for step in script:
        if isinstance(step, Send):
            conn.send(frame_server_packet(b"".join(step.messages), xtea))
            say("SENT " + step.name)
        elif isinstance(step, Expect):
            for expected in step.messages:
                try:
                    decoded = read_decoded(conn, xtea)
                except ValueError as failure:
                    check(False, "%s: %s is readable (%s)" % (step.name, expected["type"], failure))
                    return False
                check_message(step.name, expected, decoded)
            say("GOT " + step.name)
        elif isinstance(step, Close):
            conn.close()
            say("CLOSED " + step.name)
    return True


# ---------------------------------------------------------------- the small world

# Types of the generated object-type file (tools/makedata): items from 100,
# outfits, effects and missiles from 1.
GRASS, STONE_FLOOR, BACKPACK, GOLD_COIN, BOTTLE, SWORD, SHIELD = 100, 101, 115, 116, 118, 127, 128
HUMAN, WOLF = 1, 2
SPARKLE, ARROW = 5, 4

PLAYER_ID = world.PLAYER_ID
PARTNER_ID = 0x10000002
RAT_ID = 0x40000001
X, Y, Z = 1000, 1000, 7
GUILD_CHANNEL = 10
# Where an object in a container is, as the client names it.
CONTAINER_X = 0xFFFF


def check_object_file(path):
    """The types the session uses must exist in the client's object-type file."""
    if not path:
        return
    try:
        with open(path, "rb") as f:
            head = f.read(12)
        _, highest_item, outfits, effects, missiles = struct.unpack("<IHHHH", head)
    except (OSError, struct.error) as failure:
        check(False, "object-type file %s is readable (%s)" % (path, failure))
        return
    check(max(GRASS, STONE_FLOOR, BACKPACK, GOLD_COIN, BOTTLE, SWORD, SHIELD) <= highest_item,
          "the session's item types exist in the object-type file")
    check(max(HUMAN, WOLF) <= outfits, "the session's outfits exist in the object-type file")
    check(SPARKLE <= effects and ARROW <= missiles, "the session's effect and missile exist")


def creature(creature_id, name, outfit):
    return world.new_creature(creature_id, name, outfit=outfit, colours=(78, 69, 58, 76, 0), speed=220)


def first_field(rx, ry, rz):
    """Grass on the player's floor with the player in the middle, a backpack
    west of it, a rat two fields east and the trade partner two fields south."""
    if rz != world.player_floor(Z):
        return []
    things = [obj(GRASS)]
    if (rx, ry) == (8, 6):
        things.append(creature(PLAYER_ID, "Tester", HUMAN))
    elif (rx, ry) == (7, 6):
        things.append(obj(BACKPACK))
    elif (rx, ry) == (10, 6):
        things.append(creature(RAT_ID, "rat", WOLF))
    elif (rx, ry) == (8, 8):
        things.append(creature(PARTNER_ID, "Sabrina", HUMAN))
    return things


def stone_field(rx, ry, rz):
    return [obj(STONE_FLOOR)] if rz == world.player_floor(Z) else []


def channel_talk(speaker, level, statement, text):
    return talk.talk(7, text, speaker=speaker, level=level, statement=statement, channel=GUILD_CHANNEL)


SESSION = [
    Send("full map",
         world.full_map(X, Y, Z, first_field),
         items.player_data_current(),
         items.ambiente(200, 215)),
    # The player steps east; the column that comes into view is stone floor.
    Expect("walk", {"type": "CGOEAST"}),
    Send("step",
         world.move_creature(X, Y, Z, 1, X + 1, Y, Z),
         world.row(world.SRIGHTROW, Z, stone_field)),
    Expect("join channel", {"type": "CJOINCHANNEL", "ChannelID": GUILD_CHANNEL}),
    Send("channel opened", talk.open_channel(GUILD_CHANNEL, "Guild", ["Ann", "Tester"], [])),
    Expect("talk", {"type": "CTALK", "Mode": 7, "ChannelID": GUILD_CHANNEL, "Text": "hello guild"}),
    Send("channel talk",
         channel_talk("Tester", 8, 0x1001, "hello guild"),
         channel_talk("Ann", 30, 0x1002, "welcome, Tester")),
    # The backpack west of the player opens as container 0.
    Expect("use backpack", {"type": "CUSEOBJECT", "X": X - 1, "Y": Y, "Z": Z, "ObjectType": BACKPACK,
                            "StackPosition": 1, "ContainerID": 0}),
    Send("container",
         items.container(0, "backpack", [obj(GOLD_COIN, u8(30)), obj(SWORD), obj(BOTTLE, u8(2))])),
    # The sword of the backpack is offered to Sabrina.
    Expect("trade request", {"type": "CTRADEOBJECT", "X": CONTAINER_X, "Y": 0x40, "Z": 1, "ObjectType": SWORD,
                             "StackPosition": 1, "CreatureID": PARTNER_ID}),
    Send("own offer", items.own_offer("Tester", [obj(SWORD)])),
    Send("counter offer", items.counter_offer("Sabrina", [obj(SHIELD), obj(GOLD_COIN, u8(5))])),
    Expect("accept", {"type": "CACCEPTTRADE"}),
    Send("trade done",
         u8(items.SCLOSETRADE),
         items.container_update(items.SCHANGEINCONTAINER, 0, 1, obj(SHIELD)),
         items.container_update(items.SCHANGEINCONTAINER, 0, 0, obj(GOLD_COIN, u8(35)))),
    Expect("close backpack", {"type": "CCLOSECONTAINER", "Container": 0}),
    Send("container closed", items.close_container(0)),
    # The player shoots at the rat, which runs south; Sabrina steps away.
    Send("effects and moves",
         items.missile((X + 1, Y, Z), (X + 2, Y, Z), ARROW),
         items.graphical_effect(X + 2, Y, Z, SPARKLE),
         items.creature_health(RAT_ID, 40),
         world.move_creature(X + 2, Y, Z, 1, X + 2, Y + 1, Z),
         world.move_creature(X, Y + 2, Z, 1, X, Y + 3, Z)),
    Expect("logout", {"type": "CQUITGAME"}),
    Close("logout"),
]


def run(conn, xtea, args):
    check_object_file(getattr(args, "object_file", None))
    play(conn, xtea, SESSION)
