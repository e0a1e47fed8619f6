#!/usr/bin/env python3
"""Builders of the game server's messages about containers, body positions,
trades, light, effects, creature attributes, texts to edit and the player's
own values.

Written on its own from the protocol description, so that it checks the
client's handlers instead of agreeing with them. Every builder returns the
bytes of one message (type byte and fields). CATALOGUE names valid messages,
HOSTILE messages a client must refuse (the connection ends) and READ_AROUND
messages whose bad values a client drops or clamps while it reads them whole;
each entry is a function of the player's position (x, y, z), so that effect
positions fit the map the client holds.

As a program it prints one line per catalogue entry, "<valid|hostile|readaround>
NAME HEX", for the player at 1000, 1000, 7 (or at --x, --y, --z):

    server_messages_items.py [--x X] [--y Y] [--z Z]
"""

from wire import catalogue_main, obj, position, string, u8, u16, u32, u64

SCONTAINER, SCLOSECONTAINER = 110, 111
SCREATEINCONTAINER, SCHANGEINCONTAINER, SDELETEINCONTAINER = 112, 113, 114
SSETINVENTORY, SDELETEINVENTORY = 120, 121
SNPCOFFER, SPLAYERGOODS, SCLOSENPCTRADE = 122, 123, 124
SOWNOFFER, SCOUNTEROFFER, SCLOSETRADE = 125, 126, 127
SAMBIENTE, SGRAPHICALEFFECT, SMISSILEEFFECT, SMARKCREATURE, STRAPPERS = 130, 131, 133, 134, 135
SCREATUREHEALTH, SCREATURELIGHT, SCREATUREOUTFIT, SCREATURESPEED = 140, 141, 142, 143
SCREATURESKULL, SCREATUREPARTY, SCREATUREUNPASS, SCREATUREMARKS = 144, 145, 146, 147
SCREATUREPVPHELPERS, SCREATURETYPE = 148, 149
SEDITTEXT, SEDITLIST = 150, 151
SPREMIUMTRIGGER, SPLAYERDATABASIC, SPLAYERDATACURRENT, SPLAYERSKILLS = 158, 159, 160, 161
SPLAYERSTATE, SCLEARTARGET, SSPELLDELAY, SSPELLGROUPDELAY, SMULTIUSEDELAY = 162, 163, 164, 165, 166
SSETTACTICS = 167

# Item types of the small data file and the bytes their tails carry after the
# colour: a count for stackables and liquids, a phase for animations.
STONE_FLOOR, WATER, TABLE, BACKPACK, GOLD_COIN, BOTTLE = 101, 102, 113, 115, 116, 118
SWORD, SHIELD, HELMET, LETTER, BOOK = 127, 128, 129, 125, 126

PLAYER_ID = 0x10000001
RAT_ID = 0x40000001

# Body positions: 1 head .. 11 ammunition.
HEAD, BACKPACK_SLOT, RIGHT_HAND, LEFT_HAND = 1, 3, 6, 5


def no_object():
    return u16(0)


# ---------------------------------------------------------------- containers

def container(cid, name, objects, icon=None, slots=8, total=None, first=0, parent=0, drop=1, paging=0):
    total = len(objects) if total is None else total
    icon = icon if icon is not None else obj(BACKPACK)
    data = u8(SCONTAINER) + u8(cid) + icon + string(name) + u8(slots)
    data += u8(parent) + u8(drop) + u8(paging) + u16(total) + u16(first) + u8(len(objects))
    return data + b"".join(objects)


def close_container(cid):
    return u8(SCLOSECONTAINER) + u8(cid)


def container_update(kind, cid, index, thing):
    return u8(kind) + u8(cid) + u16(index) + thing


def set_inventory(body_position, thing):
    return u8(SSETINVENTORY) + u8(body_position) + thing


def delete_inventory(body_position):
    return u8(SDELETEINVENTORY) + u8(body_position)


# ---------------------------------------------------------------- trade

