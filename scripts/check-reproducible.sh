#!/bin/sh
# Builds the Debian package of one commit twice, from two copies of the
# repository in folders of different names, one after the other, and checks
# that the two .deb files are the same bytes.
#
#   check-reproducible.sh [--cached] [COMMIT]
#
# COMMIT defaults to HEAD (what is not committed is not built). --cached
# compiles through ccache, with the two folders mapped to one: the second
# build then takes the first one's objects, and only linking, the data
# files, the icons and the packing are made twice. Without it both builds
# compile everything. KEEP=DIR keeps a copy of the package in DIR.
set -eu
cd "$(dirname "$0")/.."
CACHED=""
if [ "${1:-}" = --cached ]; then
    CACHED=1
    shift
fi
COMMIT=$(git rev-parse --verify "${1:-HEAD}^{commit}")
REPO=$(pwd)
export LC_ALL=C
unset SOURCE_DATE_EPOCH
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
trap 'exit 1' INT TERM
# Whatever goes wrong, the copies stay small.
ulimit -f 4194304

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# build NAME FOLDER: a copy of the commit in FOLDER, its package built with
# the preset "package" and kept as $WORK/NAME.deb.
build() {
    git clone -q --shared --no-checkout "$REPO" "$2"
    git -C "$2" -c advice.detachedHead=false checkout -q "$COMMIT"
    if [ -n "$CACHED" ]; then
        export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_BASEDIR="$2"
    fi
    (cd "$2" && cmake --preset package && cmake --build build-pkg --target package -j "${JOBS:-$(nproc)}") \
        >"$WORK/$1.log" 2>&1 || { tail -30 "$WORK/$1.log"; fail "the $1 package build failed"; }
    set -- "$1" "$2"/build-pkg/nemra_*.deb
    [ -f "$2" ] || fail "the $1 build made no package"
    cp "$2" "$WORK/$1.deb"
}

started=$(date +%s)
build first "$WORK/first/nemra"
# The second build starts at least a second later, whatever the first took.
sleep 1
build second "$WORK/second-copy/src"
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
