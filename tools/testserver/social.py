"""What the players of the local world do with each other: private messages,
private conversations, the private chat channels they own, parties and
trade requests.

Social is mixed into world.Game; its methods run with the world's lock held,
like every answer of a game session. Every request gets an answer the player
sees: what was done, or why not, as a text in the middle of the screen and
in the Server Log. Trading between players is the one thing this world
refuses outright.
"""

import server_messages_items as items
import server_messages_talk as talk

# Answers about a player named in a request.
NO_SUCH_PLAYER = "A player with this name does not exist."
NOT_ONLINE = "A player with this name is not online."
NOT_POSSIBLE = "Sorry, not possible."
NO_TRADE = "Trading with other players is not possible in this world."
NO_SHARING = "Nobody gains experience in this world, so there is nothing to share."

# Talk modes: a private message as the client sends it and as the other
# player gets it; text messages shown on the screen and in the Server Log, and
# those about a chat channel.
PRIVATE_TO, PRIVATE_FROM = 5, 4
INFO, CHANNEL_NOTICE = 21, 6
PLAYER_LEVEL = 8

# The channel-list entry that opens the player's own private chat channel,
# and the first id such a channel takes: the client counts the ids from 10 up
# as private chat channels.
OWN_CHANNEL = 0xFFFF
OWN_CHANNEL_ENTRY = "Private Chat Channel"
FIRST_PRIVATE_CHANNEL = 10
ENTERED, LEFT = 0, 1

# Party flags of a player as another one sees it: a leader who invited the
# one looking, a player that one invited, a member and the leader of the
# party that one is in.
NO_PARTY, INVITING_LEADER, INVITED, MEMBER, LEADER = 0, 1, 2, 3, 4


class PrivateChannel:
    def __init__(self, channel_id, owner):
        self.id = channel_id
        self.owner = owner
        self.name = "%s's Channel" % owner.player.name
        self.participants = [owner]
        self.invited = []

    def describe(self, own=False):
        return talk.open_channel(self.id, self.name, [s.player.name for s in self.participants], self.invited,
                                 own=own)

    def tell(self, message, but=None):
        for session in self.participants:
            if session is not but:
                session.send(message)


class Party:
    def __init__(self, leader):
        self.leader = leader
        self.members = []
        self.invited = []

    def everyone(self):
        return [self.leader] + self.members

    def tell(self, text, but=None):
        for session in self.everyone():
            if session is not but:
                session.info(text)


def party_flag(viewer, target, parties):
    """The party flag of a player (a game session) as another one sees it."""
    for party in parties:
        if viewer in party.everyone() and target in party.everyone():
            return LEADER if target is party.leader else MEMBER
        if viewer is party.leader and target in party.invited:
            return INVITED
        if target is party.leader and viewer in party.invited:
            return INVITING_LEADER
    return NO_PARTY


