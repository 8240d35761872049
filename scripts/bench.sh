#!/usr/bin/env bash
# Builds and runs Orvanto's benchmark: every figure beside its target, in one run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" --target bench_orvanto orvanto-board
QT_QPA_PLATFORM=offscreen "$root/build/bench/bench_orvanto"
