"""The small world of the run command's game server: some 64 x 64 fields on two
floors with walls, a house with a stair, a lake, crates with objects, a depot,
two creatures that walk about, an NPC who answers "hi" and sells two wares,
and two public chat channels. It answers what a player does: walking and
turning, the stair, talking and channel talk, looking, opening and closing
containers, moving objects (or part of a stack) between the map, containers
and the inventory, NPC trade, the outfit, the VIP list, the quest log and
logout. Several players share the world and see each other walk and talk;
what they do with each other (private messages and channels, parties, trade
requests) is answered by social.py.
Nothing is written anywhere: the world lives as long as the server, and each
login starts at the start field with a fresh backpack.

Every client message is decoded by client_messages.decode, so a message the
client gets wrong ends the game with a FAIL line; every message the server
acts on is printed as "CLIENT <name> <fields>" for the end-to-end tests.
"""

import queue
import random
import socket
import threading
import time

import client_messages
import server_messages_items as items
import server_messages_map as mapmsg
import server_messages_talk as talk
import social
from wire import obj, position, string, u8, u16, u32

# Item types of the generated object-type file.
GRASS, STONE_FLOOR, WATER = 100, 101, 102
WALL_NS, WALL_EW, STAIRS = 106, 107, 112
TABLE, CRATE, BACKPACK, GOLD_COIN, BOTTLE = 113, 114, 115, 116, 118
TORCH, SWORD, SHIELD, APPLE, STATUE = 121, 127, 128, 137, 143
HUMAN, WOLF, KNIGHT, SCHOLAR = 1, 2, 7, 10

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
# The outfits a player may wear (type, name, add-ons) and the mounts (none
# earned yet).
OUTFITS = [(HUMAN, "Citizen", 0), (KNIGHT, "Knight", 3), (SCHOLAR, "Scholar", 1)]
MOUNTS = []
# The quest log: (id, name, completed) and the missions of each quest.
QUESTS = [(1, "The Lost Apples", 0), (2, "A Walk by the Lake", 1)]
MISSIONS = {1: [("Ask Sabrina", "Sabrina misses three apples from her crate."),
                ("Bring them back", "Find the apples and bring them to Sabrina.")],
            2: []}
# VIP states.
OFFLINE, ONLINE = 0, 1
# The game login's refusal: the client shows its text in a box and leaves the
# game. It ends a session that another login of its character took over.
SLOGINERROR = 20
TAKEN_OVER = "Your character logged in again on another client, which plays it now."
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
# Party requests about another player: message -> the answering method.
PARTY_REQUESTS = {"CINVITETOPARTY": "invite_to_party", "CJOINPARTY": "join_party",
                  "CREVOKEINVITATION": "revoke_invitation", "CPASSLEADERSHIP": "pass_leadership"}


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
        self.colours = (78, 69, 58, 76, 0)  # head, body, legs, feet, add-ons
        self.mount = 0
        self.direction = 2
        self.home = home

    def description(self, known, party=0):
        if known:
            return mapmsg.known_creature(self.id, self.direction)
        return mapmsg.new_creature(self.id, self.name, outfit=self.outfit, direction=self.direction,
                                   colours=self.colours, mount=self.mount, creature_type=self.kind, party=party)


