#!/usr/bin/env bash
# Writes the web build's font: DejaVu Sans cut down to the glyphs the game can draw (Latin,
# digits, punctuation, the operators × and ÷, the stars ★ ☆) plus every other character that
# appears in the game's texts and data. Uses fonttools' pyftsubset (Debian's fonttools).
#   web/tools/font-subset.sh SOURCE_DIR FONT OUT
set -euo pipefail
src="$1" font="$2" out="$3"
text="$out.chars.txt"
# Every character of the sources and data files; characters the font lacks are skipped.
find "$src/assets" "$src/engine" "$src/kit" "$src/game" "$src/ads" "$src/diagnostics" -type f \
    \( -name '*.json' -o -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 cat > "$text"
pyftsubset "$font" --output-file="$out.tmp" --text-file="$text" --no-hinting --layout-features='kern,liga' --drop-tables+=FFTM \
    --unicodes='U+0020-007E,U+00A0-00FF,U+00D7,U+00F7,U+2013-2014,U+2018-201D,U+2022,U+2026,U+2212,U+2605-2606'
mv "$out.tmp" "$out"
rm -f "$text"
