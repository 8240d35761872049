#!/usr/bin/env bash
# Packs this build tree as the Debian package and checks what a lab computer gets from it: the
# files, the control data, the menu entries and metadata, and, from an unpacked copy, the simulated
# board sending force bytes, bin/orvanto starting offscreen with the machine's port settings, and
# the practice launcher showing the start window on a private X server and cleaning up after itself.
#
#   check_package.sh BUILD_DIR SOURCE_DIR
#
# Everything it makes lives in one temporary folder, so it runs beside any other test.
set -uo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/orvanto-package.XXXXXX")
root=$work/root
background=()
cleanup() {
    local p
    for pid in "${background[@]}"; do
        kill -TERM "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    # Anything still running a program of the unpacked package (a launcher that failed to stop it).
    for p in /proc/[0-9]*; do
        [[ "$(readlink "$p/exe" 2>/dev/null)" == "$root"/* ]] && kill -KILL "${p#/proc/}" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT

passed=0
failed=0
check() { # check NAME COMMAND...: runs COMMAND, counts and reports the result
    local name=$1
    shift
    if "$@"; then
        passed=$((passed + 1))
        echo "ok      $name"
    else
        failed=$((failed + 1))
        echo "FAILED  $name"
    fi
}
finish() {
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ]
    exit
}
# wait_for SECONDS COMMAND...: polls COMMAND every 0.1 s until it succeeds or the time is up.
wait_for() {
    local tries=$(($1 * 10))
    shift
    while ! "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}
not() { ! "$@"; }
same_lines() { # same_lines EXPECTED ACTUAL: files with the same lines, a diff when not
    diff -u "$1" "$2" >&2
}

# --- The package -------------------------------------------------------------------------------
# Packed from the tree as built (cpack builds nothing), into a folder of this run only.
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    check "cpack builds the package" false
    finish
fi
debs=("$work"/out/orvanto_*.deb)
check "one package, named orvanto_VERSION-RELEASE_ARCH.deb" \
    test "${#debs[@]}" -eq 1 -a -f "${debs[0]}"
deb=${debs[0]}

# Exactly these files: the programs, the menu entries, the icon, the metadata and the manual pages,
# and nothing else (no test, benchmark or build-tree file).
cat >"$work/expected-files" <<'LIST'
usr/bin/orvanto
usr/bin/orvanto-board
usr/bin/orvanto-practica
usr/libexec/orvanto/orvanto
usr/share/applications/org.example.orvanto.desktop
usr/share/applications/org.example.orvanto.practica.desktop
usr/share/icons/hicolor/128x128/apps/org.example.orvanto.png
usr/share/icons/hicolor/16x16/apps/org.example.orvanto.png
usr/share/icons/hicolor/22x22/apps/org.example.orvanto.png
usr/share/icons/hicolor/24x24/apps/org.example.orvanto.png
usr/share/icons/hicolor/256x256/apps/org.example.orvanto.png
usr/share/icons/hicolor/32x32/apps/org.example.orvanto.png
usr/share/icons/hicolor/48x48/apps/org.example.orvanto.png
usr/share/icons/hicolor/64x64/apps/org.example.orvanto.png
usr/share/icons/hicolor/scalable/apps/org.example.orvanto.svg
usr/share/man/man1/orvanto-board.1.gz
usr/share/man/man1/orvanto-practica.1.gz
usr/share/man/man1/orvanto.1.gz
usr/share/metainfo/org.example.orvanto.metainfo.xml
LIST
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | LC_ALL=C sort \
    >"$work/files"
check "the package holds exactly the installed files" same_lines "$work/expected-files" "$work/files"

field() { dpkg-deb --field "$deb" "$1"; }
check "maintainer" test "$(field Maintainer)" = "Equipo Orvanto <orvanto@example.org>"
# Depends as dpkg-shlibdeps found them from the programs, plus what Qt loads at run time.
depends=$(field Depends)
for needed in libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6 libqt6printsupport6 \
    libqcustomplot2.1-qt6 qt6-qpa-plugins qt6-translations-l10n; do
    check "depends on $needed" grep -qE "(^|, )$needed( |,|$)" <<<"$depends"
done
check "depends on no development package" not grep -qE -- "-dev( |,|$)" <<<"$depends"
# A synopsis, then the long description in two paragraphs (Spanish, English).
check "description has a synopsis and two paragraphs" \
    test "$(field Description | grep -c '^ \.$')" -eq 1

# --- The unpacked files ------------------------------------------------------------------------
dpkg-deb -x "$deb" "$root"
for program in usr/bin/orvanto-board usr/libexec/orvanto/orvanto; do
    check "$program has no run path" not grep -qE "RPATH|RUNPATH" <(readelf -d "$root/$program")
    check "$program is stripped" not grep -qF ".debug_info" <(readelf -S "$root/$program")
done
check "no packaged file names the build or source tree" \
    not grep -rlF -e "$build" -e "$source_dir" "$root"

apps=$root/usr/share/applications
for entry in "$apps"/org.example.orvanto.desktop "$apps"/org.example.orvanto.practica.desktop; do
    name=$(basename "$entry")
    check "$name is valid" desktop-file-validate "$entry"
    exec_command=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    check "$name starts a packaged program ($exec_command)" test -x "$root/usr/bin/$exec_command"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    check "$name shows the packaged icon ($icon)" \
        test -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg"
done
check "menu names" test "$(grep -h '^Name=' "$apps"/*.desktop | LC_ALL=C sort | tr '\n' '|')" \
    = "Name=Orvanto|Name=Orvanto (placa simulada)|"
check "AppStream metadata is valid" \
    appstreamcli validate --no-net "$root/usr/share/metainfo/org.example.orvanto.metainfo.xml"
for size in 16 22 24 32 48 64 128 256; do
    check "the ${size}x${size} icon is ${size}x${size}" test "${size}x${size}" = \
        "$(identify -format "%wx%h" "$root/usr/share/icons/hicolor/${size}x${size}/apps/org.example.orvanto.png")"
done
for page in orvanto orvanto-board; do
    check "manual page $page renders without warnings" \
        test -z "$(zcat "$root/usr/share/man/man1/$page.1.gz" | groff -man -Tutf8 -ww -z 2>&1)"
done
check "orvanto-practica's manual page is orvanto's" \
    test "$(zcat "$root/usr/share/man/man1/orvanto-practica.1.gz")" = ".so man1/orvanto.1"

# --- The packaged board ------------------------------------------------------------------------
link=$work/placa
"$root/usr/bin/orvanto-board" --link "$link" >"$work/board.out" 2>"$work/board.err" &
board=$!
background+=("$board")
check "the board publishes its pseudo-terminal" wait_for 10 test -c "$link"
check "the board says where" wait_for 5 grep -qxF "ready $link" "$work/board.out"
timeout 10 head -c 400 <"$link" >"$work/bytes"
check "the board sends force bytes" test "$(stat -c %s "$work/bytes")" -eq 400
check "the force bytes vary" test "$(od -An -v -tu1 "$work/bytes" | tr -s ' ' '\n' | sort -u | wc -l)" -gt 2

# --- bin/orvanto, offscreen, with the machine's settings file ----------------------------------
# The settings file points COM2 at the board; the program must get it in its environment and come
# up: single-instance lock taken and data folder made (both done before the start window shows),
# still running a couple of seconds later, and nothing on its error output.
printf '# Test machine\nORVANTO_COM2=%s\n' "$link" >"$work/default-orvanto"
mkdir -p "$work/home1" "$work/run1"
chmod 700 "$work/run1"
env -u ORVANTO_COM1 -u ORVANTO_COM2 -u DISPLAY -u WAYLAND_DISPLAY \
    ORVANTO_ENV_FILE="$work/default-orvanto" QT_QPA_PLATFORM=offscreen \
    HOME="$work/home1" XDG_CONFIG_HOME="$work/home1/.config" XDG_RUNTIME_DIR="$work/run1" \
    "$root/usr/bin/orvanto" >"$work/orvanto.out" 2>"$work/orvanto.err" &
program=$!
background+=("$program")
check "orvanto starts up (instance lock taken)" wait_for 20 test -e "$work/run1/orvanto.lock"
check "orvanto makes its data folder" wait_for 10 test -d "$work/home1/Desktop/Prácticas Datos/Tavex"
check "bin/orvanto runs the packaged program" \
    test "$(readlink -f "/proc/$program/exe")" = "$(readlink -f "$root/usr/libexec/orvanto/orvanto")"
check "the machine's settings reach the program" \
    grep -qxF "ORVANTO_COM2=$link" <(tr '\0' '\n' <"/proc/$program/environ")
sleep 2
check "orvanto stays up" kill -0 "$program"
# The offscreen platform has no window stacking and says so when the start window is raised.
check "orvanto writes no error" not grep -vxF "This plugin does not support raise()" "$work/orvanto.err"
kill -TERM "$program"
wait "$program" 2>/dev/null
kill -TERM "$board"
wait "$board" 2>/dev/null
check "the board removes its link when stopped" test ! -e "$link" -a ! -L "$link"

# --- bin/orvanto-practica on a private X server ------------------------------------------------
# Its own simulated board on both ports, the start window shown; stopping the launcher stops the
# program and the board and removes the private folder.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" &
background+=("$!")
if ! wait_for 20 test -s "$work/display"; then
    cat "$work/xvfb.err" >&2
    check "a private X server starts" false
    finish
fi
display=:$(head -n1 "$work/display")
mkdir -p "$work/home2" "$work/run2"
chmod 700 "$work/run2"
env -u ORVANTO_COM1 -u ORVANTO_COM2 -u ORVANTO_PROGRAM -u ORVANTO_BOARD_PROGRAM -u WAYLAND_DISPLAY \
    ORVANTO_ENV_FILE="$work/default-orvanto" DISPLAY="$display" QT_QPA_PLATFORM=xcb \
    HOME="$work/home2" XDG_CONFIG_HOME="$work/home2/.config" XDG_RUNTIME_DIR="$work/run2" \
    "$root/usr/bin/orvanto-practica" >"$work/practica.out" 2>"$work/practica.err" &
launcher=$!
background+=("$launcher")
start_window() { # the mapped top-level window of class Orvanto, 460 pixels wide
    local id
    id=$(xwininfo -display "$display" -root -children 2>/dev/null |
        awk '/\("orvanto" "Orvanto"\)/ && / 460x/ { print $1; exit }')
    [ -n "$id" ] && xwininfo -display "$display" -id "$id" | grep -q "Map State: IsViewable"
}
check "the practice launcher shows the start window" wait_for 30 start_window
practice_link=$(compgen -G "$work/run2/orvanto-practica.*/placa")
check "its board is on a private link" test -c "$practice_link"
program=""
for child in $(pgrep -P "$launcher"); do
    if [ "$(readlink -f "/proc/$child/exe")" = "$(readlink -f "$root/usr/libexec/orvanto/orvanto")" ]; then
        program=$child
    fi
done
check "it runs the packaged program" test -n "$program"
if [ -n "$program" ]; then
    tr '\0' '\n' <"/proc/$program/environ" >"$work/practice.environ"
    check "COM1 is the simulated board, whatever the settings file says" \
        grep -qxF "ORVANTO_COM1=$practice_link" "$work/practice.environ"
    check "COM2 is the simulated board, whatever the settings file says" \
        grep -qxF "ORVANTO_COM2=$practice_link" "$work/practice.environ"
fi
kill -TERM "$launcher"
check "the launcher ends when stopped" wait_for 15 not kill -0 "$launcher" 2>/dev/null
wait "$launcher" 2>/dev/null
packaged_running() { # is any process running a program from this test's unpacked package?
    local p
    for p in /proc/[0-9]*; do
        [[ "$(readlink "$p/exe" 2>/dev/null)" == "$root"/* ]] && return 0
    done
    return 1
}
check "the program and the board end with it" wait_for 10 not packaged_running
check "its private folder is removed" not compgen -G "$work/run2/orvanto-practica.*"
finish
