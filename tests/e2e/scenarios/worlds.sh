# Worlds chosen at run time, played by an installed client whose tree is
# read-only: a world file naming a server on ports and with a key that are
# not the build's, a data-file update that lands in the player's world
# folder, and two worlds whose explored maps stay apart. Sourced by run.sh.
#
# The install is the test build's client and data files, laid out as an
# install lays them out in the scenario's scratch folder and made read-only
# for the client by a read-only bind mount in a mount namespace of its own
# (`unshare -rm`): that needs no second user and works the same for root, who
# could write into a tree that is merely not writable, and for a normal user.

SOURCE_TREE=$(cd "$HERE/../.." && pwd)
SECOND_KEY_PRIVATE=$SOURCE_TREE/tools/testserver/second_test_key_private.txt
SECOND_KEY=$(cat "$SOURCE_TREE/tools/testserver/second_test_key_modulus.txt")

# Lays out the client under test as an install does (the program in bin/, its
# data files in share/nemra) in $WORK/install once; sets INSTALLED (the
# installed client) and INSTALLED_DATA (the install's data folder). A build
# with the test hooks refuses `cmake --install`, so the tree is copied here.
install_client() {
    [ -z "${INSTALLED:-}" ] || return 0
    build_client=$(dirname "$NEMRA")
    INSTALLED=$WORK/install/bin/nemra
    INSTALLED_DATA=$WORK/install/share/nemra
    mkdir -p "$WORK/install/bin" "$INSTALLED_DATA"
    cp "$NEMRA" "$INSTALLED"
    for file in Nemra.dat Nemra.spr Nemra.pic; do
        cp "$build_client/$file" "$INSTALLED_DATA/$file" || fail "the build has no $file beside its client"
    done
    # The install as it was, to show that nothing was written into it.
    install_sums >"$WORK/install.sums"
    # The namespace's own check that the tree is read-only for its clients.
    unshare -rm sh -c 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && ! touch "$1/written" 2>/dev/null' \
        sh "$WORK/install" || fail "cannot make the install read-only with unshare -rm (user namespaces off?)"
}

# Every file of the install with what it holds.
install_sums() { (cd "$WORK/install" && find . -type f -exec md5sum {} + | sort); }
# The install holds just what it held after the install.
install_untouched() { install_sums | cmp -s - "$WORK/install.sums"; }

# write_world ID HOST_PORT MODULUS: a world file $WORK/worlds/ID.world.
write_world() {
    mkdir -p "$WORK/worlds"
    printf '# %s, a world of the tests\nname = %s\nlogin = %s\nkey = %s\nweb = https://www.nemra.example\n' \
        "$1" "World $1" "$2" "$3" \
        >"$WORK/worlds/$1.world"
}

# Starts a test server with the second key on free ports, serving the
# install's data files (its further options follow); sets LOGIN_PORT.
serve_other_world() {
    serve 0 "$INSTALLED_DATA" --key-file "$SECOND_KEY_PRIVATE" "$@"
    LOGIN_PORT=$(sed -n "s/^READY \([0-9]*\) .*/\1/p" "$WORK/server.log")
    # On the build's own port the test would not show that the file's counts.
    [ "$LOGIN_PORT" != 7171 ] || fail "the test server took the build's port"
}

# Starts the installed client in a mount namespace where the install is
# read-only, with the options given, and waits for its window. The user data
# of the scenario is fresh unless KEEP_DATA is set.
start_installed() {
    [ -n "${KEEP_DATA:-}" ] || user_dirs
    # The world file alone names the port.
    unset NEMRA_TEST_LOGIN_PORT
    : >"$WORK/client.log"
    unshare -rm sh -c 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && shift && exec "$@"' \
        sh "$WORK/install" "$INSTALLED" "$@" >"$WORK/client.log" 2>&1 &
    CLIENT=$!
    take_window
}