def npc_offer(npc, wares):
    """wares: (type, data, name, weight, buy, sell) each."""
    data = u8(SNPCOFFER) + string(npc) + u16(len(wares))
    for type_, extra, name, weight, buy, sell in wares:
        data += u16(type_) + u8(extra) + string(name) + u32(weight) + u32(buy) + u32(sell)
    return data


def player_goods(money, goods):
    data = u8(SPLAYERGOODS) + u64(money) + u8(len(goods))
    for type_, amount in goods:
        data += u16(type_) + u8(amount)
    return data


def own_offer(name, objects, kind=SOWNOFFER):
    return u8(kind) + string(name) + u8(len(objects)) + b"".join(objects)


def counter_offer(name, objects):
    return own_offer(name, objects, SCOUNTEROFFER)


# ---------------------------------------------------------------- world and creatures

def ambiente(brightness, colour):
    return u8(SAMBIENTE) + u8(brightness) + u8(colour)


def graphical_effect(x, y, z, type_):
    return u8(SGRAPHICALEFFECT) + position(x, y, z) + u8(type_)


def missile(origin, destination, type_):
    return u8(SMISSILEEFFECT) + position(*origin) + position(*destination) + u8(type_)


def trappers(ids, count=None):
    return u8(STRAPPERS) + u8(len(ids) if count is None else count) + b"".join(u32(i) for i in ids)


def creature_attribute(kind, creature_id, fields):
    return u8(kind) + u32(creature_id) + fields


def mark_creature(creature_id, colour):
    return creature_attribute(SMARKCREATURE, creature_id, u8(colour))


def creature_health(creature_id, health):
    return creature_attribute(SCREATUREHEALTH, creature_id, u8(health))


def creature_light(creature_id, level, colour):
    return creature_attribute(SCREATURELIGHT, creature_id, u8(level) + u8(colour))


def creature_outfit(creature_id, outfit, colours=(1, 2, 3, 4, 0), object_look=0, mount=0):
    look = bytes(colours) if outfit != 0 else u16(object_look)
    return creature_attribute(SCREATUREOUTFIT, creature_id, u16(outfit) + look + u16(mount))


def creature_speed(creature_id, speed):
    return creature_attribute(SCREATURESPEED, creature_id, u16(speed))


def creature_skull(creature_id, skull):
    return creature_attribute(SCREATURESKULL, creature_id, u8(skull))


def creature_party(creature_id, party):
    return creature_attribute(SCREATUREPARTY, creature_id, u8(party))


def creature_unpass(creature_id, unpassable):
    return creature_attribute(SCREATUREUNPASS, creature_id, u8(unpassable))


def creature_marks(creature_id, kind, colour):
    return creature_attribute(SCREATUREMARKS, creature_id, u8(kind) + u8(colour))


def creature_pvp_helpers(creature_id, helpers):
    return creature_attribute(SCREATUREPVPHELPERS, creature_id, u16(helpers))


def creature_type(creature_id, type_):
    return creature_attribute(SCREATURETYPE, creature_id, u8(type_))


def set_tactics(attack, chase, secure, pvp):
    return u8(SSETTACTICS) + u8(attack) + u8(chase) + u8(secure) + u8(pvp)


# ---------------------------------------------------------------- texts and player data

def edit_text(edit_id, thing, max_length, text, author, date):
    return u8(SEDITTEXT) + u32(edit_id) + thing + u16(max_length) + string(text) + string(author) + string(date)


def edit_list(list_type, list_id, text):
    return u8(SEDITLIST) + u8(list_type) + u32(list_id) + string(text)


def premium_trigger(triggers, restart):
    return u8(SPREMIUMTRIGGER) + u8(len(triggers)) + bytes(triggers) + u8(restart)


def player_data_basic(premium, premium_end, vocation, unused=b""):
    return u8(SPLAYERDATABASIC) + u8(premium) + u32(premium_end) + u8(vocation) + u16(len(unused)) + unused