class Social:
    """The requests one player makes of the others (mixed into world.Game)."""

    def info(self, text):
        self.send(talk.message(INFO, text))

    def character(self, name):
        """The exact name of one of the world's characters, or None."""
        wanted = name.strip().lower()
        return next((n for n in self.world.characters if n.lower() == wanted), None)

    def online(self, name):
        return next((s for s in self.world.sessions if s.player.name == name), None)

    def reachable(self, name):
        """The session of an online character by name; otherwise the player is
        told why not and None comes back."""
        known = self.character(name)
        session = self.online(known) if known else None
        if session is None:
            self.info(NOT_ONLINE if known else NO_SUCH_PLAYER)
        return session

    # ------------------------------------------------------------ private messages

    def private_message(self, addressee, text, statement):
        other = self.reachable(addressee)
        if other is None:
            return
        other.send(talk.talk(PRIVATE_FROM, text, speaker=self.player.name, level=PLAYER_LEVEL, statement=statement))
        self.say("SERVER private message from %s to %s" % (self.player.name, other.player.name))

    def open_private_conversation(self, name):
        known = self.character(name)
        if known is None:
            self.info(NO_SUCH_PLAYER)
        elif known == self.player.name:
            self.info("You cannot set up a private message channel with yourself.")
        else:
            self.send(talk.private_channel(known))

    # ------------------------------------------------------------ private chat channels

    def own_channel(self):
        return next((c for c in self.world.private_channels.values() if c.owner is self), None)

    def channel_list(self, public):
        """The public channels, the private ones the player was invited to or
        takes part in, and the entry that opens the player's own."""
        others = [(c.id, c.name) for c in sorted(self.world.private_channels.values(), key=lambda c: c.id)
                  if c.owner is not self and (self in c.participants or self.player.name in c.invited)]
        return list(public) + others + [(OWN_CHANNEL, OWN_CHANNEL_ENTRY)]

    def open_own_channel(self):
        channels = self.world.private_channels
        channel = self.own_channel()
        if channel is None:
            channel_id = next(i for i in range(FIRST_PRIVATE_CHANNEL, 0xFFFF) if i not in channels)
            channel = channels[channel_id] = PrivateChannel(channel_id, self)
            self.say("SERVER %s opened private channel %d" % (self.player.name, channel_id))
        self.channels.add(channel.id)
        self.send(channel.describe(own=True))

    def join_private_channel(self, channel_id):
        """A join request for an id that is no public channel."""
        channel = self.world.private_channels.get(channel_id)
        if channel is None:
            return self.info("This channel does not exist.")
        if self not in channel.participants:
            if self.player.name not in channel.invited:
                return self.info("You are not invited to this channel.")
            channel.invited.remove(self.player.name)
            channel.participants.append(self)
            channel.tell(talk.channel_event(channel.id, self.player.name, ENTERED), but=self)
        self.channels.add(channel.id)
        self.send(channel.describe(own=channel.owner is self))

    def may_talk_in(self, channel_id):
        """Only its participants talk in a private chat channel; anyone else
        is told no."""
        channel = self.world.private_channels.get(channel_id)
        if channel is not None and self not in channel.participants:
            self.info(NOT_POSSIBLE)
            return False
        return True

    def leave_private_channel(self, channel_id):
        channel = self.world.private_channels.get(channel_id)
        if channel is None or self not in channel.participants:
            return
        self.channels.discard(channel_id)
        if channel.owner is self:
            # The channel goes with its owner.
            del self.world.private_channels[channel_id]
            for session in channel.participants:
                if session is not self:
                    session.channels.discard(channel_id)
                    session.send(talk.close_channel(channel_id))
            return
        channel.participants.remove(self)
        channel.tell(talk.channel_event(channel_id, self.player.name, LEFT))

    def invite_to_channel(self, name):
        channel = self.own_channel()
        known = self.character(name)
        if channel is None:
            return self.info("You have no private chat channel.")
        if known is None:
            return self.info(NO_SUCH_PLAYER)
        if known == self.player.name or known in channel.invited or self.online(known) in channel.participants:
            return self.info("%s is already invited." % known)
        channel.invited.append(known)
        self.info("%s has been invited." % known)
        other = self.online(known)
        if other is not None:
            other.send(talk.message(CHANNEL_NOTICE, "%s invites you to his private chat channel." % self.player.name,
                                    channel=channel.id))

    def exclude_from_channel(self, name):
        channel = self.own_channel()
        known = self.character(name)
        if channel is None:
            return self.info("You have no private chat channel.")
        if known is None:
            return self.info(NO_SUCH_PLAYER)
        other = self.online(known)
        if known == self.player.name or (known not in channel.invited and other not in channel.participants):
            return self.info("%s is not invited." % known)
        if known in channel.invited:
            channel.invited.remove(known)
        if other is not None:
            other.send(talk.message(CHANNEL_NOTICE, "You have been excluded from %s's channel." % self.player.name,
                                    channel=channel.id))
            if other in channel.participants:
                channel.participants.remove(other)
                other.channels.discard(channel.id)
                other.send(talk.close_channel(channel.id))
                channel.tell(talk.channel_event(channel.id, known, LEFT))
        self.info("%s has been excluded." % known)

    # ------------------------------------------------------------ parties

    def party(self):
        return next((p for p in self.world.parties if self in p.everyone()), None)

    def player_session(self, creature_id):
        """The session of another online player by creature id; otherwise the
        player is told it cannot be done and None comes back."""
        other = self.world.session_of(creature_id)
        if other is None or other is self:
            self.info(NOT_POSSIBLE)
            return None
        return other

    def party_changed(self):
        """Every player learns the party flags that changed for it."""
        parties = self.world.parties
        for viewer in self.world.sessions:
            for target in self.world.sessions:
                # A player the client does not know yet is described with its flag.
                if target is not viewer and target.player.id not in viewer.known:
                    continue
                flag = party_flag(viewer, target, parties)
                if viewer.party_flags.get(target.player.id, NO_PARTY) != flag:
                    viewer.party_flags[target.player.id] = flag
                    viewer.send(items.creature_party(target.player.id, flag))

    def invite_to_party(self, creature_id):
        other = self.player_session(creature_id)
        if other is None:
            return
        party = self.party()
        name = other.player.name
        if party is not None and party.leader is not self:
            return self.info("Only the leader of a party may invite players.")
        if other.party() is not None:
            return self.info("%s is already in a party." % name)
        if party is not None and other in party.invited:
            return self.info("%s has already been invited." % name)
        if party is None:
            party = Party(self)
            self.world.parties.append(party)
        party.invited.append(other)
        self.info("%s has been invited." % name)
        other.info("%s invites you to his party." % self.player.name)
        self.say("SERVER %s invited %s to the party" % (self.player.name, name))
        self.party_changed()

    def join_party(self, creature_id):
        other = self.player_session(creature_id)
        if other is None:
            return
        party = other.party()
        if party is None or party.leader is not other or self not in party.invited:
            return self.info("%s has not invited you." % other.player.name)
        if self.party() is not None:
            return self.info("You are already in a party.")
        party.tell("%s has joined the party." % self.player.name)
        party.members.append(self)
        # The other invitations end with this one taken.
        for invitation in list(self.world.parties):
            if self in invitation.invited:
                invitation.invited.remove(self)
                self.end_party_if_empty(invitation)
        self.info("You have joined %s's party." % other.player.name)
        self.say("SERVER %s joined the party of %s" % (self.player.name, other.player.name))
        self.party_changed()

    def revoke_invitation(self, creature_id):
        other = self.player_session(creature_id)
        if other is None:
            return
        party = self.party()
        if party is None or party.leader is not self or other not in party.invited:
            return self.info("%s has not been invited." % other.player.name)
        party.invited.remove(other)
        self.info("The invitation of %s has been revoked." % other.player.name)
        other.info("%s has revoked his invitation." % self.player.name)
        self.end_party_if_empty(party)
        self.party_changed()

    def pass_leadership(self, creature_id):
        other = self.player_session(creature_id)
        if other is None:
            return
        party = self.party()
        if party is None or party.leader is not self or other not in party.members:
            return self.info("%s is not a member of your party." % other.player.name)
        party.members.remove(other)
        party.members.insert(0, self)
        party.leader = other
        party.tell("%s is now the leader of the party." % other.player.name)
        self.party_changed()

    def leave_party(self, quiet=False):
        """The player leaves the party (also when logging out): a leader
        passes the lead to the first member and takes its invitations along,
        and a party with nobody left in it or invited ends."""
        for party in self.world.parties:
            if self in party.invited:
                party.invited.remove(self)
        party = self.party()
        if party is None:
            if not quiet:
                self.info("You are not in a party.")
        else:
            if party.leader is self:
                party.leader = party.members.pop(0) if party.members else None
                party.invited = []
            else:
                party.members.remove(self)
            if not quiet:
                self.info("You have left the party.")
            if party.leader is not None:
                party.tell("%s has left the party." % self.player.name)
                if not party.members and not party.invited:
                    party.leader.info("The party has been dissolved.")
            self.end_party_if_empty(party)
        for party in list(self.world.parties):
            self.end_party_if_empty(party)
        self.party_changed()

    def end_party_if_empty(self, party):
        if party in self.world.parties and (party.leader is None or (not party.members and not party.invited)):
            self.world.parties.remove(party)

    # ------------------------------------------------------------ trade

    def refuse_trade(self, creature_id):
        other = self.world.session_of(creature_id)
        self.info(NO_TRADE)
        self.say("SERVER refused a trade of %s with %s" % (self.player.name, other.player.name if other else
                                                            "creature %d" % creature_id))

    # ------------------------------------------------------------ leaving the world

    def leave_others(self):
        """What the player's logout ends for the others: its channel, its
        places in other channels and its party."""
        for channel in list(self.world.private_channels.values()):
            self.leave_private_channel(channel.id)
        self.leave_party(quiet=True)
