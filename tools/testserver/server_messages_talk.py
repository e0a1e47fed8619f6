#!/usr/bin/env python3
"""Builders of the game server's talk, channel, outfit, VIP, hint, mark, quest,
market and dialog messages.

Written on its own from the protocol description, so that it checks the
client's handlers instead of agreeing with them. Every builder returns the
bytes of one message (type byte and fields). CATALOGUE names valid messages,
HOSTILE messages a client must refuse (the rest of the message cannot be
read) and READ_AROUND messages whose bad values a client drops while it reads
them whole; each entry is a function of the player's position (x, y, z).

As a program it prints one line per catalogue entry, "<valid|hostile|readaround>
NAME HEX", for the player at 1000, 1000, 7 (or at --x, --y, --z):

    server_messages_talk.py [--x X] [--y Y] [--z Z]
"""

from wire import catalogue_main, position, string, u8, u16, u32, u64

STALK, SCHANNELS, SOPENCHANNEL, SPRIVATECHANNEL = 170, 171, 172, 173
SOPENOWNCHANNEL, SCLOSECHANNEL, SMESSAGE, SSNAPBACK, SWAIT = 178, 179, 180, 181, 182
SOUTFIT, SBUDDYDATA, SBUDDYSTATUSCHANGE, STUTORIALHINT, SAUTOMAPFLAG = 200, 210, 211, 220, 221
SQUESTLOG, SQUESTLINE, SCHANNELEVENT, SOBJECTINFO, SPLAYERINVENTORY = 240, 241, 243, 244, 245
SMARKETENTER, SMARKETLEAVE, SMARKETDETAIL, SMARKETBROWSE, SSHOWMODALDIALOG = 246, 247, 248, 249, 250

# Talk modes on the wire that carry a position or a channel id in STALK.
TALK_WITH_POSITION = (1, 2, 3, 9, 10, 35, 36)
TALK_WITH_CHANNEL = (7, 8, 14)
# Modes only the client sends; the server never uses them.
CLIENT_ONLY_MODES = (5, 12, 16, 39)
# Text-message modes with an animated number, and those with two.
MESSAGE_WITH_NUMBERS = range(22, 29)
MESSAGE_WITH_TWO_NUMBERS = (22, 23, 26)

MARKET_HISTORY, MARKET_OWN = 0xFFFF, 0xFFFE

# Types of the small data file: items 100..144, outfits 1..10.
SWORD, SHIELD, BOTTLE, APPLE = 127, 128, 118, 137
HUMAN, WOLF, HORSE, KNIGHT = 1, 2, 6, 7

DETAIL_NAMES = ("Armor", "Attack", "Capacity", "Defence", "Description", "Expires after", "Protection",
                "Minimum Required Level", "Minimum Required Magic Level", "Professions", "Spell",
                "Skill Boost", "Charges", "Weapon Type", "Weight")


# ---------------------------------------------------------------- talk and channels

def talk(mode, text, speaker="Speaker", level=1, statement=1, pos=(0, 0, 0), channel=0):
    data = u8(STALK) + u32(statement) + string(speaker) + u16(level) + u8(mode)
    if mode in TALK_WITH_POSITION:
        data += position(*pos)
    elif mode in TALK_WITH_CHANNEL:
        data += u16(channel)
    return data + string(text)


def channels(entries):
    data = u8(SCHANNELS) + u8(len(entries))
    for channel_id, name in entries:
        data += u16(channel_id) + string(name)
    return data


def open_channel(channel_id, name, participants=(), invitees=(), own=False):
    data = u8(SOPENOWNCHANNEL if own else SOPENCHANNEL) + u16(channel_id) + string(name)
    data += u16(len(participants)) + b"".join(string(p) for p in participants)
    return data + u16(len(invitees)) + b"".join(string(i) for i in invitees)


def private_channel(name):
    return u8(SPRIVATECHANNEL) + string(name)


def close_channel(channel_id):
    return u8(SCLOSECHANNEL) + u16(channel_id)


def message(mode, text, channel=0, pos=(0, 0, 0), numbers=((0, 0), (0, 0))):
    """A text message; numbers are (value, colour) pairs for the modes 22..28."""
    data = u8(SMESSAGE) + u8(mode)
    if mode == 6:
        data += u16(channel)
    elif mode in MESSAGE_WITH_NUMBERS:
        data += position(*pos) + u32(numbers[0][0] & 0xFFFFFFFF) + u8(numbers[0][1])
        if mode in MESSAGE_WITH_TWO_NUMBERS:
            data += u32(numbers[1][0] & 0xFFFFFFFF) + u8(numbers[1][1])
    return data + string(text)