def player_data_current(hit_points=150, max_hit_points=185, capacity=40000, experience=4200, level=8,
                        level_percent=40, mana=35, max_mana=90, magic_level=2, magic_percent=60, soul=100,
                        stamina=2520, offline_training=720):
    return (u8(SPLAYERDATACURRENT) + u16(hit_points) + u16(max_hit_points) + u32(capacity) + u32(0)
            + u64(experience) + u16(level) + u8(level_percent) + u16(mana) + u16(max_mana)
            + u8(magic_level) + u8(0) + u8(magic_percent) + u8(soul) + u16(stamina) + u16(0) + u16(0)
            + u16(offline_training))


def player_skills(skills):
    """skills: seven (level, percent) pairs; the base level sent is the level."""
    data = u8(SPLAYERSKILLS)
    for level, percent in skills:
        data += u16(level) + u16(level) + u8(percent)
    return data


def player_state(flags):
    return u8(SPLAYERSTATE) + u16(flags)


def clear_target(sequence_number):
    return u8(SCLEARTARGET) + u32(sequence_number)


def spell_delay(spell, delay):
    return u8(SSPELLDELAY) + u8(spell) + u32(delay)


def spell_group_delay(group, delay):
    return u8(SSPELLGROUPDELAY) + u8(group) + u32(delay)


def multi_use_delay(delay):
    return u8(SMULTIUSEDELAY) + u32(delay)


SKILLS = [(10, 0), (11, 10), (12, 20), (13, 30), (14, 40), (15, 50), (16, 60)]

# ---------------------------------------------------------------- catalogue