# A world file names the test server on free ports with the second key: the
# client logs in there and enters the world, with four more worlds of the
# player's in the list of "Enter Game" (as nemra-localworld runs it too). The
# file lies in the system's worlds folder that the installed client's --help
# names, which is the install's own.
scenario_world_file() {
    install_client
    export NEMRA_TEST_DIALOGS=1
    serve_other_world
    write_world elsewhere "127.0.0.1:$LOGIN_PORT" "$SECOND_KEY"
    SYSTEM_WORLDS=$("$INSTALLED" --help | sed -n "/the system's worlds folder/{n;s/^ *//;s/;\$//;p}")
    case "$SYSTEM_WORLDS" in
    "$WORK"/*) ;;
    *) fail "the installed client's --help names '$SYSTEM_WORLDS' for the system's worlds, not a folder of its install" ;;
    esac
    mkdir -p "$SYSTEM_WORLDS"
    mv "$WORK/worlds/elsewhere.world" "$SYSTEM_WORLDS/"
    install_sums >"$WORK/install.sums"
    user_dirs
    mkdir -p "$XDG_CONFIG_HOME/nemra/worlds"
    for id in one two three four; do
        printf 'name = World %s\nlogin = 127.0.0.1:1\nkey = %s\nweb = https://www.nemra.example\n' "$id" "$SECOND_KEY" \
            >"$XDG_CONFIG_HOME/nemra/worlds/$id.world"
    done
    start_installed world elsewhere
    shot title
    log_in
    grep -q "CADMINLOGIN data-file signatures" "$WORK/server.log" || fail "the login server read no login"
    close_advice
    shot game
    keys Up
    await "CLIENT CGONORTH"
    unset NEMRA_TEST_DIALOGS
    finish
    install_untouched || fail "the client wrote into its install"
}

# The world's login server sends a new object file: it lands in the player's
# folder of that world, readable by the player only, the install stays as it
# was, and the login goes on with the new file without a restart.
scenario_world_update() {
    install_client
    export NEMRA_TEST_DIALOGS=1
    # The install's object file under a new signature.
    NEW=$WORK/new-Nemra.dat
    "$PYTHON" -c 'import sys; d = open(sys.argv[1], "rb").read(); open(sys.argv[2], "wb").write(bytes([d[0] ^ 0x5a]) + d[1:])' \
        "$INSTALLED_DATA/Nemra.dat" "$NEW"
    serve_other_world --scenario patch_file --patch-new "$NEW"
    write_world updates "127.0.0.1:$LOGIN_PORT" "$SECOND_KEY"
    start_installed world "$WORK/worlds/updates.world"
    log_in
    await PATCHED_LOGIN
    close_advice
    shot game
    cmp -s "$NEW" "$XDG_DATA_HOME/nemra/worlds/updates/Nemra.dat" ||
        fail "the new object file is not in the world's folder: $(ls -lR "$XDG_DATA_HOME/nemra" 2>&1)"
    [ "$(stat -c %a "$XDG_DATA_HOME/nemra/worlds/updates/Nemra.dat")" = 600 ] ||
        fail "the updated object file is not the player's only: $(ls -l "$XDG_DATA_HOME/nemra/worlds/updates")"
    ! grep -q "shut down" "$WORK/client.log" || fail "the client asked to be restarted"
    unset NEMRA_TEST_DIALOGS
    finish
    install_untouched || fail "the update was written into the install"
}

# The explored map of one world stays in its folder: a second world starts
# with none, and its own leaves the first one's as it was.
scenario_world_maps() {
    install_client
    export NEMRA_TEST_DIALOGS=1
    serve_other_world
    write_world first "127.0.0.1:$LOGIN_PORT" "$SECOND_KEY"
    write_world second "127.0.0.1:$LOGIN_PORT" "$SECOND_KEY"
    start_installed world "$WORK/worlds/first.world"
    DATA=$XDG_DATA_HOME/nemra
    enter_world
    keys Up
    await "CLIENT CGONORTH"
    finish
    ls "$DATA/worlds/first/Automap/"*.map >/dev/null 2>&1 ||
        fail "the first world's explored map was not saved in its folder: $(ls -lR "$DATA" 2>&1)"
    ! ls "$DATA/worlds/second/Automap/"*.map >/dev/null 2>&1 || fail "the second world has a map before it was played"
    ! ls "$DATA/Automap/"*.map >/dev/null 2>&1 || fail "an explored map was saved outside the world's folder"
    (cd "$DATA/worlds/first/Automap" && md5sum ./*.map) >"$WORK/first-maps.sums"

    serve_other_world
    write_world first "127.0.0.1:$LOGIN_PORT" "$SECOND_KEY"
    write_world second "127.0.0.1:$LOGIN_PORT" "$SECOND_KEY"
    KEEP_DATA=1
    start_installed world "$WORK/worlds/second.world"
    unset KEEP_DATA
    # The message of the day was read in the first world: the player's
    # preferences, that one among them, are shared by all worlds.
    wait_until "no title screen free of dialogs" last_dialog_is none
    enter_game
    await_dialog "Enter Game"
    type_account
    keys Return
    await_dialog "Select Character"
    keys Return
    await GAME_RUNNING_CONFIRMED
    close_advice
    keys Down
    await "CLIENT CGOSOUTH"
    finish
    ls "$DATA/worlds/second/Automap/"*.map >/dev/null 2>&1 || fail "the second world's explored map was not saved"
    (cd "$DATA/worlds/first/Automap" && md5sum -c --quiet "$WORK/first-maps.sums") ||
        fail "playing the second world changed the first one's explored map"
    unset NEMRA_TEST_DIALOGS
    install_untouched || fail "the client wrote into its install"
}
