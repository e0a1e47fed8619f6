#!/bin/sh
# Checks that a build does not depend on the folders it is made in: the same
# sources compiled from scratch in folders of other names and lengths give the
# same bytes. Nothing is taken from a cache of objects: both sides compile
# everything they compare.
#
#   check-reproducible.sh [COMMIT]
#       builds the Debian package of one commit twice, from two copies of the
#       repository in folders of different names and lengths, one after the
#       other, the first with its build folder inside its copy (the preset's
#       build-pkg), the second with its build folder outside, and checks that
#       the two .deb files are the same bytes. COMMIT defaults to HEAD (what is
#       not committed is not built). KEEP=DIR keeps a copy of the package in
#       DIR.
#
#   check-reproducible.sh --client BUILD
#       the quick form, for the test command: compiles the client (its code,
#       the program and the data generator) once more, configured as BUILD is
#       (a build for players, with its folders mapped out, see
#       cmake/Hardening.cmake), from a copy of this tree's sources in another
#       folder into a build folder outside it, and checks that every object,
#       the program, stripped as the package strips it, and the data files
#       are the same bytes as BUILD's.
#
# JOBS is the number of compile jobs (default: the number of cores).
set -eu
cd "$(dirname "$0")/.."
REPO=$(pwd)
export LC_ALL=C
unset SOURCE_DATE_EPOCH
JOBS=${JOBS:-$(nproc)}
CLIENT_OF=""
if [ "${1:-}" = --client ]; then
    [ -n "${2:-}" ] && [ -f "$2/CMakeCache.txt" ] || { echo "usage: $0 --client BUILD (a configured build)" >&2; exit 2; }
    CLIENT_OF=$(cd "$2" && pwd)
else
    COMMIT=$(git rev-parse --verify "${1:-HEAD}^{commit}")
fi
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
trap 'exit 1' INT TERM
# Whatever goes wrong, the copies stay small.
ulimit -f 4194304

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# other_length PATH TEMPLATE: TEMPLATE, lengthened by a letter where it is as
# long as PATH (a folder's name that leaks in most often only shifts what
# follows it by its length).
other_length() {
    if [ ${#1} -eq ${#2} ]; then echo "${2}s"; else echo "$2"; fi
}

# differing_sections A B: the sections of two object files whose contents
# differ, for the report.
differing_sections() {
    for section in $(readelf -SW "$1" | sed -n 's/^ *\[ *[0-9]*\] \([^ ]*\) .*/\1/p'); do
        rm -f "$WORK/a.section" "$WORK/b.section"
        objcopy --dump-section "$section=$WORK/a.section" "$1" "$WORK/a.o" 2>/dev/null || continue
        objcopy --dump-section "$section=$WORK/b.section" "$2" "$WORK/b.o" 2>/dev/null || continue
        [ -f "$WORK/a.section" ] || continue
        cmp -s "$WORK/a.section" "$WORK/b.section" || printf ' %s' "$section"
    done
}

if [ -n "$CLIENT_OF" ]; then
    # The reference build, up to date with the sources.
    cmake --build "$CLIENT_OF" -j "$JOBS" --target nemra >"$WORK/reference.log" 2>&1 ||
        { tail -30 "$WORK/reference.log"; fail "$CLIENT_OF does not build"; }
    grep -q "^NEMRA_SANITIZE:BOOL=OFF$" "$CLIENT_OF/CMakeCache.txt" && grep -q "^NEMRA_HARDENING:BOOL=ON$" "$CLIENT_OF/CMakeCache.txt" ||
        fail "$CLIENT_OF is no build for players (hardened, no sanitizers): only those map their folders out"
    # Which folders show a leak can be hard to foresee (a header precompiled
    # in the build folder moved GCC's choices in the debug information with
    # its path, for some names and lengths only, cmake/BuildSpeed.cmake): the
    # build folder's path here is far longer than BUILD's, the sources' too.
    SOURCE=$(other_length "$REPO" "$WORK/the-sources-copied-to-a-folder-of-another-name")
    BUILD=$(other_length "$CLIENT_OF" "$WORK/a-build-folder-outside-the-sources-of-another-name-and-length/build")
    # The sources as they are, committed or not, without the builds.
    mkdir -p "$SOURCE"
    git ls-files -z --cached --others --exclude-standard |
        tar --null -T - --ignore-failed-read -cf - 2>/dev/null | tar -xf - -C "$SOURCE"
    # BUILD's settings, those that name a folder of the tree or the build
    # excepted (the copy's defaults name its own).
    sed -n '/^[A-Za-z_][A-Za-z0-9_]*:\(BOOL\|STRING\|PATH\|FILEPATH\|UNINITIALIZED\)=/p' "$CLIENT_OF/CMakeCache.txt" |
        grep -vF -e "$REPO" -e "$CLIENT_OF" |
        sed 's/^\([^:]*\):\([A-Z]*\)=\(.*\)$/set(\1 [==[\3]==] CACHE \2 "")/' >"$WORK/settings.cmake"
    GENERATOR=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$CLIENT_OF/CMakeCache.txt")
    started=$(date +%s)
    { cmake -S "$SOURCE" -B "$BUILD" -G "$GENERATOR" -C "$WORK/settings.cmake" &&
        cmake --build "$BUILD" -j "$JOBS" --target nemra; } >"$WORK/second.log" 2>&1 ||
        { tail -30 "$WORK/second.log"; fail "the client does not build in $BUILD"; }
    echo "reproducible check: the client compiled again in $(($(date +%s) - started)) s"
    compared=0
    differing=""
    for object in $(cd "$BUILD" && find . -name '*.o' | sort); do
        [ -f "$CLIENT_OF/$object" ] || fail "$CLIENT_OF has no $object"
        compared=$((compared + 1))
        cmp -s "$BUILD/$object" "$CLIENT_OF/$object" || differing="$differing $object"
    done
    [ $compared -gt 20 ] || fail "only $compared objects were compiled"
    for object in $differing; do
        echo "differs: $object, sections:$(differing_sections "$BUILD/$object" "$CLIENT_OF/$object")"
    done
    strip -o "$WORK/first.nemra" "$CLIENT_OF/client/nemra"
    strip -o "$WORK/second.nemra" "$BUILD/client/nemra"
    for file in first.nemra client/nemra client/Nemra.dat client/Nemra.spr client/Nemra.pic; do
        case $file in
        first.nemra) set -- "$WORK/first.nemra" "$WORK/second.nemra" "the stripped program" ;;
        *) set -- "$CLIENT_OF/$file" "$BUILD/$file" "$file" ;;
        esac
        cmp -s "$1" "$2" || { differing="$differing $3" && echo "differs: $3"; }
    done
    [ -z "$differing" ] || fail "the client compiled in other folders differs from $CLIENT_OF's"
    echo "PASS: $compared objects, the program (stripped and whole) and the data files are the same bytes"
    exit 0
