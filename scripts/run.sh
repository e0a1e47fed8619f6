#!/bin/sh
# Installs the packages, builds the client with its data files and starts it.
set -eu
cd "$(dirname "$0")/.."
sh scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DNEMRA_TESTS=OFF -DNEMRA_FUZZ=OFF
cmake --build build -j "$(nproc)"
exec build/client/nemra "$@"
