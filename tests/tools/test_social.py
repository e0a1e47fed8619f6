#!/usr/bin/env python3
"""The local world's answers to what players do with each other: private
messages, private conversations and chat channels, parties and trade
requests, and a second login of a character. Two or three players log in to one still world without a network;
each test reads the packets every player's session would send."""

import os
import queue
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "testserver"))
import server_messages_items as items  # noqa: E402
import server_messages_talk as talk  # noqa: E402
import social  # noqa: E402
import world  # noqa: E402

CHARACTERS = {"Tester": 0x10000001, "Tester Two": 0x10000002, "Lost World": 0x10000003, "Third": 0x10000004}


def info(text):
    return talk.message(social.INFO, text)


class Players(unittest.TestCase):
    """Tester and Tester Two in the world; "Lost World" is a character that
    is not logged in."""

    def setUp(self):
        self.world = world.World(CHARACTERS, still=True)
        self.log = []
        self.tester = self.enter("Tester")
        self.two = self.enter("Tester Two")

    def enter(self, name):
        game = world.Game(None, None, None, None, self.log.append, self.world, CHARACTERS[name], name)
        game.enter()
        # What the others see of the newcomer is no answer to anything.
        for session in self.world.sessions:
            self.sent(session)
        return game

    def sent(self, game):
        """The packets a session sent since the last look, each as bytes."""
        packets = []
        while True:
            try:
                packets.append(game.outbox.get_nowait()[0])
            except queue.Empty:
                return packets

    def request(self, game, kind, **fields):
        with self.world.lock:
            self.assertTrue(game.handle(dict(type=kind, **fields)))

    def private(self, game, addressee, text):
        self.request(game, "CTALK", Mode=social.PRIVATE_TO, Addressee=addressee, Text=text)

    def party_flag(self, viewer, target):
        return items.creature_party(target.player.id, viewer.party_flags[target.player.id])


class PrivateMessages(Players):
    def test_a_message_reaches_the_player_named_or_the_sender_hears_why_not(self):
        cases = [
            # addressee as typed, whether Tester gets it, the sender's answer
            ("Tester", True, []),
            ("tester ", True, []),
            ("Lost World", False, [info(social.NOT_ONLINE)]),
            ("Nobody", False, [info(social.NO_SUCH_PLAYER)]),
        ]
        for addressee, arrives, answer in cases:
            with self.subTest(addressee=addressee):
                self.private(self.two, addressee, "hello from two")
                delivered = [talk.talk(social.PRIVATE_FROM, "hello from two", speaker="Tester Two",
                                       level=social.PLAYER_LEVEL, statement=self.two.statement)]
                self.assertEqual(self.sent(self.tester), delivered if arrives else [])
                self.assertEqual(self.sent(self.two), answer)

    def test_a_conversation_opens_with_a_character_of_the_world(self):
        cases = [
            ("tester two", talk.private_channel("Tester Two")),
            ("Lost World", talk.private_channel("Lost World")),
            ("Nobody", info(social.NO_SUCH_PLAYER)),
            ("TESTER", info("You cannot set up a private message channel with yourself.")),
        ]
        for name, answer in cases:
            with self.subTest(name=name):
                self.request(self.tester, "CPRIVATECHANNEL", Name=name)
                self.assertEqual(self.sent(self.tester), [answer])
                self.assertEqual(self.sent(self.two), [])