# Valid messages; container 0 is open with a backpack of three things after
# "open backpack".
CATALOGUE = {
    "open backpack": lambda x, y, z: container(
        0, "backpack", [obj(GOLD_COIN, u8(30)), obj(SWORD), obj(BOTTLE, u8(2))], total=3),
    "open second page": lambda x, y, z: container(
        1, "chest", [obj(TABLE)] * 8, icon=obj(BACKPACK), slots=8, total=20, first=8, paging=1),
    "create in container": lambda x, y, z: container_update(SCREATEINCONTAINER, 0, 0, obj(SHIELD)),
    "change in container": lambda x, y, z: container_update(SCHANGEINCONTAINER, 0, 0, obj(GOLD_COIN, u8(99))),
    "delete in container": lambda x, y, z: container_update(SDELETEINCONTAINER, 0, 0, no_object()),
    "update unknown container": lambda x, y, z: container_update(SCREATEINCONTAINER, 9, 0, obj(SHIELD)),
    "close container": lambda x, y, z: close_container(0),
    "close container never opened": lambda x, y, z: close_container(12),
    "set helmet": lambda x, y, z: set_inventory(HEAD, obj(HELMET)),
    "set backpack": lambda x, y, z: set_inventory(BACKPACK_SLOT, obj(BACKPACK, colour=35)),
    "delete helmet": lambda x, y, z: delete_inventory(HEAD),
    "npc offer": lambda x, y, z: npc_offer("Baxter", [(SWORD, 0, "sword", 3500, 450, 100),
                                                     (BOTTLE, 7, "bottle of mead", 1800, 8, 0)]),
    "npc offer without wares": lambda x, y, z: npc_offer("Baxter", []),
    "player goods": lambda x, y, z: player_goods(1234567, [(SWORD, 1), (GOLD_COIN, 100)]),
    "close npc trade": lambda x, y, z: u8(SCLOSENPCTRADE),
    "counter offer": lambda x, y, z: counter_offer("Sabrina", [obj(SHIELD), obj(GOLD_COIN, u8(5))]),
    "close trade": lambda x, y, z: u8(SCLOSETRADE),
    "own offer": lambda x, y, z: own_offer("Hero", [obj(SWORD)]),
    "close trade again": lambda x, y, z: u8(SCLOSETRADE),
    "ambient light": lambda x, y, z: ambiente(200, 215),
    "graphical effect": lambda x, y, z: graphical_effect(x + 1, y, z, 5),
    "missile": lambda x, y, z: missile((x, y, z), (x + 3, y + 2, z), 4),
    "missile to another floor": lambda x, y, z: missile((x, y, z), (x + 1, y, z - 1), 4),
    "trappers": lambda x, y, z: trappers([RAT_ID, 0x40000002]),
    "no trappers": lambda x, y, z: trappers([]),
    "mark creature": lambda x, y, z: mark_creature(RAT_ID, 180),
    "creature health": lambda x, y, z: creature_health(RAT_ID, 40),
    "health of an unknown creature": lambda x, y, z: creature_health(0x40000999, 40),
    "creature light": lambda x, y, z: creature_light(RAT_ID, 6, 206),
    "creature outfit": lambda x, y, z: creature_outfit(RAT_ID, 7, (1, 2, 3, 4, 3), mount=6),
    "creature as object": lambda x, y, z: creature_outfit(RAT_ID, 0, object_look=TABLE),
    "creature speed": lambda x, y, z: creature_speed(RAT_ID, 440),
    "creature skull": lambda x, y, z: creature_skull(RAT_ID, 4),
    "creature party": lambda x, y, z: creature_party(RAT_ID, 3),
    "creature unpassable": lambda x, y, z: creature_unpass(RAT_ID, 0),
    "timed mark": lambda x, y, z: creature_marks(RAT_ID, 1, 255),
    "permanent mark": lambda x, y, z: creature_marks(RAT_ID, 0, 12),
    "permanent mark off": lambda x, y, z: creature_marks(RAT_ID, 0, 255),
    "pvp helpers": lambda x, y, z: creature_pvp_helpers(RAT_ID, 7),
    "creature type": lambda x, y, z: creature_type(RAT_ID, 3),
    "tactics": lambda x, y, z: set_tactics(1, 1, 2, 3),
    "edit letter": lambda x, y, z: edit_text(77, obj(LETTER), 512, "Dear friend", "Hero", "12.12.2026"),
    "show empty book": lambda x, y, z: edit_text(78, obj(BOOK), 1024, "", "", ""),
    "edit house list": lambda x, y, z: edit_list(1, 0x1234, "Sabrina\nBaxter"),
    "premium triggers": lambda x, y, z: premium_trigger([0, 4, 14], 1),
    "no premium triggers": lambda x, y, z: premium_trigger([], 0),
    "player data basic": lambda x, y, z: player_data_basic(1, 1900000000, 4, bytes(range(6))),
    "player data current": lambda x, y, z: player_data_current(),
    "player skills": lambda x, y, z: player_skills(SKILLS),
    "player state": lambda x, y, z: player_state(0x0105),
    "clear target": lambda x, y, z: clear_target(0),
    "spell delay": lambda x, y, z: spell_delay(23, 2000),
    "spell group delay": lambda x, y, z: spell_group_delay(2, 1000),
    "multi-use delay": lambda x, y, z: multi_use_delay(1000),
}

# Messages a client must refuse: the rest of the message cannot be read, or
# the client's containers and offers disagree with the server.
HOSTILE = {
    "container with an unknown icon": lambda x, y, z: container(2, "bag", [], icon=obj(60000)),
    "container with more objects than slots": lambda x, y, z: container(
        2, "bag", [obj(TABLE)] * 9, slots=8, total=9),
    "container with more objects than in total": lambda x, y, z: container(
        2, "bag", [obj(TABLE)] * 3, total=2),
    "container holding type 0": lambda x, y, z: container(2, "bag", [no_object()], total=1),
    "inventory with an unknown type": lambda x, y, z: set_inventory(HEAD, obj(60000)),
    "second own offer": lambda x, y, z: own_offer("Hero", [obj(SWORD)]) + own_offer("Hero", [obj(SHIELD)]),
    "own offer of 101 objects": lambda x, y, z: own_offer("Hero", [obj(TABLE)] * 101),
    "counter offer with an unknown type": lambda x, y, z: counter_offer("Sabrina", [obj(60000)]),
    "edit text of an unknown object": lambda x, y, z: edit_text(1, obj(60000), 10, "a", "b", "c"),
    "edit text cut short": lambda x, y, z: edit_text(1, obj(LETTER), 10, "abc", "b", "c")[:-3],
    "npc offer cut short": lambda x, y, z: npc_offer("Baxter", [(SWORD, 0, "sword", 1, 2, 3)] * 3)[:-5],
    "player data current cut short": lambda x, y, z: player_data_current()[:-1],
}