fi

# build NAME FOLDER [BUILD]: a copy of the commit in FOLDER, its package built
# with the preset "package" (in BUILD, an absolute path, where given) and kept
# as $WORK/NAME.deb.
build() {
    git clone -q --shared --no-checkout "$REPO" "$2"
    git -C "$2" -c advice.detachedHead=false checkout -q "$COMMIT"
    set -- "$1" "$2" "${3:-$2/build-pkg}"
    (cd "$2" && cmake --preset package -B "$3" && cmake --build "$3" --target package -j "$JOBS") \
        >"$WORK/$1.log" 2>&1 || { tail -30 "$WORK/$1.log"; fail "the $1 package build failed"; }
    set -- "$1" "$3"/nemra_*.deb
    [ -f "$2" ] || fail "the $1 build made no package"
    cp "$2" "$WORK/$1.deb"
}

started=$(date +%s)
build first "$WORK/first/nemra"
# The second build starts at least a second later, whatever the first took.
sleep 1
# Far longer paths for the second (see --client above).
build second "$WORK/the-sources-copied-to-a-folder-of-another-name/src" \
    "$WORK/a-build-folder-outside-the-sources-of-another-name-and-length/build"
echo "reproducible check: two builds of $COMMIT in $(($(date +%s) - started)) s"

sha256sum "$WORK/first.deb" "$WORK/second.deb" | sed "s,$WORK/,,"
if ! cmp -s "$WORK/first.deb" "$WORK/second.deb"; then
    # What differs, for the report: the entries and the files' checksums.
    for name in first second; do
        mkdir "$WORK/$name.x"
        dpkg-deb -R "$WORK/$name.deb" "$WORK/$name.x"
        dpkg-deb -c "$WORK/$name.deb" >"$WORK/$name.entries"
    done
    diff "$WORK/first.entries" "$WORK/second.entries" || true
    diff -r "$WORK/first.x" "$WORK/second.x" || true
    fail "two builds of one commit gave different packages"
fi
echo "PASS: the two packages are the same bytes"
# KEEP=DIR keeps the package there, for a look at it.
[ -z "${KEEP:-}" ] || cp "$WORK/first.deb" "$KEEP/"
