#!/bin/sh
# producer_forms.sh [BUILD_DIR]: writes tests/data/reports/producers/FORM/NAME.pdf, sample reports of
# matches/NAME.json as other producers print them, which the reader must read to the record of
# tests/data/reports/NAME.pdf. Run by hand after changing the layout or a producer form; commit the PDFs.
#
# Maintainers' tools, Debian packages (not needed by the build or the tests):
#   chromium, libreoffice-writer, ghostscript, qpdf (and poppler-utils to look: pdftotext -layout)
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
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
data=$root/tests/data/reports
out=$data/producers
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

names="frauen_4er wechsel Sportwinner_6erMannschaft"
"$build/tools/sample_reports/make-sample-reports" --sources "$root/tools/sample_reports/matches" "$tmp" $names >/dev/null
for form in libreoffice chromium-table chromium-float ghostscript ghostscript-space-gaps ghostscript-no-gaps ghostscript-round-trip \
  qpdf-object-streams qpdf-rotate-90 qpdf-rotate-270; do
  rm -rf "${out:?}/$form"
  mkdir -p "$out/$form"
done

chrome() { # HTML PDF
  chromium --headless --no-sandbox --disable-gpu --no-pdf-header-footer --user-data-dir="$tmp/chromium" \
    --print-to-pdf="$2" "file://$1" 2>/dev/null
}

for name in $names; do
  pdf=$name.pdf
  # the six-starter table is left out: the largest file, and its two pages are covered by chromium-float/
  [ "$name" = Sportwinner_6erMannschaft ] || chrome "$tmp/$name.table.html" "$out/chromium-table/$pdf"
  chrome "$tmp/$name.floating.html" "$out/chromium-float/$pdf"
  cp "$tmp/$name.fodt" "$tmp/lo-$name.fodt"
  soffice --headless "-env:UserInstallation=file://$tmp/libreoffice" --convert-to pdf --outdir "$tmp" \
    "$tmp/lo-$name.fodt" >/dev/null
  mv "$tmp/lo-$name.pdf" "$out/libreoffice/$pdf"
  ps2pdf "$tmp/$name.ps" "$out/ghostscript/$pdf"
  ps2pdf "$tmp/$name.space-gaps.ps" "$out/ghostscript-space-gaps/$pdf"
  ps2pdf "$tmp/$name.no-gaps.ps" "$out/ghostscript-no-gaps/$pdf"
  pdf2ps "$data/plain/$pdf" "$tmp/$name.round-trip.ps"
  ps2pdf "$tmp/$name.round-trip.ps" "$out/ghostscript-round-trip/$pdf"
  qpdf --object-streams=generate "$data/$pdf" "$out/qpdf-object-streams/$pdf"
  qpdf --rotate=+90 "$data/plain/$pdf" "$out/qpdf-rotate-90/$pdf"
  qpdf --rotate=+270 "$data/$pdf" "$out/qpdf-rotate-270/$pdf"
done
find "$out" -name '*.pdf' | sort
