#!/usr/bin/env bash
# Fuzzes the recording-file reader for a set time (default 600 s): installs clang and its fuzzer
# runtime when missing, builds build-fuzz/tests/fuzz/fuzz_sample_buffer_file (libFuzzer, ASan and
# UBSan, any undefined behaviour fatal) and runs it from the seed corpus with the dictionary of the
# file's keys. Inputs grow up to 16 KB (-max_len; left to itself libFuzzer stays within 4 KB or
# the largest seed): enough for texts longer than the buffers they come back in, marks of the
# longest kind and a hundred rows or more. The length limit starts at the largest seed and is raised
# ten times faster than libFuzzer's default (-len_control), so that a run of minutes reaches it.
# The seeds in tests/fuzz/corpus are only read; the inputs the run finds go to
# build-fuzz/fuzz-corpus, so later runs start from where earlier ones stopped. A fault stops the run
# and leaves its input in build-fuzz/fuzz-faults/.
#
#   ./scripts/fuzz.sh [seconds]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-600}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
    echo "usage: $0 [seconds]" >&2
    exit 2
fi

"$root/scripts/install-deps.sh"

# clang with libFuzzer and the sanitizer runtimes (Debian 12: clang 14).
runtime_present() {
    local dir
    dir="$(clang++ -print-resource-dir 2>/dev/null)" || return 1
    [ -f "$dir/lib/linux/libclang_rt.fuzzer-$(uname -m).a" ]
}
if ! command -v clang++ >/dev/null || ! runtime_present; then
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo_cmd=(sudo)
    fi
    echo "Installing: clang libclang-rt-dev"
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
        clang libclang-rt-dev
fi

build="$root/build-fuzz"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DORVANTO_FUZZ=ON >/dev/null
cmake --build "$build" -j2 --target fuzz_sample_buffer_file

mkdir -p "$build/fuzz-corpus" "$build/fuzz-faults"
cd "$build"
# Each run saves a recording, which syncs it to disk: in memory that costs nothing, and the fuzzer
# runs some thirty times faster.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi
# libFuzzer writes what it finds into the first folder and only reads the others.
exec "$build/tests/fuzz/fuzz_sample_buffer_file" \
    -max_total_time="$seconds" \
    -max_len=16384 \
    -len_control=10 \
    -dict="$root/tests/fuzz/sample_buffer_file.dict" \
    -artifact_prefix="$build/fuzz-faults/" \
    -print_final_stats=1 \
    "$build/fuzz-corpus" "$root/tests/fuzz/corpus"