def snap_back(direction):
    return u8(SSNAPBACK) + u8(direction)


def wait(delay):
    return u8(SWAIT) + u16(delay)


# ---------------------------------------------------------------- outfits, VIPs, hints, marks, quests

def outfit(current=(HUMAN, 1, 2, 3, 4, 0, 0), outfits=((HUMAN, "Citizen", 3),), mounts=()):
    look, head, body, legs, feet, addons, mount = current
    data = u8(SOUTFIT) + u16(look) + u8(head) + u8(body) + u8(legs) + u8(feet) + u8(addons) + u16(mount)
    data += u8(len(outfits)) + b"".join(u16(t) + string(n) + u8(a) for t, n, a in outfits)
    return data + u8(len(mounts)) + b"".join(u16(t) + string(n) for t, n in mounts)


def buddy_data(character_id, name, description="", icon=0, notify=0, state=0):
    return (u8(SBUDDYDATA) + u32(character_id) + string(name) + string(description) + u32(icon) + u8(notify)
            + u8(state))


def buddy_status(character_id, state):
    return u8(SBUDDYSTATUSCHANGE) + u32(character_id) + u8(state)


def tutorial_hint(number):
    return u8(STUTORIALHINT) + u8(number)


def automap_flag(x, y, z, icon, text):
    return u8(SAUTOMAPFLAG) + position(x, y, z) + u8(icon) + string(text)


def quest_log(quests):
    return u8(SQUESTLOG) + u16(len(quests)) + b"".join(u16(i) + string(n) + u8(c) for i, n, c in quests)


def quest_line(quest_id, missions):
    return u8(SQUESTLINE) + u16(quest_id) + u8(len(missions)) + b"".join(
        string(n) + string(d) for n, d in missions)


def channel_event(channel_id, name, event):
    return u8(SCHANNELEVENT) + u16(channel_id) + string(name) + u8(event)


def object_info(entries):
    return u8(SOBJECTINFO) + u8(len(entries)) + b"".join(u16(a) + u8(b) + string(t) for a, b, t in entries)


def player_inventory(entries):
    return u8(SPLAYERINVENTORY) + u16(len(entries)) + b"".join(u16(a) + u8(b) + u16(c) for a, b, c in entries)


# ---------------------------------------------------------------- market and dialogs

def market_enter(balance, active, depot):
    return u8(SMARKETENTER) + u64(balance) + u8(active) + u16(len(depot)) + b"".join(
        u16(t) + u16(a) for t, a in depot)


def market_leave():
    return u8(SMARKETLEAVE)


def market_detail(object_type, attributes=None, buy=(), sell=()):
    """attributes: name -> value; records: (transactions, total, highest, lowest)."""
    attributes = attributes or {}
    data = u8(SMARKETDETAIL) + u16(object_type)
    data += b"".join(string(attributes.get(name, "")) for name in DETAIL_NAMES)
    for records in (buy, sell):
        data += u8(len(records)) + b"".join(u32(t) + u32(s) + u32(h) + u32(l) for t, s, h, l in records)
    return data


def market_browse(request, buy=(), sell=()):
    """Offers: dicts with time, counter, type, amount, price, state, name."""
    data = u8(SMARKETBROWSE) + u16(request)
    for offers in (buy, sell):
        data += u32(len(offers))
        for o in offers:
            data += u32(o["time"]) + u16(o.get("counter", 0))
            if request in (MARKET_HISTORY, MARKET_OWN):
                data += u16(o["type"])
            data += u16(o.get("amount", 1)) + u32(o["price"])
            if request == MARKET_HISTORY:
                data += u8(o.get("state", 3))
            elif request != MARKET_OWN:
                data += string(o.get("name", "Trader"))
    return data


def modal_dialog(dialog_id, title, text, buttons=(), choices=(), escape=0, enter=0, marker=0):
    data = u8(SSHOWMODALDIALOG) + u32(dialog_id) + string(title) + string(text)
    data += u8(len(buttons)) + b"".join(string(n) + u8(i) for n, i in buttons)
    data += u8(len(choices)) + b"".join(string(n) + u8(i) for n, i in choices)
    return data + u8(escape) + u8(enter) + u8(marker)