class World:
    """The map, its creatures and the players in it, shared by every game
    session of the server; lock guards all of it."""

    def __init__(self, characters, still=False, light=(250, 215)):
        self.lock = threading.RLock()
        # Brightness and colour of the daylight.
        self.light = light
        # The creature ids of the account's characters by name.
        self.characters = dict(characters)
        self.fields = {}
        self.creatures = {}
        self.sessions = []
        # The private chat channels by id, and the parties.
        self.private_channels = {}
        self.parties = []
        # A still world keeps its creatures in place and shows no timed text.
        self.still = still
        self.walker = None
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

    def stack_position(self, thing, x, y, z):
        return next(i for i, t in enumerate(self.stack(x, y, z)) if t is thing)

    def walkable(self, x, y, z):
        things = self.fields.get((x, y, z))
        if not things or any(i.type in UNPASSABLE for i in things):
            return False
        return not self.creatures_at(x, y, z)

    def free_field_near(self, x, y, z):
        """The start field, or the nearest field around it that a player may stand on."""
        for r in range(0, SIZE):
            ring = [(dx, dy) for dy in range(-r, r + 1) for dx in range(-r, r + 1) if max(abs(dx), abs(dy)) == r]
            ring.sort(key=lambda d: (abs(d[0]) + abs(d[1]), d[0], d[1]))
            for dx, dy in ring:
                if self.walkable(x + dx, y + dy, z):
                    return x + dx, y + dy, z
        return None

    def session_of(self, creature_id):
        return next((s for s in self.sessions if s.player.id == creature_id), None)

    # ------------------------------------------------------------ telling the players

    def to_viewers(self, x, y, z, message, but=None):
        """A message about a field to every player who sees it."""
        for session in self.sessions:
            if session is not but and session.visible(x, y, z):
                session.send(message)

    def creature_moved(self, c, origin, old, but=None):
        """Every player but the mover learns of a creature's move from origin
        (where it had the stack position old) to where it stands now."""
        for session in self.sessions:
            if session is not but:
                session.see_move(c, origin, old)

    # ------------------------------------------------------------ creatures about

    def start_walking(self):
        if self.walker is None and not self.still:
            self.walker = threading.Thread(target=self.walk_creatures, daemon=True)
            self.walker.start()

    def walk_creatures(self):
        while True:
            time.sleep(1.2)
            with self.lock:
                for c in list(self.creatures.values()):
                    if c.home is None:
                        continue
                    dx, dy = random.choice([(1, 0), (-1, 0), (0, 1), (0, -1)])
                    nx, ny = c.x + dx, c.y + dy
                    if abs(nx - c.home[0]) > 4 or abs(ny - c.home[1]) > 4 or not self.walkable(nx, ny, c.z):
                        continue
                    origin = (c.x, c.y, c.z)
                    old = self.stack_position(c, *origin)
                    c.direction = facing(dx, dy)
                    c.x, c.y = nx, ny
                    self.creature_moved(c, origin, old)


