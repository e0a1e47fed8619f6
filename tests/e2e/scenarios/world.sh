# shellcheck shell=sh
# What a player tries in the local world, alone and beside another player.
# Sourced by ../run.sh, which defines the helpers these scenarios share.

# --- what a player tries in the local world, alone and beside another player
# The player's own character in the middle of the map view, the first lines of
# the quest log's list and of the quest line's missions (and a part of each
# list that stays empty), the second slot of a container in the side column
# and the VIP window's first entry.
PLAYER_FIELD="185 115 55 55"
QUEST_LINES="152 80 150 28"
QUEST_EMPTY="152 250 150 28"
MISSION_LINES="152 102 150 28"
MISSION_EMPTY="152 170 150 28"
SECOND_SLOT="474 366 28 28"
VIP_ENTRY="440 360 140 16"

# Waits up to 60 s until the first region (x y width height) looks other than
# the second one.
await_differ() { wait_up_to 60 "the screen region $1 $2 $3 $4 stayed like $5 $6 $7 $8" regions_differ "$@"; }
regions_differ() { [ "$(region "$1" "$2" "$3" "$4")" != "$(region "$5" "$6" "$7" "$8")" ]; }

# The quest log lists the server's two quests; the one with missions shows them.
scenario_quests() {
    export NEMRA_TEST_DIALOGS=1
    start --still
    enter_world
    click 509 329
    await "CLIENT CGETQUESTLOG"
    await_dialog "Quest Log"
    await_differ $QUEST_LINES $QUEST_EMPTY
    shot quest-log
    # The second line, "The Lost Apples", has the missions.
    click 190 98
    keys Return
    await "CLIENT CGETQUESTLINE {'QuestID': 1}"
    await_dialog "Quest Line"
    await_differ $MISSION_LINES $MISSION_EMPTY
    shot quest-line
    unset NEMRA_TEST_DIALOGS
    finish
}

# Two of the three apples of a crate go to the right hand: one stays behind.
scenario_stack() {
    export NEMRA_TEST_DIALOGS=1
    start --still
    enter_world
    await_settled $MAP_VIEW
    xdotool mousemove --window "$WINDOW" 266 101 click 3
    wait_until "no menu opened on the crate" last_dialog_is "(no caption)"
    click 300 133
    await "CLIENT CUSEOBJECT"
    await_settled $COLUMN_FREE
    hand=$(region 510 207 28 28)
    drag 490 382 500 360 523 221
    await_dialog "Move Objects"
    keys 2
    shot two-of-three
    keys Return
    await "CLIENT CMOVEOBJECT {'FromX': 65535, 'FromY': 64, 'FromZ': 1, 'ObjectType': 137.*'ToY': 5.*'Count': 2}"
    await_change "$hand" 510 207 28 28
    await_settled $COLUMN_FREE
    shot moved
    [ "$(red_pixels $SECOND_SLOT)" -gt 20 ] || fail "no apple stayed in the crate"
    unset NEMRA_TEST_DIALOGS
    finish
}

# The second client of a scenario, a game master's, runs on a display of its
# own with user data of its own; "second COMMAND..." runs a command of this
# file (keys, typed, click, region...) against it.
second() {
    (DISPLAY=$SECOND_DISPLAY WINDOW=$SECOND_WINDOW CLIENT=$SECOND CLIENT_LOG=$WORK/second.log X=$SECOND_X \
        Y=$SECOND_Y && "$@")
}
find_second_window() {
    SECOND_WINDOW=$(DISPLAY=$SECOND_DISPLAY xdotool search --onlyvisible --pid "$SECOND" 2>/dev/null | head -1) &&
        [ -n "$SECOND_WINDOW" ]
}
second_dialog_is() { last_dialog_in "$WORK/second.log" "$1"; }
await_second_dialog() {
    wait_until "the second client never opened \"$1\"" has_lines "$WORK/second.log" "^dialog: $1\$" 1
}

