#!/usr/bin/env bash
# Installs what is needed, builds Orvanto and starts it. When no board is configured
# (ORVANTO_COM1 / ORVANTO_COM2 unset) it starts through the practice launcher, the one installed as
# orvanto-practica, which serves both ports from the simulated board.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" --target orvanto orvanto-board

if [ -z "${ORVANTO_COM1:-}" ] && [ -z "${ORVANTO_COM2:-}" ]; then
    export ORVANTO_PROGRAM="$root/build/app/orvanto"
    export ORVANTO_BOARD_PROGRAM="$root/build/tools/board/orvanto-board"
    command=("$root/packaging/orvanto-practica")
else
    command=("$root/build/app/orvanto")
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" = "" ]; then
    echo "No display found: starting Orvanto inside a virtual X server (xvfb-run)."
    exec xvfb-run -a -s "-screen 0 1280x800x24" "${command[@]}"
fi
exec "${command[@]}"
