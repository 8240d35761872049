#!/usr/bin/env bash
# Installs what is needed, builds Orvanto and starts it. When no board is configured
# (ORVANTO_COM1 / ORVANTO_COM2 unset) the simulated board is started and serves COM2.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" --target orvanto orvanto-board

board_pid=""
cleanup() {
    if [ -n "$board_pid" ]; then
        kill "$board_pid" 2>/dev/null || true
        wait "$board_pid" 2>/dev/null || true
    fi
}
trap cleanup EXIT

if [ -z "${ORVANTO_COM1:-}" ] && [ -z "${ORVANTO_COM2:-}" ]; then
    rundir="${XDG_RUNTIME_DIR:-/tmp}"
    link="$rundir/orvanto-board-$$"
    "$root/build/tools/board/orvanto-board" --link "$link" > "$rundir/orvanto-board-$$.out" &
    board_pid=$!
    for _ in $(seq 1 100); do
        [ -e "$link" ] && break
        sleep 0.05
    done
    export ORVANTO_COM2="$link"
    echo "Simulated board on $link (COM2)"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" = "" ]; then
    echo "No display found: starting Orvanto inside a virtual X server (xvfb-run)."
    xvfb-run -a -s "-screen 0 1280x800x24" "$root/build/app/orvanto"
else
    "$root/build/app/orvanto"
fi
