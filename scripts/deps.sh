#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need, and any packages
# named as arguments (scripts/package.sh names what building the package needs).
# Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache mold
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libgl-dev
  fonts-dejavu-core poppler-utils
  g++-mingw-w64-x86-64-posix googletest wine64 socat
  qt6-svg-dev desktop-file-utils appstream man-db
  # Programs no one here wrote, on the pass-through's link in tests/cli/real-peers-test.py
  # (pymodbus's serial server needs serial-asyncio, only recommended by its package).
  mbpoll python3-pymodbus python3-serial python3-serial-asyncio
  "$@"
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
  else
    echo "These packages are missing and this user is not root (and sudo is absent): ${missing[*]}" >&2
    exit 1
  fi
fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