# The player sets another outfit in the dialog the server offers.
change_outfit() {
    xdotool mousemove --window "$WINDOW" 211 152 click 3
    wait_until "no menu opened on the character" last_dialog_is "(no caption)"
    click 250 230
    await "CLIENT CGETOUTFIT"
    await_dialog "Select Outfit"
    shot outfits
    # The next outfit, then "Ok".
    click 200 231
    click 458 384
    await "CLIENT CSETOUTFIT {'PlayerOutfitType': 7"
    wait_until "the outfit dialog stayed open" last_dialog_is none
}

# Two players in one world, which holds still: the first lists the second as
# VIP; a game master's second client logs in with the account's other
# character beside the first; the VIP list shows it online, each sees the
# other walk, the first's new outfit shows in both, the second one's words
# reach the first, and the VIP list shows it offline once it logged out.
scenario_together() {
    export NEMRA_TEST_DIALOGS=1
    start --still
    enter_world
    keys ctrl+p
    await_settled $COLUMN_FREE
    empty=$(region $VIP_ENTRY)
    xdotool mousemove --window "$WINDOW" 500 375 click 3
    wait_until "no menu opened in the VIP window" last_dialog_is "(no caption)"
    click 390 285
    await_dialog "Add to VIP list"
    typed "Tester Two"
    keys Return
    await "CLIENT CADDBUDDY {'Name': 'Tester Two'}"
    wait_until "the VIP dialog stayed open" last_dialog_is none
    await_settled $VIP_ENTRY
    offline=$(region $VIP_ENTRY)
    [ "$offline" != "$empty" ] || fail "the VIP list stayed empty"
    await_settled $MAP_VIEW
    view=$(region $MAP_VIEW)

    second_player_enters
    await_change "$view" $MAP_VIEW
    wait_until "the VIP is not shown online" eval '[ "$(region $VIP_ENTRY)" != "$offline" ]'
    shot arrived
    second await_settled $MAP_VIEW
    second_dialog_is none || fail "the second client shows a dialog in the game"

    # The first player stands one field east of the second one's middle.
    beside=$(second region 185 60 110 115)
    keys Up
    await "CLIENT CGONORTH"
    second await_change "$beside" 185 60 110 115
    second await_settled 185 60 110 115
    await_settled $PLAYER_FIELD
    beside=$(second region 185 60 110 115) player=$(region $PLAYER_FIELD)
    change_outfit
    await "SERVER outfit of Tester is 7"
    second await_change "$beside" 185 60 110 115
    second shot outfit-seen
    await_settled $PLAYER_FIELD
    [ "$(region $PLAYER_FIELD)" != "$player" ] || fail "the player's outfit did not change on the map"
    shot outfit

    await_settled $MAP_VIEW
    view=$(region $MAP_VIEW)
    second keys Down
    await "CLIENT CGOSOUTH"
    await_change "$view" $MAP_VIEW
    second typed "hello Tester"
    second keys Return
    await "CLIENT CTALK {'Mode': 1, 'Text': 'hello Tester'}"
    await_console "Tester did not hear Tester Two" "Local Chat" "Tester Two [8]: hello Tester"
    shot talked
    second keys ctrl+q
    await "LEFT Tester Two"
    wait_until "the VIP is not shown offline again" eval '[ "$(region $VIP_ENTRY)" = "$offline" ]'
    shot left
    # Its options go to its own folder and leave the first player's as they
    # were (a save puts a new file in place).
    first_options=$(stat -c "%i %y" "$XDG_DATA_HOME/nemra/Nemra.cfg" 2>&1 || true)
    end_second_player
    [ -s "$WORK/second-player/Nemra.cfg" ] || fail "the second client saved no options in its own folder"
    [ "$(stat -c "%i %y" "$XDG_DATA_HOME/nemra/Nemra.cfg" 2>&1 || true)" = "$first_options" ] ||
        fail "the second client changed the first one's options"
    unset NEMRA_TEST_DIALOGS
    finish
}

