#!/usr/bin/env bash
# Builds the Debian package build-package/orvanto_VERSION-RELEASE_ARCH.deb from a fresh Release
# build of the programs alone (no tests, no benchmarks).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
build="$root/build-package"
rm -rf "$build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DORVANTO_BUILD_TESTS=OFF >/dev/null
cmake --build "$build"
(cd "$build" && cpack -G DEB)
echo "Package: $(ls "$build"/orvanto_*.deb)"
