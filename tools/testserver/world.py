"""The small world of the run command's game server: some 64 x 64 fields on two
floors with walls, a house with a stair, a lake, crates with objects, a depot,
two creatures that walk about, an NPC who answers "hi" and sells two wares,
and two public chat channels. It answers what a player does: walking and
turning, the stair, talking and channel talk, looking, opening and closing
containers, moving objects between the map, containers and the inventory, NPC
trade and logout. Nothing is kept beyond the connection.

Every client message is decoded by client_messages.decode, so a message the
client gets wrong ends the game with a FAIL line; every message the server
acts on is printed as "CLIENT <name> <fields>" for the end-to-end tests.
"""

import random
import threading
import time

import client_messages
import server_messages_items as items
import server_messages_map as mapmsg
import server_messages_talk as talk
from wire import obj, position, string, u8, u16, u32

# Item types of the generated object-type file.
GRASS, STONE_FLOOR, WATER = 100, 101, 102
WALL_NS, WALL_EW, STAIRS = 106, 107, 112
TABLE, CRATE, BACKPACK, GOLD_COIN, BOTTLE = 113, 114, 115, 116, 118
TORCH, SWORD, SHIELD, APPLE, STATUE = 121, 127, 128, 137, 143
HUMAN, WOLF = 1, 2

# Types drawn below the creatures in a field's stack.
GROUNDS = {GRASS, STONE_FLOOR, WATER}
BELOW_CREATURES = {WALL_NS, WALL_EW, STAIRS}
UNPASSABLE = {WATER, WALL_NS, WALL_EW, TABLE, STATUE}
CUMULATIVE = {GOLD_COIN, APPLE}
LIQUID = {BOTTLE}
ANIMATED = {WATER, TORCH}
CONTAINERS = {CRATE: 8, BACKPACK: 8}
NAMES = {GRASS: "grass", STONE_FLOOR: "stone floor", WATER: "water", WALL_NS: "wall", WALL_EW: "wall",
         STAIRS: "stairs", TABLE: "table", CRATE: "crate", BACKPACK: "backpack", GOLD_COIN: "gold coin",
         BOTTLE: "bottle", TORCH: "torch", SWORD: "sword", SHIELD: "shield", APPLE: "apple",
         STATUE: "statue"}

X0, Y0 = 1000, 1000
SIZE = 64
START = (1024, 1024, 7)
PLAYER_ID = mapmsg.PLAYER_ID
NPC_ID = 0x40000100
NPC_NAME = "Sabrina"
# Public channels: the client counts 1 and the ids from 10 up as private chat
# channels (which it never rejoins), and 7 as the help channel.
CHANNELS = [(3, "Trade"), (7, "Help")]
# (type, data, name, weight, buy price, sell price)
WARES = [(APPLE, 1, "apple", 20, 5, 2), (BOTTLE, 0, "bottle", 80, 10, 3)]

# Container slots and body positions as the client addresses them.
CONTAINER_X = 0xFFFF
BACKPACK_SLOT = 3
# Steps: name -> (dx, dy); directions for turning: 0 north, 1 east, 2 south, 3 west.
STEPS = {"CGONORTH": (0, -1), "CGOEAST": (1, 0), "CGOSOUTH": (0, 1), "CGOWEST": (-1, 0),
         "CGONORTHEAST": (1, -1), "CGOSOUTHEAST": (1, 1), "CGOSOUTHWEST": (-1, 1), "CGONORTHWEST": (-1, -1)}
# CGOPATH directions: 1 east, 2 north-east, ... counter-clockwise to 8 south-east.
PATH_STEPS = {1: (1, 0), 2: (1, -1), 3: (0, -1), 4: (-1, -1), 5: (-1, 0), 6: (-1, 1), 7: (0, 1), 8: (1, 1)}
TURNS = {"CTURNNORTH": 0, "CTURNEAST": 1, "CTURNSOUTH": 2, "CTURNWEST": 3}


