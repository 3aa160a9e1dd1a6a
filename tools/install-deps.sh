#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages that building and playing need (play), or those and
# everything the tools and the tests need as well (test, the default), when they are missing.
# Usage: tools/install-deps.sh [play|test]
set -euo pipefail

play_packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-mixer-dev libpng-dev zlib1g-dev
  # the X fonts with Japanese glyphs that the score-file warning box is drawn with
  xfonts-base
)
test_packages=(
  libfreetype-dev fonts-dejavu-core
  googletest libgtest-dev
  xvfb xdotool x11-utils x11-apps libxdamage-dev
  clang libclang-rt-14-dev clang-format
)

case ${1:-test} in
  play) packages=("${play_packages[@]}") ;;
  test) packages=("${play_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [play|test]" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
