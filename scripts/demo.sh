#!/usr/bin/env bash
# The main job: renders the gallery of every effect with the preview host.
# `make demo` builds both trees first.
set -euo pipefail
cd "$(dirname "$0")/.."
preview=build/native/pathtest-preview
[ -x "$preview" ] || { echo "demo: $preview is missing: run 'make demo'" >&2; exit 1; }
mkdir -p out
start=$(date +%s.%N)
"$preview" --gallery -o out/gallery.png
end=$(date +%s.%N)
"$preview" --gallery -o out/gallery.svg
echo "gallery.svg: $(stat -c %s out/gallery.svg) bytes"
echo "plug-in:  build/i386/libpathtest.so (32-bit), build/native/libpathtest.so (x86-64)"
echo "gallery:  out/gallery.png ($(awk "BEGIN { printf \"%.2f\", $end - $start }") s), out/gallery.svg"
echo "try:      $preview \"200 100;0 0 0;2;(1 0 0;1 1 0;0 0 1;)v;SlantUp;0.5\" -o out/slant.png"