# Messages with values a client drops or clamps while it reads the whole
# message, so that the next message of the packet is still understood.
READ_AROUND = {
    "container id 16": lambda x, y, z: container(16, "bag", [obj(TABLE)], total=1),
    "update container 200": lambda x, y, z: container_update(SDELETEINCONTAINER, 200, 0, obj(TABLE)),
    "close container 255": lambda x, y, z: close_container(255),
    "body position 0": lambda x, y, z: set_inventory(0, obj(HELMET)),
    "body position 12": lambda x, y, z: set_inventory(12, obj(HELMET)),
    "delete body position 200": lambda x, y, z: delete_inventory(200),
    "npc ware of an unknown type": lambda x, y, z: npc_offer(
        "Baxter", [(60000, 0, "nothing", 1, 2, 3), (SWORD, 0, "a sword with a name far too long for a ware",
                                                      0xFFFFFFFF, 0xFFFFFFFF, 5)]),
    "101 counter-offer objects": lambda x, y, z: counter_offer("Sabrina", [obj(TABLE)] * 101),
    "ambient light colour 230": lambda x, y, z: ambiente(100, 230),
    "effect outside the map": lambda x, y, z: graphical_effect(x + 10, y, z, 5),
    "effect on floor 16": lambda x, y, z: graphical_effect(x, y, 16, 5),
    "effect type 250": lambda x, y, z: graphical_effect(x, y, z, 250),
    "missile type 0": lambda x, y, z: missile((x, y, z), (x + 1, y, z), 0),
    "missile from far away": lambda x, y, z: missile((x - 500, y, z), (x + 1, y, z), 3),
    "nine trappers": lambda x, y, z: trappers([RAT_ID] * 9),
    "255 trappers": lambda x, y, z: trappers([7] * 255),
    "mark of creature 0": lambda x, y, z: mark_creature(0, 180),
    "mark colour 240": lambda x, y, z: mark_creature(RAT_ID, 240),
    "health 250": lambda x, y, z: creature_health(RAT_ID, 250),
    "light colour 220": lambda x, y, z: creature_light(RAT_ID, 9, 220),
    "unknown outfit and mount": lambda x, y, z: creature_outfit(RAT_ID, 60000, mount=60000),
    "unknown object look": lambda x, y, z: creature_outfit(RAT_ID, 0, object_look=60000),
    "skull 99": lambda x, y, z: creature_skull(RAT_ID, 99),
    "party 99": lambda x, y, z: creature_party(RAT_ID, 99),
    "permanent mark colour 216": lambda x, y, z: creature_marks(RAT_ID, 0, 216),
    "tactics out of range": lambda x, y, z: set_tactics(9, 7, 0, 200),
    "premium trigger 15": lambda x, y, z: premium_trigger([3, 15, 255], 0),
    "vocation 5": lambda x, y, z: player_data_basic(0, 0, 5),
    "percents above 100": lambda x, y, z: player_data_current(level_percent=250, magic_percent=101,
                                                              capacity=0xFFFFFFFF,
                                                              experience=0xFFFFFFFFFFFFFFFF),
    "skill percent 200": lambda x, y, z: player_skills([(10, 200)] * 7),
    "spell 0": lambda x, y, z: spell_delay(0, 1000),
    "spell 200": lambda x, y, z: spell_delay(200, 1000),
    "spell delay 0": lambda x, y, z: spell_delay(23, 0),
    "endless spell delay": lambda x, y, z: spell_delay(24, 0xFFFFFFFF),
    "spell group 9": lambda x, y, z: spell_group_delay(9, 1000),
    "endless multi-use delay": lambda x, y, z: multi_use_delay(0xFFFFFFFF),
}


if __name__ == "__main__":
    catalogue_main(__doc__, CATALOGUE, HOSTILE, READ_AROUND)
