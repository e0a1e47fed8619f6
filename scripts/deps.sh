#!/bin/sh
# Installs the Debian 12 packages the client, its tests and its tools need.
set -eu
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi
PACKAGES="cmake ninja-build clang libclang-rt-14-dev lld g++ pkg-config libsdl2-dev libgl-dev libegl-dev \
  libgl1-mesa-dri libegl-mesa0 libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev libgmp-dev \
  python3 xvfb xauth xdotool x11-utils imagemagick fonts-dejavu-core \
  xfonts-base xdg-utils openbox wmctrl \
  desktop-file-utils appstream man-db dpkg-dev file lintian"
missing=""
for p in $PACKAGES; do
    dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
if [ -n "$missing" ]; then
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
fi
