#!/usr/bin/env bash
# Makes the README's screenshots (docs/*.png) from the real program under a virtual X server.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" --target orvanto-capturas orvanto-board
xvfb-run -a -s "-screen 0 1280x800x24" "$root/build/tools/screenshots/orvanto-capturas" "$root/docs"
# The report's first sheet as a picture; the report itself is not kept.
pdftoppm -png -r 60 -f 1 -l 1 -singlefile "$root/docs/informe.pdf" "$root/docs/informe"
rm -f "$root/docs/informe.pdf"