CATALOGUE = {
    "say": lambda x, y, z: talk(1, "hello", pos=(x + 1, y, z)),
    "yell": lambda x, y, z: talk(3, "HELLO", pos=(x, y - 1, z)),
    "private message": lambda x, y, z: talk(4, "psst"),
    "channel talk": lambda x, y, z: talk(7, "in the channel", channel=10),
    "npc start": lambda x, y, z: talk(10, "Welcome, traveller.", speaker="Ann", pos=(x + 1, y, z)),
    "npc more": lambda x, y, z: talk(11, "Anything else?", speaker="Ann"),
    "broadcast": lambda x, y, z: talk(13, "Server restart soon."),
    "animal": lambda x, y, z: talk(35, "Squeak!", speaker="rat", pos=(x + 2, y, z)),
    "channel list": lambda x, y, z: channels([(1, "Party"), (5, "Trade"), (7, "Help")]),
    "no channels": lambda x, y, z: channels([]),
    "open channel": lambda x, y, z: open_channel(10, "Guild", ["Ann", "Bob"], ["Cid"]),
    "open own channel": lambda x, y, z: open_channel(11, "My Channel", ["Me"], [], own=True),
    "private channel": lambda x, y, z: private_channel("Bob"),
    "close channel": lambda x, y, z: close_channel(10),
    "status message": lambda x, y, z: message(20, "You are hungry."),
    "event message": lambda x, y, z: message(19, "Raid in the north."),
    "damage numbers": lambda x, y, z: message(23, "You lose 17 hit points.", pos=(x, y, z),
                                              numbers=((17, 180), (3, 30))),
    "experience": lambda x, y, z: message(29, "You gained 100 experience points.", pos=(x, y, z),
                                          numbers=((100, 215), (0, 0))),
    "invitation": lambda x, y, z: message(6, "Bob invites you to his private chat channel.", channel=10),
    "market message": lambda x, y, z: message(41, "Your offer was accepted."),
    "snap back": lambda x, y, z: snap_back(2),
    "wait": lambda x, y, z: wait(300),
    "outfit": lambda x, y, z: outfit(outfits=((HUMAN, "Citizen", 3), (KNIGHT, "Knight", 1)),
                                     mounts=((HORSE, "Horse"),)),
    "buddy": lambda x, y, z: buddy_data(0x10000002, "Bob", "friend", icon=2, notify=1, state=1),
    "buddy offline": lambda x, y, z: buddy_status(0x10000002, 0),
    "tutorial hint": lambda x, y, z: tutorial_hint(5),
    "automap mark": lambda x, y, z: automap_flag(x + 300, y - 40, z, 3, "temple"),
    "quest log": lambda x, y, z: quest_log([(3, "The Ring", 0), (1, "A Beginning", 1)]),
    "quest line": lambda x, y, z: quest_line(3, [("Find it", "Somewhere in the south.")]),
    "channel event": lambda x, y, z: channel_event(10, "Ann", 0),
    "object info": lambda x, y, z: object_info([(SWORD, 1, "sword"), (SHIELD, 0, "shield"), (APPLE, 2, "x")]),
    "player inventory": lambda x, y, z: player_inventory([(SWORD, 1, 1), (APPLE, 0, 20)]),
    "market enter": lambda x, y, z: market_enter(123456789012, 3, [(SWORD, 2), (APPLE, 50)]),
    "market detail": lambda x, y, z: market_detail(SWORD, {"Attack": "20", "Description": "sharp"},
                                                   buy=[(10, 1000, 150, 50)], sell=[]),
    "market browse": lambda x, y, z: market_browse(SWORD, buy=[{"time": 1000, "price": 120}],
                                                   sell=[{"time": 1001, "price": 130, "amount": 2}]),
    "market history": lambda x, y, z: market_browse(MARKET_HISTORY, buy=[{"time": 9, "type": APPLE,
                                                                           "price": 5, "state": 2}]),
    "market own": lambda x, y, z: market_browse(MARKET_OWN, sell=[{"time": 7, "type": BOTTLE, "price": 9}]),
    "market leave": lambda x, y, z: market_leave(),
    "dialog": lambda x, y, z: modal_dialog(77, "Choose", "Which one?", [("Ok", 1), ("Cancel", 2)],
                                           [("Red", 1), ("Blue", 2)], escape=2, enter=1, marker=9),
    "empty dialog": lambda x, y, z: modal_dialog(78, "", ""),
}

