#!/usr/bin/env bash
# Soak of the randomized model test (tests/e2e/modelo_aleatorio.h): many seeded sequences of user and
# system events against the real program and the simulated boards, the invariants checked after
# every event.
#
#   scripts/soak.sh [SEQUENCES [FIRST_SEED [JOBS]]]     default: 200 sequences from seed 1000, 1 job
#
# ORVANTO_EVENTOS sets the events per sequence (default 200). Each sequence prints one line; the
# totals follow, and the report of every sequence that broke an invariant, with the command that
# replays it. The exit status is non-zero when any did. Build first:
#   cmake --build build --target test_modelo_aleatorio
# (ORVANTO_PROGRAMA_SOAK names another copy of the test program, to go on building meanwhile.)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
programa="${ORVANTO_PROGRAMA_SOAK:-$root/build/tests/e2e/test_modelo_aleatorio}"
secuencias="${1:-200}"
primera="${2:-1000}"
trabajos="${3:-1}"
if [[ ! -x "$programa" ]]; then
    echo "soak.sh: $programa is missing; build it first" >&2
    exit 2
fi
registros="$(mktemp -d)"
trap 'rm -rf "$registros"' EXIT

export QT_QPA_PLATFORM=offscreen LC_ALL=C LANG=C TZ=UTC
por_trabajo=$(((secuencias + trabajos - 1) / trabajos))
for ((t = 0; t < trabajos; ++t)); do
    desde=$((primera + t * por_trabajo))
    n=$((secuencias - t * por_trabajo))
    ((n > por_trabajo)) && n=$por_trabajo
    ((n <= 0)) && break
    ORVANTO_SEMILLAS=$n ORVANTO_PRIMERA_SEMILLA=$desde \
        "$programa" --gtest_filter='Semillas/ModeloAleatorio.*' >"$registros/$t.log" 2>&1 &
done
wait || true

grep -h '^\[modelo\]' "$registros"/*.log | sort -t= -k2 -n
awk '/^\[modelo\]/ {
        n++
        for (i = 1; i <= NF; i++) {
            split($i, kv, "=")
            if (kv[1] == "eventos") eventos += kv[2]
            if (kv[1] == "violaciones") { if (kv[2] > 0) { malas++; eventosMalos += ev } }
            if (kv[1] == "eventos") ev = kv[2]
            if (kv[1] == "latencia_max_ms" && kv[2] + 0 > latencia) latencia = kv[2] + 0
            if (kv[1] == "escritores" && kv[2] + 0 > escritores) escritores = kv[2] + 0
        }
     }
     END {
        printf "\n%d secuencias, %d eventos; %d secuencias con alguna violación, %d secuencias (%d eventos) limpias\n",
               n, eventos, malas, n - malas, eventos - eventosMalos
        printf "respuesta más lenta: %d ms; escritores en las líneas: %d\n", latencia, escritores
     }' "$registros"/*.log
esperadas=$secuencias
hechas=$(grep -h -c '^\[modelo\]' "$registros"/*.log | awk '{s += $1} END {print s + 0}')
fallo=0
if grep -q '^semilla [0-9]*:' "$registros"/*.log; then
    echo
    awk '/^semilla [0-9]+:/ {p = 1} p {print} /^Para repetirla/ {p = 0; print ""}' "$registros"/*.log
    fallo=1
fi
if ((hechas < esperadas)); then
    echo "soak.sh: only $hechas of $esperadas sequences reported (a crash?); the logs:" >&2
    tail -n 30 "$registros"/*.log >&2
    fallo=1
fi
exit $fallo
