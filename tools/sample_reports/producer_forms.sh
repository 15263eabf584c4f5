#!/bin/sh
# producer_forms.sh [BUILD_DIR [FORM...]]: writes tests/data/reports/producers/FORM/NAME.pdf (every form,
# or the FORMs named, so that the others' files stay as they are), sample reports of
# matches/NAME.json as other producers print them, which the reader must read to the record of
# tests/data/reports/NAME.pdf. Run by hand after changing the layout or a producer form; commit the PDFs.
#
# Maintainers' tools, Debian packages (not needed by the build or the tests):
#   chromium, libreoffice-writer, ghostscript, qpdf, poppler-utils (pdftocairo; pdftotext -layout to look)
#
# Forms:
#   libreoffice/       a flat ODT of one paragraph per row with tab stops, exported by LibreOffice Writer
#   chromium-table/    an HTML table per page, printed by headless Chromium
#   chromium-float/    HTML with the two-part headings' right halves floating, drawn before the rest
#   ghostscript/       ps2pdf of PostScript in Helvetica, Latin-1 (gap rows: code 0xA0, named space)
#   ghostscript-space-gaps/  the same with the gap rows drawn as the blank of code 0x20
#   ghostscript-no-gaps/  the same with the gap rows not drawn at all
#   ghostscript-round-trip/  pdf2ps + ps2pdf of the hand-written sample (Helvetica)
#   qpdf-object-streams/  qpdf --object-streams=generate of the Qt-written sample
#   qpdf-rotate-90/, qpdf-rotate-270/  qpdf --rotate of the hand-written and the Qt-written sample
#   cairo/             pdftocairo -pdf (poppler through cairo, as cairo-based print to file writes) of the
#                      Qt-written sample: the gap rows' no-break space becomes a plain blank
#   cairo-ghostscript-round-trip/  pdf2ps + ps2pdf of that
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
[ $# -gt 0 ] && shift
data=$root/tests/data/reports
out=$data/producers
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

all="libreoffice chromium-table chromium-float ghostscript ghostscript-space-gaps ghostscript-no-gaps
  ghostscript-round-trip qpdf-object-streams qpdf-rotate-90 qpdf-rotate-270 cairo cairo-ghostscript-round-trip"
forms=${*:-$all}
for form in $forms; do
  case " $(echo $all) " in *" $form "*) ;; *) echo "unknown form: $form" >&2; exit 2 ;; esac
  rm -rf "${out:?}/$form"
  mkdir -p "$out/$form"
done
wanted() { case " $forms " in *" $1 "*) return 0 ;; esac; return 1; }

names="frauen_4er wechsel Sportwinner_6erMannschaft"
"$build/tools/sample_reports/make-sample-reports" --sources "$root/tools/sample_reports/matches" "$tmp" $names >/dev/null

chrome() { # HTML PDF
  chromium --headless --no-sandbox --disable-gpu --no-pdf-header-footer --user-data-dir="$tmp/chromium" \
    --print-to-pdf="$2" "file://$1" 2>/dev/null
}

for name in $names; do
  pdf=$name.pdf
  # the six-starter table is left out: the largest file, and its two pages are covered by chromium-float/
  if wanted chromium-table && [ "$name" != Sportwinner_6erMannschaft ]; then
    chrome "$tmp/$name.table.html" "$out/chromium-table/$pdf"
  fi
  if wanted chromium-float; then chrome "$tmp/$name.floating.html" "$out/chromium-float/$pdf"; fi
  if wanted libreoffice; then
    cp "$tmp/$name.fodt" "$tmp/lo-$name.fodt"
    soffice --headless "-env:UserInstallation=file://$tmp/libreoffice" --convert-to pdf --outdir "$tmp" \
      "$tmp/lo-$name.fodt" >/dev/null
    mv "$tmp/lo-$name.pdf" "$out/libreoffice/$pdf"
  fi
  if wanted ghostscript; then ps2pdf "$tmp/$name.ps" "$out/ghostscript/$pdf"; fi
  if wanted ghostscript-space-gaps; then ps2pdf "$tmp/$name.space-gaps.ps" "$out/ghostscript-space-gaps/$pdf"; fi
  if wanted ghostscript-no-gaps; then ps2pdf "$tmp/$name.no-gaps.ps" "$out/ghostscript-no-gaps/$pdf"; fi
  if wanted ghostscript-round-trip; then
    pdf2ps "$data/plain/$pdf" "$tmp/$name.round-trip.ps"
    ps2pdf "$tmp/$name.round-trip.ps" "$out/ghostscript-round-trip/$pdf"
  fi
  if wanted qpdf-object-streams; then qpdf --object-streams=generate "$data/$pdf" "$out/qpdf-object-streams/$pdf"; fi
  if wanted qpdf-rotate-90; then qpdf --rotate=+90 "$data/plain/$pdf" "$out/qpdf-rotate-90/$pdf"; fi
  if wanted qpdf-rotate-270; then qpdf --rotate=+270 "$data/$pdf" "$out/qpdf-rotate-270/$pdf"; fi
  if wanted cairo || wanted cairo-ghostscript-round-trip; then
    pdftocairo -pdf "$data/$pdf" "$tmp/$name.cairo.pdf"
    if wanted cairo; then cp "$tmp/$name.cairo.pdf" "$out/cairo/$pdf"; fi
    if wanted cairo-ghostscript-round-trip; then
      pdf2ps "$tmp/$name.cairo.pdf" "$tmp/$name.cairo.ps"
      ps2pdf "$tmp/$name.cairo.ps" "$out/cairo-ghostscript-round-trip/$pdf"
    fi
  fi
done
for form in $forms; do find "$out/$form" -name '*.pdf'; done | sort