# The second player of a scenario: a game master's client on a display of its
# own logs in with the account's second character, "Tester Two", and reads the
# server's advice; "second COMMAND..." then drives it. It starts as the README
# starts it: the same user, with a user-data folder of its own (or the folder
# $1).
second_player_enters() {
    start_display 1024x768x24
    SECOND_DISPLAY=$NEW_DISPLAY
    mkdir -p "${1:-$WORK/second-player}"
    DISPLAY=$SECOND_DISPLAY "$NEMRA" gamemaster path "${1:-$WORK/second-player}" >"$WORK/second.log" 2>&1 &
    SECOND=$!
    # stop ends it with the server.
    SERVER="$SERVER $SECOND"
    wait_up_to $WINDOW_WAIT "the game master's client opened no window" find_second_window
    eval "$(DISPLAY=$SECOND_DISPLAY xdotool getwindowgeometry --shell "$SECOND_WINDOW" | sed -n "s/^\([XY]\)=/SECOND_\1=/p")"
    second timeout 30 xdotool windowactivate --sync "$SECOND_WINDOW" 2>/dev/null ||
        second timeout 30 xdotool windowfocus --sync "$SECOND_WINDOW" ||
        fail "the second client's window did not take the focus"
    wait_until "no title screen in the second client" second_dialog_is none
    second enter_game
    await_second_dialog "Enter Game"
    second type_account
    second keys Return
    await_second_dialog "Message of the Day"
    second keys Return
    await_second_dialog "Select Character"
    second keys Down Return
    await "ENTERED Tester Two"
    second close_advice
}

# The second player's client ends as at the end of a session, with code 0.
end_second_player() {
    kill -TERM "$SECOND"
    await_end "$SECOND" "the second client kept running after SIGTERM"
    [ $CODE -eq 0 ] || fail "the second client ended by SIGTERM with code $CODE"
}

# Two clients on one folder, the second a game master's: the first walks
# where the second never looked and ends, saving what it explored; the second
# ends last and keeps every field of the first one's saved blocks.
scenario_shared_map() {
    export NEMRA_TEST_DIALOGS=1
    start --still
    enter_world
    second_player_enters "$XDG_DATA_HOME/nemra"
    for step in 1 2 3 4 5 6; do
        xdotool key --window "$WINDOW" Down
        await_count "CLIENT CGOSOUTH" $step
        await_count "STEP SENT" $step
        await_ticks 1
    done
    maps="$XDG_DATA_HOME/nemra/worlds/local/Automap"
    kill -TERM "$CLIENT"
    await_end "$CLIENT" "the first client did not end on SIGTERM"
    [ $CODE -eq 0 ] || fail "the first client $(how_ended $CODE) after SIGTERM"
    cp -r "$maps" "$WORK/first-map"
    end_second_player
    python3 - "$WORK/first-map" "$maps" <<'CHECK' || fail "the second client lost fields that the first one saved"
import os, sys
first, final = sys.argv[1:]
lost = 0
for name in os.listdir(first):
    mine = open(os.path.join(first, name), "rb").read()
    path = os.path.join(final, name)
    theirs = open(path, "rb").read() if os.path.exists(path) else b""
    for i in range(65536):
        if (mine[i] != 0 or mine[65536 + i] != 250) and (len(theirs) < 131072 or (theirs[i] == 0 and theirs[65536 + i] == 250)):
            lost += 1
print(f"{lost} fields lost", file=sys.stderr)
sys.exit(1 if lost else 0)
CHECK
    unset NEMRA_TEST_DIALOGS
    stop
}

# How many pixels of a region have the colour of a private message (cyan).
cyan_pixels() { pixels_where "r < 0.5 && g > 0.9 && b > 0.9" "$@"; }

