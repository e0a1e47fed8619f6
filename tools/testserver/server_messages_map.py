#!/usr/bin/env python3
"""Builders of the game server's map messages: the whole map, rows, floors,
single-field changes and creature moves, with the object, creature and field
descriptions inside them.

Written on its own from the protocol description, so that it checks the
client's handlers instead of agreeing with them. Every builder returns the
bytes of one message (type byte and fields). CATALOGUE names valid messages,
HOSTILE messages a client must refuse and READ_AROUND messages whose bad
values a client drops while it reads them whole; each entry is
a function of the player's position (x, y, z) so that the positions fit the
map the client holds.

As a program it prints one line per catalogue entry, "<valid|hostile|readaround>
NAME HEX", for the player at 1000, 1000, 7 (or at --x, --y, --z):

    server_messages_map.py [--x X] [--y Y] [--z Z]
"""

from wire import catalogue_main, obj, position, string, u8, u16, u32

SFULLMAP, STOPROW, SRIGHTROW, SBOTTOMROW, SLEFTROW = 100, 101, 102, 103, 104
SFIELDDATA, SCREATEONMAP, SCHANGEONMAP, SDELETEONMAP, SMOVECREATURE = 105, 106, 107, 108, 109
STOPFLOOR, SBOTTOMFLOOR = 190, 191

UNKNOWNCREATURE, OUTDATEDCREATURE, CREATURE = 97, 98, 99
OFF_MAP = 0xFFFF
ANY_STACK_POSITION = 255

# Item types of the small data file used below, with the bytes their tails
# carry after the colour: a count for stackables, a phase for animations.
GRASS, STONE_FLOOR, WATER, TABLE, GOLD_COIN = 100, 101, 102, 113, 116

PLAYER_ID = 0x10000001
MAP_WIDTH, MAP_HEIGHT = 18, 14


# ---------------------------------------------------------------- descriptions

def look(health=100, direction=2, outfit=2, colours=(10, 20, 30, 40, 0), object_look=0, mount=0,
         light=(0, 0), speed=220, skull=0, party=0, guild=None, creature_type=1, speech=0, mark=255,
         pvp_helpers=0, unpassable=1):
    data = u8(health) + u8(direction) + u16(outfit)
    data += bytes(colours) if outfit != 0 else u16(object_look)
    data += u16(mount) + u8(light[0]) + u8(light[1]) + u16(speed) + u8(skull) + u8(party)
    if guild is not None:
        data += u8(guild)
    return data + u8(creature_type) + u8(speech) + u8(mark) + u16(pvp_helpers) + u8(unpassable)


def new_creature(creature_id, name, old_id=0, **values):
    values.setdefault("guild", 0)
    return u16(UNKNOWNCREATURE) + u32(old_id) + u32(creature_id) + u8(0) + string(name) + look(**values)


def outdated_creature(creature_id, **values):
    values.pop("guild", None)
    return u16(OUTDATEDCREATURE) + u32(creature_id) + look(**values)


def known_creature(creature_id, direction=2, unpassable=1):
    return u16(CREATURE) + u32(creature_id) + u8(direction) + u8(unpassable)


def fields(contents):
    """Field descriptions for a list of fields, each a list of things
    (empty = empty field), with runs of empty fields counted in the end word."""
    out = b""
    i = 0
    while i < len(contents):
        if contents[i]:
            out += u16(0) + b"".join(contents[i])
        run = 0
        while run < 255 and i + 1 + run < len(contents) and not contents[i + 1 + run]:
            run += 1
        out += u16(0xFF00 + run)
        i += 1 + run
    return out


def floor_indices(z):
    """The floor indices a map area covers, in message order."""
    if z <= 7:
        return list(range(0, 8))
    lowest = max(z - 14, -1) + 1
    return list(range(4, lowest - 1, -1))


def area(z, xmin, ymin, xmax, ymax, field_of):
    contents = []
    for rz in floor_indices(z):
        for rx in range(xmin, xmax + 1):
            for ry in range(ymin, ymax + 1):
                contents.append(field_of(rx, ry, rz))
    return fields(contents)


def player_floor(z):
    return 7 - z if z <= 7 else 2


def standard_field(z):
    """Grass on the player's floor, the player on its field, a rat east of it."""
    floor = player_floor(z)

    def field_of(rx, ry, rz):
        if rz != floor:
            return []
        things = [obj(GRASS)]
        if (rx, ry) == (8, 6):
            things.append(new_creature(PLAYER_ID, "Hero"))
        if (rx, ry) == (10, 6):
            things.append(new_creature(0x40000001, "rat"))
        return things
    return field_of


# ---------------------------------------------------------------- messages

def full_map(x, y, z, field_of=None):
    return u8(SFULLMAP) + position(x, y, z) + area(z, 0, 0, 17, 13, field_of or standard_field(z))


def row(kind, z, field_of=lambda rx, ry, rz: [obj(GRASS)] if rz == 0 else []):
    bounds = {STOPROW: (0, 0, 17, 0), SRIGHTROW: (17, 0, 17, 13),
              SBOTTOMROW: (0, 13, 17, 13), SLEFTROW: (0, 0, 0, 13)}[kind]
    return u8(kind) + area(z, *bounds, field_of)


def floor_change(kind, new_z, field_of=lambda rx, ry, rz: [obj(STONE_FLOOR)]):
    """STOPFLOOR or SBOTTOMFLOOR with the whole floors the player's new floor brings."""
    if kind == STOPFLOOR:
        indices = [4] if new_z > 7 else (list(range(2, 8)) if new_z == 7 else [])
    else:
        indices = ([0] if new_z < 14 else []) if new_z > 8 else ([2, 1, 0] if new_z == 8 else [])
    data = u8(kind)
    for rz in indices:
        data += fields([field_of(rx, ry, rz) for rx in range(MAP_WIDTH) for ry in range(MAP_HEIGHT)])
    return data


