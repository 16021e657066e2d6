#!/usr/bin/env bash
# Installs the Debian packages that building and testing certprep need,
# but only those that are missing. Runs apt-get when we are root; otherwise
# it prints the command to run.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libncurses-dev libhpdf-dev libcli11-dev libxml2-dev fonts-dejavu-core
  libgtest-dev libgmock-dev
  libzxing-dev libsqlite3-dev
  tmux poppler-utils faketime time
  # certprep-bank grade: geometry, the QR code, image files and PDF pages.
  libopencv-core-dev libopencv-imgproc-dev libleptonica-dev libpoppler-cpp-dev
  clang libclang-rt-14-dev
  # make package, and the tests of the pages, the completion and the package.
  dpkg-dev file mandoc man-db
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
