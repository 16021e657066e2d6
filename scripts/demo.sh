#!/usr/bin/env bash
# Lays out the sample subjects in <build>/demo and starts certprep there.
set -euo pipefail
build="${1:-build}"
root="$(cd "$(dirname "$0")/.." && pwd)"
demo="$build/demo"
mkdir -p "$demo"
if [ ! -f "$demo/files.lst" ]; then
  cp "$root/examples/files.lst" "$demo/files.lst"
fi
cd "$demo"
exec ../certprep
