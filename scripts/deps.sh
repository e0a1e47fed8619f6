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
# One query for all of them: a dpkg call of its own for each costs seconds.
installed=" $(dpkg-query -W -f='${Package}:${db:Status-Status} ' $PACKAGES 2>/dev/null || true) "
missing=""
for p in $PACKAGES; do
    case $installed in
    *" $p:installed "*) ;;
    *) missing="$missing $p" ;;
    esac
done
if [ -n "$missing" ]; then
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
fi
