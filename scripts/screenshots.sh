#!/usr/bin/env bash
# Makes the README's screenshots (docs/*.png) from the real program under a virtual X server.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" --target orvanto-capturas orvanto-board
xvfb-run -a -s "-screen 0 1280x800x24" "$root/build/tools/screenshots/orvanto-capturas" "$root/docs"
# The report's first sheet as a picture, and the sheet with the whole recording's graph when that
# is a later one; the report itself is not kept.
pdftoppm -png -r 60 -f 1 -l 1 -singlefile "$root/docs/informe.pdf" "$root/docs/informe"
hojas="$(pdfinfo "$root/docs/informe.pdf" | sed -n 's/^Pages: *//p')"
for ((hoja = 2; hoja <= hojas; hoja++)); do
    if pdftotext -f "$hoja" -l "$hoja" "$root/docs/informe.pdf" - | grep -q "Registro completo"; then
        pdftoppm -png -r 80 -f "$hoja" -l "$hoja" -singlefile "$root/docs/informe.pdf" \
            "$root/docs/informe_registro"
        break
    fi
done
rm -f "$root/docs/informe.pdf"
