#!/bin/sh
# Prints the versions of the system packages the tests exercise: the display
# and its libraries, the desktop bus, the compiler and its sanitizer runtime,
# and the tools the end-to-end tests drive. A test that turns red on a freshly
# updated machine is then read against what changed.
PACKAGES="libsdl2-2.0-0 libgl1-mesa-dri libegl-mesa0 libglx-mesa0 libglapi-mesa libdbus-1-3 libx11-6 \
  xvfb xdotool openbox imagemagick clang-14 libclang-rt-14-dev libgtest-dev python3"
echo "System packages under test:"
if command -v dpkg-query >/dev/null 2>&1; then
    for p in $PACKAGES; do
        v=$(dpkg-query -W -f '${Version}' "$p" 2>/dev/null) || v=""
        printf '  %-20s %s\n' "$p" "${v:-not installed}"
    done
else
    echo "  (no dpkg-query on this machine)"
fi
printf '  %-20s %s\n' kernel "$(uname -r)"
