#!/usr/bin/env bash
# Shows that the game's include folders reach its own headers and platform/kit.h but neither
# platform/sdl/ nor SDL, while the same include compiles from the repository root: the folders are
# what stops it. Usage: game_include_check.sh COMPILER GAME_INCLUDE_DIRS(;-separated) SOURCE_FOLDER
set -uo pipefail
compiler=$1
IFS=';' read -ra game_dirs <<<"$2"
source_folder=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# Compiles a file that includes game/game.h and $1 with the include folders that follow; prints
# the compiler's messages.
compile() {
  local header=$1
  shift
  printf '#include "game/game.h"\n#include "%s"\n' "$header" >"$work/probe.cpp"
  local flags=()
  for dir in "$@"; do flags+=("-I$dir"); done
  "$compiler" -std=c++17 -fsyntax-only "${flags[@]}" "$work/probe.cpp" 2>&1
}

expect() {
  local what=$1 wanted=$2 header=$3
  shift 3
  local output result
  output=$(compile "$header" "$@")
  result=$?
  if [ "$wanted" = compiles ] && [ $result -ne 0 ]; then
    echo "FAIL: $what: $header does not compile"$'\n'"$output"
    status=1
  elif [ "$wanted" = refused ] &&
    { [ $result -eq 0 ] || ! grep -q "$header: No such file or directory" <<<"$output"; }; then
    echo "FAIL: $what: $header was not refused for want of the file"$'\n'"$output"
    status=1
  else
    echo "ok: $what: $header $wanted"
  fi
}

expect "the game's folders" compiles platform/kit.h "${game_dirs[@]}"
expect "the game's folders" refused platform/sdl/picture.h "${game_dirs[@]}"
expect "the game's folders" refused platform/sdl/kit_state.h "${game_dirs[@]}"
expect "the game's folders" refused SDL.h "${game_dirs[@]}"
expect "the repository root" compiles platform/sdl/picture.h "$source_folder"
exit $status
