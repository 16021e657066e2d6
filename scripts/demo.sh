#!/usr/bin/env bash
# Starts certprep on the sample subjects, which the build imports into
# <build>/demo with their subject list.
set -euo pipefail
build="${1:-build}"
demo="$build/demo"
if [ ! -f "$demo/files.lst" ]; then
  echo "No sample subjects in $demo: build first (make demo does)." >&2
  exit 1
fi
cd "$demo"
exec ../certprep