class Game(social.Social):
    """One logged-in player in the shared world: the player's creature,
    inventory, open containers, VIP list and what the client knows."""

    # The session that entered last (the one SIGUSR1 greets).
    current = None

    def __init__(self, conn, xtea, frame, read_message, say, world, player_id, name):
        self.conn, self.xtea, self.frame, self.read_message, self.say = conn, xtea, frame, read_message, say
        self.world = world
        self.player = Creature(player_id, name, *START, HUMAN, 0)
        self.inventory = {BACKPACK_SLOT: Item(BACKPACK, content=[Item(GOLD_COIN, 100)])}
        self.open_containers = {}
        self.known = set()
        self.vips = {}
        self.channels = set()
        # The party flag the client was last told for each player.
        self.party_flags = {}
        self.running = True
        self.entered = False
        self.trading = False
        self.statement = 0x2000 + (player_id & 0xFF) * 0x100000
        self.after_start = None
        # The message that ends the session, sent once the others are out.
        self.farewell = None
        # Packets go out in order through their own thread, so that a client
        # that reads slowly holds up no one else.
        self.outbox = queue.Queue()

    def send(self, *messages, sent=None):
        """Queues the messages as one packet; SENT, when given, is printed
        once the packet has gone to the client."""
        if self.running:
            self.outbox.put((b"".join(messages), sent))

    def write_out(self):
        while True:
            item = self.outbox.get()
            if item is None:
                if self.farewell is not None:
                    try:
                        self.conn.send(self.frame(self.farewell, self.xtea))
                    except OSError:
                        pass
                    self.conn.close()
                return
            data, sent = item
            if not self.running:
                continue
            try:
                self.conn.send(self.frame(data, self.xtea))
            except OSError:
                self.running = False
                continue
            if sent:
                self.say(sent)

    # ------------------------------------------------------------ what the player sees

    def visible(self, x, y, z):
        p = self.player
        if p.z <= 7 and z > 7:
            return False
        d = p.z - z
        return p.x - 8 + d <= x <= p.x + 9 + d and p.y - 6 + d <= y <= p.y + 7 + d

    def thing(self, thing):
        if isinstance(thing, Creature):
            known = thing.id in self.known
            self.known.add(thing.id)
            other = self.world.session_of(thing.id)
            party = social.party_flag(self, other, self.world.parties) if other else social.NO_PARTY
            self.party_flags[thing.id] = party
            return thing.description(known, party)
        return thing.wire()

    def field_of(self):
        p = self.player
        w = self.world

        def describe(rx, ry, rz):
            z = 7 - rz
            d = p.z - z
            x, y = p.x - 8 + rx + d, p.y - 6 + ry + d
            return [self.thing(t) for t in w.stack(x, y, z)[:10]]
        return describe

    def see_move(self, c, origin, old):
        """The client learns that a creature moved from origin to where it stands."""
        ox, oy, oz = origin
        seen_before = self.visible(ox, oy, oz)
        seen_after = self.visible(c.x, c.y, c.z)
        if seen_before and seen_after:
            self.send(mapmsg.move_creature(ox, oy, oz, old, c.x, c.y, c.z))
        elif seen_before:
            self.send(mapmsg.delete_on_map(ox, oy, oz, old))
        elif seen_after:
            self.send(mapmsg.create_on_map(c.x, c.y, c.z, self.thing(c)))

    # ------------------------------------------------------------ entering and leaving

    def enter(self):
        w = self.world
        with w.lock:
            # A character logged in again leaves its older session behind:
            # its player is told why the game ended.
            older = w.session_of(self.player.id)
            if older is not None:
                self.say("KICKED older session of %s" % self.player.name)
                older.farewell = u8(SLOGINERROR) + string(TAKEN_OVER)
                older.leave()
            p = self.player
            p.x, p.y, p.z = w.free_field_near(*START)
            w.creatures[p.id] = p
            w.sessions.append(self)
            self.entered = True
            Game.current = self
            self.send(mapmsg.full_map(p.x, p.y, p.z, self.field_of()),
                      items.player_data_basic(1, 0, 1),
                      items.player_data_current(),
                      items.player_skills(items.SKILLS),
                      items.ambiente(*w.light),
                      *[items.set_inventory(slot, item.wire()) for slot, item in sorted(self.inventory.items())])
            if not w.still:  # a still world shows no fading text either
                self.send(talk.message(21, "Welcome to the test world! Say \"hi\" to Sabrina for apples and bottles."))
            for other in w.sessions:
                if other is not self and other.visible(p.x, p.y, p.z):
                    other.send(mapmsg.create_on_map(p.x, p.y, p.z, other.thing(p)))
                if p.id in other.vips:
                    other.send(talk.buddy_status(p.id, ONLINE))
            self.say("ENTERED %s at %d %d %d" % (p.name, p.x, p.y, p.z))
            w.start_walking()

    def leave(self):
        """The player's creature leaves the world (once)."""
        w = self.world
        with w.lock:
            self.running = False
            self.outbox.put(None)
            if not self.entered:
                return
            self.entered = False
            self.leave_others()
            p = self.player
            position_ = w.stack_position(p, p.x, p.y, p.z)
            del w.creatures[p.id]
            w.sessions.remove(self)
            for other in w.sessions:
                if other.visible(p.x, p.y, p.z):
                    other.send(mapmsg.delete_on_map(p.x, p.y, p.z, position_))
                if p.id in other.vips:
                    other.send(talk.buddy_status(p.id, OFFLINE))
            if Game.current is self:
                Game.current = None
            self.say("LEFT %s" % p.name)

    def full_map(self):
        p = self.player
        self.send(mapmsg.full_map(p.x, p.y, p.z, self.field_of()))

    # ------------------------------------------------------------ the loop

    @classmethod
    def greet_current(cls, text):
        """Sabrina speaks to the player of the running game, if any."""
        game = cls.current
        if game is None:
            return
        with game.world.lock:
            npc = game.world.creatures[NPC_ID]
            game.statement += 1
            game.send(talk.talk(1, text, speaker=NPC_NAME, level=0, statement=game.statement,
                                pos=(npc.x, npc.y, npc.z)))
        game.say("SERVER STALK %r" % text)

    @classmethod
    def silence_current(cls):
        """The running game, if any, stops sending anything (not even answers
        to pings) but keeps the connection."""
        game = cls.current
        if game is None:
            return
        with game.world.lock:
            game.running = False
        game.say("SILENT")

    @classmethod
    def drop_current(cls):
        """The running game's connection, if any, ends at once as a broken
        line would: the client reads its end."""
        game = cls.current
        if game is None:
            return
        game.say("DROPPED")
        try:
            game.conn.sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

    def play(self):
        writer = threading.Thread(target=self.write_out, daemon=True)
        writer.start()
        try:
            self.enter()
            if self.after_start is not None:
                self.send(self.after_start)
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
                with self.world.lock:
                    if not self.entered:
                        return
                    if not self.handle(fields):
                        return
        finally:
            self.leave()

    def handle(self, m):
        kind = m["type"]
        if kind == "CPING":
            self.send(u8(30))  # SPINGBACK
        elif kind == "CQUITGAME":
            self.leave()
            self.conn.close()
            return False
        elif kind in STEPS:
            self.step(*STEPS[kind])
        elif kind == "CGOPATH":
            self.walk_path(m["Steps"])
        elif kind in TURNS:
            self.turn(TURNS[kind])
        elif kind == "CTALK":
            self.talk(m)
        elif kind == "CGETCHANNELS":
            self.send(talk.channels(self.channel_list(CHANNELS)))
        elif kind == "CJOINCHANNEL":
            name = dict(CHANNELS).get(m["ChannelID"])
            if name is None:
                self.join_private_channel(m["ChannelID"])
            else:
                self.channels.add(m["ChannelID"])
                self.send(talk.open_channel(m["ChannelID"], name, [s.player.name for s in self.world.sessions], []))
        elif kind == "CLEAVECHANNEL":
            self.channels.discard(m["ChannelID"])
            self.leave_private_channel(m["ChannelID"])
        elif kind == "CPRIVATECHANNEL":
            self.open_private_conversation(m["Name"])
        elif kind == "COPENOWNCHANNEL":
            self.open_own_channel()
        elif kind == "CINVITETOCHANNEL":
            self.invite_to_channel(m["Name"])
        elif kind == "CEXCLUDEFROMCHANNEL":
            self.exclude_from_channel(m["Name"])
        elif kind in PARTY_REQUESTS:
            getattr(self, PARTY_REQUESTS[kind])(m["CharacterID"])
        elif kind == "CLEAVEPARTY":
            self.leave_party()
        elif kind == "CSHAREEXPERIENCE":
            self.info(social.NO_SHARING)
        elif kind == "CTRADEOBJECT":
            self.refuse_trade(m["CreatureID"])
        elif kind == "CLOOKATPOINT":
            self.look(m)
        elif kind == "CUSEOBJECT":
            self.use(m)
        elif kind == "CCLOSECONTAINER":
            self.open_containers.pop(m["Container"], None)
            self.send(items.close_container(m["Container"]))
        elif kind == "CMOVEOBJECT":
            self.move_object(m)
        elif kind == "CBUYWARE":
            self.buy(m)
        elif kind == "CCLOSENPCTRADE":
            self.trading = False
        elif kind == "CGETOUTFIT":
            self.offer_outfits()
        elif kind == "CSETOUTFIT":
            self.set_outfit(m)
        elif kind == "CADDBUDDY":
            self.add_vip(m["Name"])
        elif kind == "CREMOVEBUDDY":
            self.vips.pop(m["CharacterID"], None)
        elif kind == "CGETQUESTLOG":
            self.send(talk.quest_log(QUESTS))
        elif kind == "CGETQUESTLINE":
            self.send(talk.quest_line(m["QuestID"], MISSIONS.get(m["QuestID"], [])))
        return True

    # ------------------------------------------------------------ walking

    def walk_path(self, directions):
        """Each step of a path a moment after the last, as the player walks;
        the world goes on meanwhile."""
        for direction in directions:
            if not self.step(*PATH_STEPS[direction]):
                break
            self.world.lock.release()
            try:
                time.sleep(0.15)
            finally:
                self.world.lock.acquire()
            if not self.entered:
                break

    def step(self, dx, dy):
        w = self.world
        p = self.player
        nx, ny, nz = p.x + dx, p.y + dy, p.z
        if not w.walkable(nx, ny, nz):
            self.send(talk.snap_back(p.direction), talk.message(21, "Sorry, not possible."))
            return False
        origin = (p.x, p.y, p.z)
        old = w.stack_position(p, *origin)
        p.direction = facing(dx, dy)
        stairs = any(i.type == STAIRS for i in w.fields[(nx, ny, nz)])
        if stairs:
            # The stair leads one floor up from the ground and back down again.
            p.x, p.y, p.z = (nx, ny, 6) if nz == 7 else (nx, ny + 1, 7)
            self.full_map()
            w.creature_moved(p, origin, old, but=self)
            return False
        ox, oy, oz = origin
        messages = [mapmsg.move_creature(ox, oy, oz, old, nx, ny, nz)]
        # The rows that come into view, each read at the position it moves to.
        if dy < 0:
            p.y -= 1
            messages.append(mapmsg.row(mapmsg.STOPROW, p.z, self.field_of()))
        elif dy > 0:
            p.y += 1
            messages.append(mapmsg.row(mapmsg.SBOTTOMROW, p.z, self.field_of()))
        if dx > 0:
            p.x += 1
            messages.append(mapmsg.row(mapmsg.SRIGHTROW, p.z, self.field_of()))
        elif dx < 0:
            p.x -= 1
            messages.append(mapmsg.row(mapmsg.SLEFTROW, p.z, self.field_of()))
        # The end-to-end tests wait for the step to reach the client before
        # the next key: one pressed while a step is unanswered stops the walk.
        self.send(*messages, sent="STEP SENT")
        w.creature_moved(p, origin, old, but=self)
        return True

    def turn(self, direction):
        p = self.player
        p.direction = direction
        for session in self.world.sessions:
            if session.visible(p.x, p.y, p.z):
                session.send(mapmsg.change_creature(p.id, session.thing(p)))

    # ------------------------------------------------------------ talk

    def next_statement(self):
        self.statement += 1
        return self.statement

    def talk(self, m):
        p = self.player
        w = self.world
        mode, text = m["Mode"], m["Text"]
        statement = self.next_statement()
        if mode == social.PRIVATE_TO:
            self.private_message(m["Addressee"], text, statement)
        elif mode in (1, 2, 3):
            w.to_viewers(p.x, p.y, p.z, talk.talk(mode, text, speaker=p.name, level=8, statement=statement,
                                                   pos=(p.x, p.y, p.z)))
        elif mode == 7 and self.may_talk_in(m["ChannelID"]):
            for session in w.sessions:
                if session is self or m["ChannelID"] in session.channels:
                    session.send(talk.talk(7, text, speaker=p.name, level=8, statement=statement,
                                           channel=m["ChannelID"]))
        npc = w.creatures[NPC_ID]
        near = max(abs(npc.x - p.x), abs(npc.y - p.y)) <= 3 and npc.z == p.z
        if mode in (1, 12) and near and text.strip().lower() in ("hi", "hello"):
            self.send(talk.talk(10, "Hello, %s! Have a look at my apples and bottles." % p.name,
                                speaker=NPC_NAME, level=0, statement=self.next_statement(),
                                pos=(npc.x, npc.y, npc.z)),
                      items.npc_offer(NPC_NAME, WARES), self.goods())
            self.trading = True
        elif mode in (1, 12) and near and text.strip().lower() == "bye":
            self.send(talk.talk(10, "Good bye, %s." % p.name, speaker=NPC_NAME, level=0,
                                statement=self.next_statement(), pos=(npc.x, npc.y, npc.z)),
                      u8(items.SCLOSENPCTRADE))
            self.trading = False

    # ------------------------------------------------------------ outfit and VIP list

    def offer_outfits(self):
        p = self.player
        head, body, legs, feet, addons = p.colours
        self.send(talk.outfit((p.outfit, head, body, legs, feet, addons, p.mount), OUTFITS, MOUNTS))

    def set_outfit(self, m):
        p = self.player
        offered = {t: a for t, _, a in OUTFITS}
        if m["PlayerOutfitType"] not in offered or m["MountType"] not in [0] + [t for t, _ in MOUNTS]:
            return self.refuse()
        p.outfit = m["PlayerOutfitType"]
        p.colours = (m["Head"], m["Primary"], m["Secondary"], m["Detail"], m["Addons"] & offered[p.outfit])
        p.mount = m["MountType"]
        self.world.to_viewers(p.x, p.y, p.z, items.creature_outfit(p.id, p.outfit, p.colours, mount=p.mount))
        self.say("SERVER outfit of %s is %d" % (p.name, p.outfit))

    def add_vip(self, name):
        known = [(n, i) for n, i in self.world.characters.items() if n.lower() == name.strip().lower()]
        if not known:
            return self.send(talk.message(21, "A player with this name does not exist."))
        name, character_id = known[0]
        self.vips[character_id] = name
        online = self.world.session_of(character_id) is not None
        self.send(talk.buddy_data(character_id, name, state=ONLINE if online else OFFLINE))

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
            content = self.open_containers.get(y - 0x40)
            return content[z] if content is not None and z < len(content) else None
        return self.inventory.get(y)

    def use(self, m):
        x, y, z, cid = m["X"], m["Y"], m["Z"], m["ContainerID"]
        item = self.slot_item(y, z) if x == CONTAINER_X else self.item_at(x, y, z, m["ObjectType"])
        if item is None or item.content is None:
            self.send(talk.message(21, "You cannot use this object."))
            return
        name = "Depot" if (x, y, z) == (1015, 1015, 7) else item.name()
        self.open_containers[cid] = item.content
        self.send(items.container(cid, name, [i.wire() for i in item.content], icon=obj(item.type),
                                  slots=CONTAINERS[item.type]))

    def movable_at(self, x, y, z, type_):
        """The object the player may take from a place, or None."""
        if x == CONTAINER_X:
            return self.slot_item(y, z)
        item = self.item_at(x, y, z, type_)
        if item is None or item.type in GROUNDS or item.type in BELOW_CREATURES or item.type in UNPASSABLE:
            return None
        return item

    def move_object(self, m):
        w = self.world
        fx, fy, fz, tx, ty, tz = m["FromX"], m["FromY"], m["FromZ"], m["ToX"], m["ToY"], m["ToZ"]
        item = self.movable_at(fx, fy, fz, m["ObjectType"])
        if item is None:
            return self.refuse()
        # Where it goes must take it.
        if tx == CONTAINER_X and ty >= 0x40:
            if ty - 0x40 not in self.open_containers:
                return self.refuse()
        elif tx == CONTAINER_X:
            if ty in self.inventory:
                return self.refuse()
        elif not w.fields.get((tx, ty, tz)):
            return self.refuse()
        # The amount the player chose of a stack moves; the rest stays.
        count = m["Count"]
        if item.type in CUMULATIVE and 0 < count < item.count:
            item.count -= count
            self.changed_at(fx, fy, fz, item)
            moved = Item(item.type, count)
        else:
            self.taken_from(fx, fy, fz, item)
            moved = item
        self.put_at(tx, ty, tz, moved)

    def changed_at(self, x, y, z, item):
        if x == CONTAINER_X and y >= 0x40:
            self.send(items.container_update(items.SCHANGEINCONTAINER, y - 0x40, z, item.wire()))
        elif x == CONTAINER_X:
            self.send(items.set_inventory(y, item.wire()))
        else:
            self.world.to_viewers(x, y, z, mapmsg.change_on_map(x, y, z, self.world.stack_position(item, x, y, z),
                                                                 item.wire()))

    def taken_from(self, x, y, z, item):
        if x == CONTAINER_X and y >= 0x40:
            self.open_containers[y - 0x40].pop(z)
            self.send(items.container_update(items.SDELETEINCONTAINER, y - 0x40, z, items.no_object()))
        elif x == CONTAINER_X:
            del self.inventory[y]
            self.send(items.delete_inventory(y))
        else:
            position_ = self.world.stack_position(item, x, y, z)
            self.world.fields[(x, y, z)].remove(item)
            self.world.to_viewers(x, y, z, mapmsg.delete_on_map(x, y, z, position_))

    def put_at(self, x, y, z, item):
        if x == CONTAINER_X and y >= 0x40:
            self.open_containers[y - 0x40].insert(0, item)
            self.send(items.container_update(items.SCREATEINCONTAINER, y - 0x40, 0, item.wire()))
        elif x == CONTAINER_X:
            self.inventory[y] = item
            self.send(items.set_inventory(y, item.wire()))
        else:
            self.world.fields[(x, y, z)].append(item)
            self.world.to_viewers(x, y, z, mapmsg.create_on_map(x, y, z, item.wire()))

    def refuse(self):
        self.send(talk.message(21, "Sorry, not possible."))

    # ------------------------------------------------------------ NPC trade

    def money(self):
        backpack = self.inventory.get(BACKPACK_SLOT)
        return sum(i.count for i in backpack.content if i.type == GOLD_COIN) if backpack else 0

    def goods(self):
        backpack = self.inventory.get(BACKPACK_SLOT)
        counts = {}
        for item in backpack.content if backpack else []:
            counts[item.type] = counts.get(item.type, 0) + item.count
        return items.player_goods(self.money(), sorted((t, min(c, 255)) for t, c in counts.items()))

    def buy(self, m):
        ware = next((w for w in WARES if w[0] == m["ObjectType"]), None)
        backpack = self.inventory.get(BACKPACK_SLOT)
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
        for cid, content in self.open_containers.items():
            if content is backpack.content:
                messages.append(items.container(cid, "backpack", [i.wire() for i in content],
                                                icon=obj(BACKPACK)))
        messages.append(self.goods())
        messages.append(talk.message(21, "You bought %d %s for %d gold." % (amount, ware[2], ware[4] * amount)))
        self.send(*messages)
