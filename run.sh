#!/usr/bin/env bash
# Installs what is missing, builds in Release and starts Ombrixa.
# Extra arguments go to the program (for example: ./run.sh --port /dev/pts/5).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release
if [ -x build/release/app/ombrixa ]; then
  exec build/release/app/ombrixa "$@"
fi
# A build without the window (-DOMBRIXA_WITH_GUI=OFF): the command-line monitor on the built-in
# loopback device.
echo "Type hex bytes (for example: 01 02 0d 0a) and press Enter; Ctrl+D ends." >&2
exec build/release/cli/ombrixa-cli --port LOOPBACK "$@"