HOSTILE = {
    "talk mode 42": lambda x, y, z: talk(42, "?"),
    "talk in a client mode": lambda x, y, z: talk(5, "to someone"),
    "message in a client mode": lambda x, y, z: message(12, "to the npc"),
    "message mode 200": lambda x, y, z: message(200, "?"),
    "talk cut short": lambda x, y, z: talk(1, "hello", pos=(x, y, z))[:-3],
    "channel list cut short": lambda x, y, z: channels([(1, "Party"), (2, "Trade")])[:-4],
    "channel with 65535 members": lambda x, y, z: u8(SOPENCHANNEL) + u16(10) + string("Guild") + u16(0xFFFF)
                                                    + string("Ann"),
    "outfit cut short": lambda x, y, z: outfit()[:-3],
    "buddy cut short": lambda x, y, z: buddy_data(5, "Bob")[:-2],
    "quest log cut short": lambda x, y, z: quest_log([(1, "A", 0), (2, "B", 1)])[:-2],
    "four billion offers": lambda x, y, z: u8(SMARKETBROWSE) + u16(SWORD) + u32(0xFFFFFFFF)
                                            + u32(1) + u16(0) + u16(1) + u32(5),
    "market detail cut short": lambda x, y, z: market_detail(SWORD, buy=[(1, 2, 3, 4)])[:-5],
    "depot cut short": lambda x, y, z: market_enter(5, 1, [(SWORD, 1), (APPLE, 2)])[:-2],
    "dialog cut short": lambda x, y, z: modal_dialog(5, "T", "x", [("Ok", 1)])[:-1],
    "dialog text too long": lambda x, y, z: u8(SSHOWMODALDIALOG) + u32(5) + u16(60000) + b"abc",
}

READ_AROUND = {
    "talk without a way to show it": lambda x, y, z: talk(6, "nothing"),
    "numbers in no colour": lambda x, y, z: message(22, "hit", pos=(x, y, z), numbers=((5, 216), (6, 254))),
    "numbers off the map": lambda x, y, z: message(24, "far", pos=(x + 40, y, z), numbers=((5, 180), (0, 0))),
    "huge number": lambda x, y, z: message(25, "big", pos=(x, y, z), numbers=((-2147483648, 180), (0, 0))),
    "channel event 5": lambda x, y, z: channel_event(10, "Ann", 5),
    "tutorial hint 0": lambda x, y, z: tutorial_hint(0),
    "tutorial hint 40": lambda x, y, z: tutorial_hint(40),
    "automap mark type 200": lambda x, y, z: automap_flag(x, y, z, 200, "?"),
    "automap mark on floor 16": lambda x, y, z: automap_flag(x, y, 16, 1, "?"),
    "no outfits": lambda x, y, z: outfit(outfits=()),
    "sixty outfits": lambda x, y, z: outfit(outfits=[(HUMAN, "o%d" % i, 0) for i in range(60)],
                                            mounts=[(HORSE, "m%d" % i) for i in range(60)]),
    "unknown outfits": lambda x, y, z: outfit(current=(500, 1, 2, 3, 4, 0, 600),
                                              outfits=((500, "Ghost", 0), (WOLF, "Wolf", 0))),
    "buddy id 0": lambda x, y, z: buddy_data(0, "Nobody"),
    "buddy state 7": lambda x, y, z: buddy_data(0x10000003, "Eve", state=7),
    "buddy status 9": lambda x, y, z: buddy_status(0x10000002, 9),
    "quest line not asked for": lambda x, y, z: quest_line(999, [("No", "one asked")]),
    "free offers": lambda x, y, z: market_browse(SWORD, buy=[{"time": 1, "price": 0}]),
    "offers of nothing": lambda x, y, z: market_browse(MARKET_OWN, buy=[{"time": 1, "type": 0, "price": 5},
                                                                       {"time": 2, "type": 60000, "price": 5}]),
    "too many active offers": lambda x, y, z: market_enter(1, 250, [(0, 5), (SWORD, 0), (60000, 1)]),
    "rich statistics": lambda x, y, z: market_detail(SWORD, buy=[(0xFFFFFFFF, 0xFFFFFFFF, 9, 1)] * 3),
}


if __name__ == "__main__":
    catalogue_main(__doc__, CATALOGUE, HOSTILE, READ_AROUND)
