#!/usr/bin/env bash
# Builds Orvanto in ./build-san with gcc's AddressSanitizer (LeakSanitizer with it) and
# UndefinedBehaviorSanitizer (-DORVANTO_SANITIZE=ON: any fault or undefined behaviour stops the
# program) and runs the whole test suite there, offscreen and in parallel. CTest gives every test
# the sanitizers' options (cmake/OrvantoTargets.cmake; the leaks of Qt and the libraries under it
# are suppressed by tests/lsan_suppressions.txt). Arguments go to ctest:
#
#   ./scripts/sanitize.sh                # everything
#   ./scripts/sanitize.sh -R Fallos      # some tests
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"

build="$root/build-san"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=g++ -DORVANTO_SANITIZE=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest -j"$(nproc)" --output-on-failure "$@"