class PrivateChannels(Players):
    def open_and_invite(self):
        self.request(self.tester, "COPENOWNCHANNEL")
        self.request(self.tester, "CINVITETOCHANNEL", Name="tester two")
        self.sent(self.tester)
        self.sent(self.two)

    def test_the_owner_opens_the_channel_once_and_invites_a_player(self):
        own = talk.open_channel(10, "Tester's Channel", ["Tester"], [], own=True)
        for _ in range(2):
            self.request(self.tester, "COPENOWNCHANNEL")
            self.assertEqual(self.sent(self.tester), [own])
        self.request(self.tester, "CINVITETOCHANNEL", Name="tester two")
        self.assertEqual(self.sent(self.tester), [info("Tester Two has been invited.")])
        self.assertEqual(self.sent(self.two), [talk.message(social.CHANNEL_NOTICE,
                                                            "Tester invites you to his private chat channel.",
                                                            channel=10)])
        self.request(self.two, "CGETCHANNELS")
        self.assertEqual(self.sent(self.two), [talk.channels(world.CHANNELS + [(10, "Tester's Channel"),
                                                                               (0xFFFF, "Private Chat Channel")])])

    def test_the_invited_player_joins_and_talks_until_excluded(self):
        self.open_and_invite()
        self.request(self.two, "CJOINCHANNEL", ChannelID=10)
        self.assertEqual(self.sent(self.two), [talk.open_channel(10, "Tester's Channel", ["Tester", "Tester Two"], [])])
        self.assertEqual(self.sent(self.tester), [talk.channel_event(10, "Tester Two", social.ENTERED)])
        self.request(self.two, "CTALK", Mode=7, ChannelID=10, Text="hi all")
        said = talk.talk(7, "hi all", speaker="Tester Two", level=8, statement=self.two.statement, channel=10)
        self.assertEqual(self.sent(self.tester), [said])
        self.assertEqual(self.sent(self.two), [said])
        self.request(self.tester, "CEXCLUDEFROMCHANNEL", Name="Tester Two")
        self.assertEqual(self.sent(self.two), [
            talk.message(social.CHANNEL_NOTICE, "You have been excluded from Tester's channel.", channel=10),
            talk.close_channel(10)])
        self.assertEqual(self.sent(self.tester), [talk.channel_event(10, "Tester Two", social.LEFT),
                                                  info("Tester Two has been excluded.")])
        self.request(self.two, "CJOINCHANNEL", ChannelID=10)
        self.assertEqual(self.sent(self.two), [info("You are not invited to this channel.")])

    def test_the_channel_closes_for_everyone_when_its_owner_leaves_or_logs_out(self):
        for owner_goes in ("CLEAVECHANNEL", "logout"):
            with self.subTest(owner_goes=owner_goes):
                self.setUp()
                self.open_and_invite()
                self.request(self.two, "CJOINCHANNEL", ChannelID=10)
                self.sent(self.two)
                if owner_goes == "logout":
                    self.tester.leave()
                else:
                    self.request(self.tester, "CLEAVECHANNEL", ChannelID=10)
                # (Tester's creature leaves Tester Two's map too when it logs out.)
                self.assertEqual(self.sent(self.two)[0], talk.close_channel(10))
                self.assertEqual(self.world.private_channels, {})
                self.assertNotIn(10, self.two.channels)

    def test_only_participants_talk_in_a_private_channel(self):
        third = self.enter("Third")
        self.open_and_invite()
        self.request(self.two, "CJOINCHANNEL", ChannelID=10)
        self.sent(self.two)
        self.sent(self.tester)
        self.request(third, "CTALK", Mode=7, ChannelID=10, Text="let me in")
        self.assertEqual(self.sent(third), [info(social.NOT_POSSIBLE)])
        self.assertEqual(self.sent(self.tester) + self.sent(self.two), [])

    def test_refused_channel_requests_are_told(self):
        cases = [
            ("CINVITETOCHANNEL", {"Name": "Tester Two"}, False, "You have no private chat channel."),
            ("CEXCLUDEFROMCHANNEL", {"Name": "Tester Two"}, False, "You have no private chat channel."),
            ("CINVITETOCHANNEL", {"Name": "Nobody"}, True, social.NO_SUCH_PLAYER),
            ("CINVITETOCHANNEL", {"Name": "Tester"}, True, "Tester is already invited."),
            ("CEXCLUDEFROMCHANNEL", {"Name": "Lost World"}, True, "Lost World is not invited."),
            ("CJOINCHANNEL", {"ChannelID": 11}, True, "This channel does not exist."),
        ]
        for kind, fields, owns, answer in cases:
            with self.subTest(kind=kind, fields=fields, owns=owns):
                self.setUp()
                if owns:
                    self.request(self.tester, "COPENOWNCHANNEL")
                    self.sent(self.tester)
                self.request(self.tester, kind, **fields)
                self.assertEqual(self.sent(self.tester), [info(answer)])
                self.assertEqual(self.sent(self.two), [])


