#!/usr/bin/env bash
# Builds the Debian package build/package/ombrixa_<version>_<arch>.deb from this source tree:
# installs what is missing, builds in Release in build/package, and runs cpack. Install it with
#   sudo apt install ./build/package/ombrixa_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
# dpkg-dev computes the package's dependencies (dpkg-shlibdeps); CPack finds the programs
# to examine with file.
./scripts/deps.sh dpkg-dev file
cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
# Only what the package holds; the tests are built and run by ./test.sh.
cmake --build build/package --target ombrixa ombrixa-cli ombrixa_desktop_files
(cd build/package && cpack -G DEB)
ls -l build/package/ombrixa_*.deb