def field_data(x, y, z, things):
    return u8(SFIELDDATA) + position(x, y, z) + fields([things])


def create_on_map(x, y, z, thing, stack_position=ANY_STACK_POSITION):
    return u8(SCREATEONMAP) + position(x, y, z) + u8(stack_position) + thing


def change_on_map(x, y, z, stack_position, thing):
    return u8(SCHANGEONMAP) + position(x, y, z) + u8(stack_position) + thing


def change_creature(creature_id, description):
    return u8(SCHANGEONMAP) + u16(OFF_MAP) + u32(creature_id) + description


def delete_on_map(x, y, z, stack_position):
    return u8(SDELETEONMAP) + position(x, y, z) + u8(stack_position)


def delete_creature(creature_id):
    return u8(SDELETEONMAP) + u16(OFF_MAP) + u32(creature_id)


def move_creature(x, y, z, stack_position, to_x, to_y, to_z):
    return u8(SMOVECREATURE) + position(x, y, z) + u8(stack_position) + position(to_x, to_y, to_z)


def move_creature_by_id(creature_id, to_x, to_y, to_z):
    return u8(SMOVECREATURE) + u16(OFF_MAP) + u32(creature_id) + position(to_x, to_y, to_z)


# ---------------------------------------------------------------- catalogue

# Valid messages against the standard map at the player's position.
CATALOGUE = {
    "full map": lambda x, y, z: full_map(x, y, z),
    "empty full map": lambda x, y, z: u8(SFULLMAP) + position(x, y, z) + u16(0xFFFF) * 8,
    "top row": lambda x, y, z: row(STOPROW, z),
    "right row": lambda x, y, z: row(SRIGHTROW, z),
    "bottom row": lambda x, y, z: row(SBOTTOMROW, z),
    "left row": lambda x, y, z: row(SLEFTROW, z),
    "floor up": lambda x, y, z: floor_change(STOPFLOOR, z - 1),
    "floor down": lambda x, y, z: floor_change(SBOTTOMFLOOR, z + 1),
    "field data": lambda x, y, z: field_data(x + 1, y, z, [obj(STONE_FLOOR), obj(GOLD_COIN, u8(12))]),
    "create ground": lambda x, y, z: create_on_map(x + 2, y, z, obj(STONE_FLOOR)),
    "create at bottom": lambda x, y, z: create_on_map(x + 2, y, z, obj(TABLE), 0),
    "create water": lambda x, y, z: create_on_map(x - 1, y, z, obj(WATER, u8(254))),
    "create creature": lambda x, y, z: create_on_map(x, y + 1, z, new_creature(0x40000002, "wolf", outfit=2)),
    "change to table": lambda x, y, z: change_on_map(x + 2, y, z, 1, obj(TABLE)),
    "change creature": lambda x, y, z: change_creature(0x40000001, outdated_creature(0x40000001, health=30)),
    "delete": lambda x, y, z: delete_on_map(x + 2, y, z, 1),
    "delete by id": lambda x, y, z: delete_creature(0x40000001),
    "step east": lambda x, y, z: move_creature(x + 2, y, z, 1, x + 3, y, z),
    "jump": lambda x, y, z: move_creature(x + 2, y, z, 1, x + 2, y + 3, z),
    "move by id": lambda x, y, z: move_creature_by_id(0x40000001, x + 2, y + 1, z),
    "move unknown id": lambda x, y, z: move_creature_by_id(0x40000999, x, y + 1, z),
}

# Messages a client must refuse (a protocol error) or read around (bad values
# dropped, the next message still read).
HOSTILE = {
    "full map on floor 16": lambda x, y, z: u8(SFULLMAP) + position(x, y, 16) + u16(0xFFFF) * 3,
    "create outside the map": lambda x, y, z: create_on_map(x - 9, y, z, obj(STONE_FLOOR)),
    "create stack position 9": lambda x, y, z: create_on_map(x, y, z, obj(STONE_FLOOR), 9),
    "unknown object type": lambda x, y, z: create_on_map(x, y, z, obj(60000)),
    "field with type 0": lambda x, y, z: u8(SFIELDDATA) + position(x, y, z) + u16(0) + u16(0) + u16(0xFF00),
    "change empty position": lambda x, y, z: change_on_map(x, y, z, 7, obj(TABLE)),
    "change by id with an object": lambda x, y, z: change_creature(0x40000001, obj(TABLE)),
    "delete on floor 200": lambda x, y, z: delete_on_map(x, y, 200, 0),
    "move to nowhere": lambda x, y, z: move_creature(x + 2, y, z, 1, 0, 0, 0),
    "creature cut short": lambda x, y, z: create_on_map(x, y, z, new_creature(0x40000003, "bat")[:-4]),
}

# Messages with values a client drops or clamps while it reads the whole
# message, so that the next message of the packet is still understood.
READ_AROUND = {
    "creature id 0": lambda x, y, z: create_on_map(x, y + 1, z, new_creature(0, "nobody")),
    "bad creature values": lambda x, y, z: change_on_map(
        x + 2, y, z, 1, outdated_creature(0x40000001, health=250, direction=9, outfit=60000, mount=60000,
                                          light=(9, 240), skull=99, party=99, speech=77, mark=230)),
    "eleven things": lambda x, y, z: field_data(
        x + 1, y + 1, z, [obj(STONE_FLOOR)] * 10 + [obj(GOLD_COIN, u8(3))]),
}


if __name__ == "__main__":
    catalogue_main(__doc__, CATALOGUE, HOSTILE, READ_AROUND)