class Parties(Players):
    def flags(self):
        """Each player's party flag as Tester and as Tester Two see it."""
        return [[viewer.party_flags.get(target.player.id, 0) for target in (self.tester, self.two)]
                for viewer in (self.tester, self.two)]

    def test_an_invitation_is_shown_joined_and_left(self):
        self.request(self.tester, "CINVITETOPARTY", CharacterID=self.two.player.id)
        self.assertEqual(self.flags(), [[social.LEADER, social.INVITED], [social.INVITING_LEADER, social.NO_PARTY]])
        self.assertIn(info("Tester Two has been invited."), self.sent(self.tester))
        self.assertEqual(self.sent(self.two), [info("Tester invites you to his party."),
                                               self.party_flag(self.two, self.tester)])
        self.request(self.two, "CJOINPARTY", CharacterID=self.tester.player.id)
        self.assertEqual(self.flags(), [[social.LEADER, social.MEMBER], [social.LEADER, social.MEMBER]])
        self.assertIn(info("Tester Two has joined the party."), self.sent(self.tester))
        self.assertIn(info("You have joined Tester's party."), self.sent(self.two))
        # A player who comes into view is described with the flag.
        self.tester.known.discard(self.two.player.id)
        self.assertEqual(self.tester.thing(self.two.player), self.two.player.description(False, social.MEMBER))
        self.request(self.two, "CLEAVEPARTY")
        self.assertEqual(self.flags(), [[social.NO_PARTY] * 2] * 2)
        self.assertEqual(self.sent(self.tester)[:2], [info("Tester Two has left the party."),
                                                      info("The party has been dissolved.")])
        self.assertIn(info("You have left the party."), self.sent(self.two))
        self.assertEqual(self.world.parties, [])

    def test_the_lead_passes_on_and_goes_with_a_leader_who_logs_out(self):
        third = self.enter("Third")
        self.request(self.tester, "CINVITETOPARTY", CharacterID=self.two.player.id)
        self.request(self.tester, "CINVITETOPARTY", CharacterID=third.player.id)
        self.request(self.two, "CJOINPARTY", CharacterID=self.tester.player.id)
        self.request(third, "CJOINPARTY", CharacterID=self.tester.player.id)
        self.request(self.tester, "CPASSLEADERSHIP", CharacterID=third.player.id)
        self.assertEqual(self.world.parties[0].leader, third)
        self.assertEqual(self.two.party_flags[third.player.id], social.LEADER)
        third.leave()
        self.assertEqual(self.world.parties[0].leader, self.tester)
        self.assertEqual(self.flags(), [[social.LEADER, social.MEMBER], [social.LEADER, social.MEMBER]])

    def test_an_invitation_taken_ends_the_others_and_a_leader_who_leaves_takes_them_along(self):
        third = self.enter("Third")
        self.request(self.tester, "CINVITETOPARTY", CharacterID=self.two.player.id)
        self.request(third, "CINVITETOPARTY", CharacterID=self.two.player.id)
        self.request(self.two, "CJOINPARTY", CharacterID=self.tester.player.id)
        # Third's party held only that invitation.
        self.assertEqual(len(self.world.parties), 1)
        self.assertEqual(self.two.party_flags[third.player.id], social.NO_PARTY)
        self.request(self.tester, "CINVITETOPARTY", CharacterID=third.player.id)
        self.request(self.tester, "CLEAVEPARTY")
        self.assertEqual(self.world.parties, [])
        self.assertEqual(third.party_flags[self.two.player.id], social.NO_PARTY)
        self.assertIn(info("The party has been dissolved."), self.sent(self.two))

    def test_a_revoked_invitation_can_no_longer_be_taken(self):
        self.request(self.tester, "CINVITETOPARTY", CharacterID=self.two.player.id)
        self.request(self.tester, "CREVOKEINVITATION", CharacterID=self.two.player.id)
        self.assertEqual(self.flags(), [[social.NO_PARTY] * 2] * 2)
        self.assertIn(info("Tester has revoked his invitation."), self.sent(self.two))
        self.request(self.two, "CJOINPARTY", CharacterID=self.tester.player.id)
        self.assertEqual(self.sent(self.two), [info("Tester has not invited you.")])

    def test_refused_party_requests_are_told(self):
        npc = world.NPC_ID
        cases = [
            ("CINVITETOPARTY", npc, social.NOT_POSSIBLE),
            ("CINVITETOPARTY", CHARACTERS["Tester"], social.NOT_POSSIBLE),
            ("CINVITETOPARTY", CHARACTERS["Lost World"], social.NOT_POSSIBLE),
            ("CJOINPARTY", CHARACTERS["Tester Two"], "Tester Two has not invited you."),
            ("CREVOKEINVITATION", CHARACTERS["Tester Two"], "Tester Two has not been invited."),
            ("CPASSLEADERSHIP", CHARACTERS["Tester Two"], "Tester Two is not a member of your party."),
        ]
        for kind, creature_id, answer in cases:
            with self.subTest(kind=kind, creature=creature_id):
                self.request(self.tester, kind, CharacterID=creature_id)
                self.assertEqual(self.sent(self.tester), [info(answer)])
                self.assertEqual(self.sent(self.two), [])
        for kind, fields, answer in [("CLEAVEPARTY", {}, "You are not in a party."),
                                     ("CSHAREEXPERIENCE", {"Enable": 1}, social.NO_SHARING)]:
            self.request(self.tester, kind, **fields)
            self.assertEqual(self.sent(self.tester), [info(answer)])

    def test_a_member_of_a_party_is_neither_invited_nor_inviting(self):
        third = self.enter("Third")
        self.request(self.tester, "CINVITETOPARTY", CharacterID=self.two.player.id)
        self.request(self.two, "CJOINPARTY", CharacterID=self.tester.player.id)
        self.sent(self.two)
        self.request(self.two, "CINVITETOPARTY", CharacterID=third.player.id)
        self.assertEqual(self.sent(self.two), [info("Only the leader of a party may invite players.")])
        self.sent(third)
        self.request(third, "CINVITETOPARTY", CharacterID=self.two.player.id)
        self.assertIn(info("Tester Two is already in a party."), self.sent(third))


