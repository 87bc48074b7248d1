#!/usr/bin/env bash
# Remakes the seed archives of fuzz_sevenzip_read in corpus/sevenzip_read: the sample subtitles of
# tests/fixtures/answers packed by the 7z command with every method, headers encrypted or not.
set -euo pipefail
cd "$(dirname "$0")"
out=corpus/sevenzip_read
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp ../tests/fixtures/answers/napisy.txt "$tmp/"
for method in LZMA LZMA2 PPMd BZip2 Deflate Copy; do
  for he in off on; do
    (cd "$tmp" && 7z a -t7z -bd -y "-m0=$method" "-mhe=$he" -pHq7Lm2Vx9Pa4Tc8R "$method-$he.7z" napisy.txt >/dev/null)
    cp "$tmp/$method-$he.7z" "$out/"
  done
done
(cd "$tmp" && 7z a -t7z -bd -y plain.7z napisy.txt >/dev/null)
cp "$tmp/plain.7z" "$out/"
# header-bomb.7z is kept as it is: 64 stored bytes whose packed header declares 512 MiB (the archive of
# tests/support/PackedHeaderArchive.h).

# fuzz_sevenzip_encoded_header takes the archive without its start header, after 2 bytes giving the
# next header's length (the "-on" archives have encoded headers).
enc=corpus/sevenzip_encoded_header
mkdir -p "$enc"
for archive in "$out"/*.7z; do
  size=$(od -An -tu8 -j20 -N8 "$archive" | tr -d ' ')
  seed="$enc/$(basename "$archive" .7z).bin"
  printf "\\x$(printf %02x $((size & 255)))\\x$(printf %02x $((size >> 8)))" >"$seed"
  tail -c +33 "$archive" >>"$seed"
done
