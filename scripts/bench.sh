#!/usr/bin/env bash
# Builds and runs Orvanto's benchmark: every figure beside its target, in one run. The CPU share
# while recording is measured twice: drawn offscreen, and drawn on an X server (a virtual one
# started with xvfb-run), which is what a user's screen costs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" --target bench_orvanto orvanto-board
bench="$root/build/bench/bench_orvanto"

cpu_x=()
if command -v xvfb-run >/dev/null 2>&1; then
    salida="$(QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" "$bench" --solo-cpu || true)"
    valor="$(printf '%s\n' "$salida" | sed -n 's/^cpu=//p' | tail -n 1)"
    if [ -n "$valor" ]; then
        cpu_x=(--cpu-x "$valor")
    fi
else
    echo "xvfb-run is not installed: the CPU share on X is not measured" >&2
fi
QT_QPA_PLATFORM=offscreen "$bench" "${cpu_x[@]}"