class Trade(Players):
    def test_a_trade_with_another_player_is_refused(self):
        self.request(self.tester, "CTRADEOBJECT", X=0xFFFF, Y=0x40, Z=0, ObjectType=world.GOLD_COIN,
                     StackPosition=0, CreatureID=self.two.player.id)
        self.assertEqual(self.sent(self.tester), [info(social.NO_TRADE)])
        self.assertEqual(self.sent(self.two), [])


class Connection:
    """What the server sent a client, and whether it closed the connection."""

    def __init__(self):
        self.packets = []
        self.closed = False

    def send(self, data):
        if self.closed:
            raise OSError("the connection is closed")
        self.packets.append(data)

    def close(self):
        self.closed = True


class TakeOver(Players):
    def test_a_second_login_of_a_character_ends_the_first_game_with_a_text(self):
        first = Connection()
        self.tester.conn, self.tester.frame = first, lambda data, key: data
        # Queued for the first game but not yet sent when the second login comes.
        self.tester.send(info("never sent"))
        again = self.enter("Tester")
        self.assertIs(self.world.session_of(CHARACTERS["Tester"]), again)
        self.assertIn("KICKED older session of Tester", self.log)
        # The first game's writer sends the text last, then closes.
        self.tester.write_out()
        self.assertEqual(first.packets, [bytes([world.SLOGINERROR]) + world.string(world.TAKEN_OVER)])
        self.assertTrue(first.closed)
        self.assertIn("another client", world.TAKEN_OVER)


if __name__ == "__main__":
    unittest.main()
