#!/usr/bin/env bash
# The main job. Until the preview host exists it shows the deliverable.
set -euo pipefail
cd "$(dirname "$0")/.."
lib=build/i386/libpathtest.so
echo "plug-in: $lib"
file -b "$lib"
echo "exports:"
nm -D --defined-only "$lib" | awk '$2 == "T" { print "  " $3 }'