def facing(dx, dy):
    """The direction a creature faces after a step: sideways steps face east or west."""
    return 1 if dx > 0 else 3 if dx < 0 else 0 if dy < 0 else 2


class Item:
    def __init__(self, type_, count=1, content=None):
        self.type = type_
        self.count = count
        self.content = content if content is not None else ([] if type_ in CONTAINERS else None)

    def wire(self):
        tail = b""
        if self.type in CUMULATIVE or self.type in LIQUID:
            tail += u8(min(self.count, 100))
        if self.type in ANIMATED:
            tail += u8(254)
        return obj(self.type, tail)

    def name(self):
        base = NAMES.get(self.type, "thing")
        return "%d %ss" % (self.count, base) if self.type in CUMULATIVE and self.count > 1 else base


class Creature:
    def __init__(self, cid, name, x, y, z, outfit, kind, home=None):
        self.id, self.name, self.kind = cid, name, kind
        self.x, self.y, self.z = x, y, z
        self.outfit = outfit
        self.direction = 2
        self.home = home

    def description(self, known):
        if known:
            return mapmsg.known_creature(self.id, self.direction)
        return mapmsg.new_creature(self.id, self.name, outfit=self.outfit, direction=self.direction,
                                   colours=(78, 69, 58, 76, 0), creature_type=self.kind)


class World:
    def __init__(self):
        self.fields = {}
        self.creatures = {}
        self.inventory = {}
        self.open_containers = {}
        self.build()

    # ------------------------------------------------------------ the map

    def build(self):
        for x in range(X0, X0 + SIZE):
            for y in range(Y0, Y0 + SIZE):
                edge = x in (X0, X0 + SIZE - 1) or y in (Y0, Y0 + SIZE - 1)
                self.fields[(x, y, 7)] = [Item(GRASS)] + ([Item(WALL_NS)] if edge else [])
        # A lake east of the start.
        for x in range(1034, 1042):
            for y in range(1020, 1027):
                self.fields[(x, y, 7)] = [Item(WATER)]
        # A house north-west of the start, walled, with its door in the south wall.
        for x in range(1010, 1018):
            for y in range(1010, 1018):
                wall = x in (1010, 1017) or y in (1010, 1017)
                door = (x, y) == (1014, 1017)
                self.fields[(x, y, 7)] = [Item(STONE_FLOOR)] + ([Item(WALL_EW)] if wall and not door else [])
        self.fields[(1012, 1012, 7)].append(Item(STAIRS))
        self.fields[(1015, 1012, 7)].append(Item(TABLE))
        self.fields[(1015, 1015, 7)].append(Item(CRATE, content=[Item(SHIELD), Item(GOLD_COIN, 40)]))
        # The upper floor of the house, with its stair down.
        for x in range(1010, 1018):
            for y in range(1010, 1018):
                self.fields[(x, y, 6)] = [Item(STONE_FLOOR)]
        self.fields[(1014, 1014, 6)].append(Item(STAIRS))
        self.fields[(1011, 1011, 6)].append(Item(TORCH))
        # Crates and a statue about the start.
        self.fields[(1026, 1022, 7)].append(Item(CRATE, content=[Item(GOLD_COIN, 50), Item(APPLE, 3)]))
        self.fields[(1021, 1027, 7)].append(Item(CRATE, content=[Item(SWORD), Item(BOTTLE, 1)]))
        self.fields[(1028, 1028, 7)].append(Item(STATUE))
        self.inventory[BACKPACK_SLOT] = Item(BACKPACK, content=[Item(GOLD_COIN, 100)])
        self.player = Creature(PLAYER_ID, "Tester", *START, HUMAN, 0)
        self.creatures[PLAYER_ID] = self.player
        self.creatures[NPC_ID] = Creature(NPC_ID, NPC_NAME, 1022, 1020, 7, HUMAN, 2)
        self.creatures[0x40000001] = Creature(0x40000001, "rat", 1028, 1024, 7, WOLF, 1, home=(1026, 1022))
        self.creatures[0x40000002] = Creature(0x40000002, "wolf", 1020, 1030, 7, WOLF, 1, home=(1018, 1028))

    def creatures_at(self, x, y, z):
        return [c for c in self.creatures.values() if (c.x, c.y, c.z) == (x, y, z)]

    def stack(self, x, y, z):
        """The things of a field in stack order: grounds and the things below
        creatures, the creatures, the other objects (the newest first)."""
        things = self.fields.get((x, y, z), [])
        bottom = [i for i in things if i.type in GROUNDS or i.type in BELOW_CREATURES]
        top = [i for i in things if i not in bottom]
        return bottom + self.creatures_at(x, y, z) + list(reversed(top))

    def stack_position(self, creature):
        return self.stack(creature.x, creature.y, creature.z).index(creature)

    def walkable(self, x, y, z):
        things = self.fields.get((x, y, z))
        if not things or any(i.type in UNPASSABLE for i in things):
            return False
        return not self.creatures_at(x, y, z)

    def visible(self, x, y, z):
        p = self.player
        if p.z <= 7 and z > 7:
            return False
        d = p.z - z
        return p.x - 8 + d <= x <= p.x + 9 + d and p.y - 6 + d <= y <= p.y + 7 + d

    def field_of(self, known):
        p = self.player

        def describe(rx, ry, rz):
            z = 7 - rz
            d = p.z - z
            x, y = p.x - 8 + rx + d, p.y - 6 + ry + d
            out = []
            for thing in self.stack(x, y, z)[:10]:
                if isinstance(thing, Creature):
                    out.append(thing.description(thing.id in known))
                    known.add(thing.id)
                else:
                    out.append(thing.wire())
            return out
        return describe