# Two players in one still world: Tester Two's private message reaches Tester,
# in Local Chat and in the middle of the screen; one to a character that is
# not logged in is answered with the server's text on Tester Two's screen.
# Tester invites Tester Two to a party, which it joins; a trade with it is
# refused; Tester's own private chat channel opens, and Tester Two, invited,
# joins it. Each answer shows as a text on the screen of the player it is for:
# its client's log says so, whenever it shows, however soon it fades.
scenario_social() {
    export NEMRA_TEST_DIALOGS=1
    start --still
    enter_world
    await_settled $MAP_VIEW
    view=$(region $MAP_VIEW)
    second_player_enters
    # Tester sees Tester Two arrive (its menu is asked for on the map below).
    await_change "$view" $MAP_VIEW
    await_settled $CONSOLE_TEXT
    [ "$(cyan_pixels $CONSOLE_TEXT)" -lt 20 ] || fail "Local Chat shows a private message before one was sent"

    second typed "*Tester* hello from two"
    second keys Return
    await "CLIENT CTALK {'Mode': 5, 'Addressee': 'Tester', 'Text': 'hello from two'}"
    await "SERVER private message from Tester Two to Tester"
    await_told "Tester was not shown the private message in the middle of the screen" \
        "text game: Tester Two: hello from two"
    await_console "the private message is not in Local Chat" "Local Chat" "Tester Two [8]: hello from two"
    await_settled $CONSOLE_TEXT
    shot private-message
    [ "$(cyan_pixels $CONSOLE_TEXT)" -ge 20 ] || fail "the private message is not drawn in Local Chat"

    # The input line now starts with "*Tester* " for the next message to Tester.
    second keys BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
    second typed "*Lost World* are you there"
    second keys Return
    await "CLIENT CTALK {'Mode': 5, 'Addressee': 'Lost World', 'Text': 'are you there'}"
    await_second_told "Tester Two was not told that Lost World is not online" \
        "text info: A player with this name is not online."

    # Tester Two stands west of Tester: Tester invites it to a party from the
    # menu on it, and it joins from its own menu on Tester, east of it. Each
    # is told the other's step.
    xdotool mousemove --window "$WINDOW" 184 152 click 3
    wait_until "no menu opened on Tester Two" last_dialog_is "(no caption)"
    shot menu
    click 233 333
    await "CLIENT CINVITETOPARTY {'CharacterID': 268435458}"
    await "SERVER Tester invited Tester Two to the party"
    await_told "Tester was not told that Tester Two is invited" "text info: Tester Two has been invited."
    await_second_told "Tester Two was not shown the invitation" "text info: Tester invites you to his party."
    second xdotool mousemove --window "$SECOND_WINDOW" 238 152 click 3
    wait_until "no menu opened on Tester" second_dialog_is "(no caption)"
    second click 301 333
    await "CLIENT CJOINPARTY {'CharacterID': 268435457}"
    await "SERVER Tester Two joined the party of Tester"
    await_told "Tester was not told that Tester Two joined" "text info: Tester Two has joined the party."
    await_second_told "Tester Two was not told that it joined" "text info: You have joined Tester's party."

    # A trade with Tester Two is refused with a text on Tester's screen: the
    # backpack's "Trade with ...", then Tester Two as the partner.
    xdotool mousemove --window "$WINDOW" 523 186 click 3
    wait_until "no menu opened on the backpack" last_dialog_is "(no caption)"
    click 436 245
    click 184 152
    await "CLIENT CTRADEOBJECT"
    await "SERVER refused a trade of Tester with Tester Two"
    await_told "Tester was not told that the trade is refused" \
        "text info: Trading with other players is not possible in this world."

    # Tester opens a private chat channel of its own from the channel list and
    # invites Tester Two, who joins it from its own list. A tab opens with
    # the channel's participants.
    keys ctrl+o
    await_dialog "New Channel"
    # The third line: "Private Chat Channel".
    click 253 180
    click 327 332
    await "CLIENT COPENOWNCHANNEL"
    await "SERVER Tester opened private channel 10"
    await_console "Tester's channel has no tab" "channel 10" "Channel participants: Tester."
    typed "#i Tester Two"
    keys Return
    await "CLIENT CINVITETOCHANNEL {'Name': 'Tester Two'}"
    # The second time: the party's invitation was the first.
    await_told "Tester was not told that Tester Two is invited to the channel" "text info: Tester Two has been invited." 2
    await_second_told "Tester Two was not shown the invitation to the channel" \
        "text info: Tester invites you to his private chat channel."
    second keys ctrl+o
    await_second_dialog "New Channel"
    # The third line now: "Tester's Channel".
    second click 253 180
    second click 327 332
    await "CLIENT CJOINCHANNEL {'ChannelID': 10}"
    await_second_console "Tester Two's tab of the channel did not open" \
        "channel 10" "Channel participants: Tester, Tester Two."
    second shot channel-joined
    await_console "Tester was not told that Tester Two entered the channel" \
        "channel 10" "Tester Two has entered the channel."
    shot channel-entered
    unset NEMRA_TEST_DIALOGS
    end_second_player
    finish
}
