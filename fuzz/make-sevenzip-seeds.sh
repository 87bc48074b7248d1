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
# A coder that asks for 1 GiB (a PPMd model): read from a pipe, whose size is not known ahead, the
# command keeps the memory asked for instead of fitting it to the small file.
for he in off on; do
  (cd "$tmp" && cat napisy.txt | 7z a -t7z -bd -y -m0=PPMd:mem=1g "-mhe=$he" -pHq7Lm2Vx9Pa4Tc8R \
    -sinapisy.txt "PPMd-1g-$he.7z" >/dev/null)
  cp "$tmp/PPMd-1g-$he.7z" "$out/"
done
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
# The same coder in the packed header itself, which the library runs while it opens the archive: 64
# stored bytes, then a header giving one folder whose PPMd coder asks for a 1 GiB model.
{
  printf '\x1a\x00'
  head -c 64 /dev/zero | tr '\0' '\1'
  printf '\x17\x06\x00\x01\x09\x40\x00\x07\x0b\x01\x00\x01\x23\x03\x04\x01\x05\x06\x00\x00\x00\x40\x0c\x40\x00\x00'
} >"$enc/header-ppmd-1g.bin"