class Game:
    """One logged-in player in a fresh world."""

    def __init__(self, conn, xtea, frame, read_message, say):
        self.conn, self.xtea, self.frame, self.read_message, self.say = conn, xtea, frame, read_message, say
        self.world = World()
        self.known = set()
        self.lock = threading.Lock()
        self.running = True
        self.statement = 0x2000
        self.trading = False
        # A still world keeps its creatures in place and shows no timed text;
        # after_start is sent once the map is there.
        self.still = False
        self.after_start = None

    def send(self, *messages):
        with self.lock:
            if self.running:
                self.conn.send(self.frame(b"".join(messages), self.xtea))

    # ------------------------------------------------------------ start

    def start(self):
        w = self.world
        p = w.player
        self.send(mapmsg.full_map(p.x, p.y, p.z, w.field_of(self.known)),
                  items.player_data_basic(1, 0, 1),
                  items.player_data_current(),
                  items.player_skills(items.SKILLS),
                  items.ambiente(250, 215),
                  *[items.set_inventory(slot, item.wire()) for slot, item in sorted(w.inventory.items())])
        if not self.still:  # a still world shows no fading text either
            self.send(talk.message(21, "Welcome to the test world! Say \"hi\" to Sabrina for apples and bottles."))

    def full_map(self):
        p = self.world.player
        self.send(mapmsg.full_map(p.x, p.y, p.z, self.world.field_of(self.known)))

    # ------------------------------------------------------------ the loop

    current = None

    @classmethod
    def greet_current(cls, text):
        """Sabrina speaks to the player of the running game, if any."""
        game = cls.current
        if game is None:
            return
        npc = game.world.creatures[NPC_ID]
        game.statement += 1
        game.send(talk.talk(1, text, speaker=NPC_NAME, level=0, statement=game.statement,
                            pos=(npc.x, npc.y, npc.z)))
        game.say("SERVER STALK %r" % text)

    def play(self):
        Game.current = self
        self.start()
        if self.after_start is not None:
            self.send(self.after_start)
        walker = threading.Thread(target=self.walk_creatures, daemon=True)
        walker.start()
        try:
            while True:
                try:
                    message = self.read_message()
                except (ConnectionError, OSError, ValueError):
                    return
                try:
                    fields = client_messages.decode(message)
                except ValueError as failure:
                    self.say("FAIL client message: %s" % failure)
                    continue
                self.say("CLIENT %s %s" % (fields["type"], {k: v for k, v in fields.items() if k != "type"}))
                if not self.handle(fields):
                    return
        finally:
            self.running = False

    def handle(self, m):
        kind = m["type"]
        if kind == "CPING":
            self.send(u8(30))  # SPINGBACK
        elif kind == "CQUITGAME":
            with self.lock:
                self.running = False
            self.conn.close()
            return False
        elif kind in STEPS:
            self.step(*STEPS[kind])
        elif kind == "CGOPATH":
            for direction in m["Steps"]:
                if not self.step(*PATH_STEPS[direction]):
                    break
                time.sleep(0.15)
        elif kind in TURNS:
            self.turn(TURNS[kind])
        elif kind == "CTALK":
            self.talk(m)
        elif kind == "CGETCHANNELS":
            self.send(talk.channels(CHANNELS))
        elif kind == "CJOINCHANNEL":
            name = dict(CHANNELS).get(m["ChannelID"])
            if name is not None:
                self.send(talk.open_channel(m["ChannelID"], name, ["Tester"], []))
        elif kind == "CLOOKATPOINT":
            self.look(m)
        elif kind == "CUSEOBJECT":
            self.use(m)
        elif kind == "CCLOSECONTAINER":
            self.world.open_containers.pop(m["Container"], None)
            self.send(items.close_container(m["Container"]))
        elif kind == "CMOVEOBJECT":
            self.move_object(m)
        elif kind == "CBUYWARE":
            self.buy(m)
        elif kind == "CCLOSENPCTRADE":
            self.trading = False
        return True

    # ------------------------------------------------------------ walking

    def step(self, dx, dy):
        w = self.world
        p = w.player
        nx, ny, nz = p.x + dx, p.y + dy, p.z
        if not w.walkable(nx, ny, nz):
            self.send(talk.snap_back(p.direction), talk.message(21, "Sorry, not possible."))
            return False
        p.direction = facing(dx, dy)
        stairs = any(i.type == STAIRS for i in w.fields[(nx, ny, nz)])
        if stairs:
            # The stair leads one floor up from the ground and back down again.
            p.x, p.y, p.z = (nx, ny, 6) if nz == 7 else (nx, ny + 1, 7)
            self.full_map()
            return False
        old = w.stack_position(p)
        ox, oy, oz = p.x, p.y, p.z
        p.x, p.y = nx, ny
        messages = [mapmsg.move_creature(ox, oy, oz, old, nx, ny, nz)]
        # The rows that come into view, each read at the position it moves to.
        p.x, p.y = ox, oy
        if dy < 0:
            p.y -= 1
            messages.append(mapmsg.row(mapmsg.STOPROW, p.z, w.field_of(self.known)))
        elif dy > 0:
            p.y += 1
            messages.append(mapmsg.row(mapmsg.SBOTTOMROW, p.z, w.field_of(self.known)))
        if dx > 0:
            p.x += 1
            messages.append(mapmsg.row(mapmsg.SRIGHTROW, p.z, w.field_of(self.known)))
        elif dx < 0:
            p.x -= 1
            messages.append(mapmsg.row(mapmsg.SLEFTROW, p.z, w.field_of(self.known)))
        self.send(*messages)
        return True

    def turn(self, direction):
        p = self.world.player
        p.direction = direction
        self.send(mapmsg.change_creature(p.id, mapmsg.known_creature(p.id, direction)))

    def walk_creatures(self):
        w = self.world
        while self.running and not self.still:
            time.sleep(1.2)
            for c in list(w.creatures.values()):
                if c.home is None:
                    continue
                dx, dy = random.choice([(1, 0), (-1, 0), (0, 1), (0, -1)])
                nx, ny = c.x + dx, c.y + dy
                if abs(nx - c.home[0]) > 4 or abs(ny - c.home[1]) > 4 or not w.walkable(nx, ny, c.z):
                    continue
                self.move_creature(c, nx, ny)

    def move_creature(self, c, nx, ny):
        w = self.world
        with self.lock:
            seen_before = w.visible(c.x, c.y, c.z)
            old = w.stack_position(c)
            ox, oy = c.x, c.y
            c.direction = facing(nx - ox, ny - oy)
            c.x, c.y = nx, ny
            seen_after = w.visible(nx, ny, c.z)
            if seen_before and seen_after:
                message = mapmsg.move_creature(ox, oy, c.z, old, nx, ny, c.z)
            elif seen_before:
                message = mapmsg.delete_on_map(ox, oy, c.z, old)
            elif seen_after:
                message = mapmsg.create_on_map(nx, ny, c.z, c.description(c.id in self.known))
                self.known.add(c.id)
            else:
                return
            if self.running:
                self.conn.send(self.frame(message, self.xtea))

    # ------------------------------------------------------------ talk

    def talk(self, m):
        p = self.world.player
        self.statement += 1
        mode, text = m["Mode"], m["Text"]
        if mode in (1, 2, 3):
            self.send(talk.talk(mode, text, speaker=p.name, level=8, statement=self.statement,
                                pos=(p.x, p.y, p.z)))
        elif mode == 7:
            self.send(talk.talk(7, text, speaker=p.name, level=8, statement=self.statement,
                                channel=m["ChannelID"]))
        npc = self.world.creatures[NPC_ID]
        near = max(abs(npc.x - p.x), abs(npc.y - p.y)) <= 3 and npc.z == p.z
        if mode in (1, 12) and near and text.strip().lower() in ("hi", "hello"):
            self.statement += 1
            self.send(talk.talk(10, "Hello, %s! Have a look at my apples and bottles." % p.name,
                                speaker=NPC_NAME, level=0, statement=self.statement, pos=(npc.x, npc.y, npc.z)),
                      items.npc_offer(NPC_NAME, WARES), self.goods())
            self.trading = True
        elif mode in (1, 12) and near and text.strip().lower() == "bye":
            self.send(talk.talk(10, "Good bye, %s." % p.name, speaker=NPC_NAME, level=0,
                                statement=self.statement + 1, pos=(npc.x, npc.y, npc.z)),
                      u8(items.SCLOSENPCTRADE))
            self.trading = False

    # ------------------------------------------------------------ objects

    def item_at(self, x, y, z, type_):
        for item in self.world.fields.get((x, y, z), []):
            if item.type == type_:
                return item
        return None

    def look(self, m):
        x, y, z = m["X"], m["Y"], m["Z"]
        if x == CONTAINER_X:
            item = self.slot_item(y, z)
            text = "You see %s." % ("a " + item.name() if item else "nothing")
        else:
            creature = next(iter(self.world.creatures_at(x, y, z)), None)
            item = self.item_at(x, y, z, m["ObjectType"])
            if creature is not None and m["ObjectType"] == 99:
                text = "You see %s." % creature.name
            elif item is not None:
                text = "You see a %s." % item.name()
            else:
                text = "You see nothing special."
        self.send(talk.message(21, text))

    def slot_item(self, y, z):
        """The item at a container slot (y 0x40 + container) or a body position (y 1..11)."""
        if y >= 0x40:
            content = self.world.open_containers.get(y - 0x40)
            return content[z] if content is not None and z < len(content) else None
        return self.world.inventory.get(y)

    def use(self, m):
        x, y, z, cid = m["X"], m["Y"], m["Z"], m["ContainerID"]
        item = self.slot_item(y, z) if x == CONTAINER_X else self.item_at(x, y, z, m["ObjectType"])
        if item is None or item.content is None:
            self.send(talk.message(21, "You cannot use this object."))
            return
        name = "Depot" if (x, y, z) == (1015, 1015, 7) else item.name()
        self.world.open_containers[cid] = item.content
        self.send(items.container(cid, name, [i.wire() for i in item.content], icon=obj(item.type),
                                  slots=CONTAINERS[item.type]))

    def move_object(self, m):
        w = self.world
        fx, fy, fz, tx, ty, tz = m["FromX"], m["FromY"], m["FromZ"], m["ToX"], m["ToY"], m["ToZ"]
        # Take the object from where it is.
        if fx == CONTAINER_X and fy >= 0x40:
            content = w.open_containers.get(fy - 0x40)
            if content is None or fz >= len(content):
                return self.refuse()
            item = content.pop(fz)
            taken = items.container_update(items.SDELETEINCONTAINER, fy - 0x40, fz, items.no_object())
        elif fx == CONTAINER_X:
            item = w.inventory.pop(fy, None)
            if item is None:
                return self.refuse()
            taken = items.delete_inventory(fy)
        else:
            item = self.item_at(fx, fy, fz, m["ObjectType"])
            if item is None or item.type in GROUNDS or item.type in BELOW_CREATURES or item.type in UNPASSABLE:
                return self.refuse()
            position_ = next(i for i, t in enumerate(w.stack(fx, fy, fz)) if t is item)
            w.fields[(fx, fy, fz)].remove(item)
            taken = mapmsg.delete_on_map(fx, fy, fz, position_)
        # Put it where it goes.
        if tx == CONTAINER_X and ty >= 0x40:
            content = w.open_containers.get(ty - 0x40)
            if content is None:
                return self.put_back(m, item, taken)
            content.insert(0, item)
            put = items.container_update(items.SCREATEINCONTAINER, ty - 0x40, 0, item.wire())
        elif tx == CONTAINER_X:
            if ty in w.inventory:
                return self.put_back(m, item, taken)
            w.inventory[ty] = item
            put = items.set_inventory(ty, item.wire())
        else:
            if not w.fields.get((tx, ty, tz)):
                return self.put_back(m, item, taken)
            w.fields[(tx, ty, tz)].append(item)
            put = mapmsg.create_on_map(tx, ty, tz, item.wire())
        self.send(taken, put)

    def put_back(self, m, item, taken):
        """The destination refused the object: it stays where it was."""
        w = self.world
        fx, fy, fz = m["FromX"], m["FromY"], m["FromZ"]
        if fx == CONTAINER_X and fy >= 0x40:
            w.open_containers[fy - 0x40].insert(fz, item)
        elif fx == CONTAINER_X:
            w.inventory[fy] = item
        else:
            w.fields[(fx, fy, fz)].append(item)
        self.refuse()

    def refuse(self):
        self.send(talk.message(21, "Sorry, not possible."))

    # ------------------------------------------------------------ NPC trade

    def money(self):
        backpack = self.world.inventory.get(BACKPACK_SLOT)
        return sum(i.count for i in backpack.content if i.type == GOLD_COIN) if backpack else 0

    def goods(self):
        backpack = self.world.inventory.get(BACKPACK_SLOT)
        counts = {}
        for item in backpack.content if backpack else []:
            counts[item.type] = counts.get(item.type, 0) + item.count
        return items.player_goods(self.money(), sorted((t, min(c, 255)) for t, c in counts.items()))

    def buy(self, m):
        ware = next((w for w in WARES if w[0] == m["ObjectType"]), None)
        backpack = self.world.inventory.get(BACKPACK_SLOT)
        amount = max(1, m["Amount"])
        if not self.trading or ware is None or backpack is None or self.money() < ware[4] * amount:
            return self.refuse()
        price = ware[4] * amount
        messages = []
        for item in backpack.content:
            if item.type == GOLD_COIN and price > 0:
                paid = min(price, item.count)
                item.count -= paid
                price -= paid
        backpack.content[:] = [i for i in backpack.content if i.type != GOLD_COIN or i.count > 0]
        backpack.content.insert(0, Item(ware[0], amount if ware[0] in CUMULATIVE else 1))
        for cid, content in self.world.open_containers.items():
            if content is backpack.content:
                messages.append(items.container(cid, "backpack", [i.wire() for i in content],
                                                icon=obj(BACKPACK)))
        messages.append(self.goods())
        messages.append(talk.message(21, "You bought %d %s for %d gold." % (amount, ware[2], ware[4] * amount)))
        self.send(*messages)
