#!/usr/bin/env bash
# Shows that game/ includes only the C++ standard library, game/, platform/kit.h and
# platform/files.h: the game's include folders reach game/ and platform/kit.h but neither
# platform/sdl/ nor SDL (the same include compiles from the repository root), and every header that
# a file of game/ includes directly is one of those, on the real game/, while planted includes of
# anything else are refused. Usage: game_include_check.sh COMPILER GAME_INCLUDE_DIRS(;-separated)
# SOURCE_FOLDER
set -uo pipefail
compiler=$1
IFS=';' read -ra game_dirs <<<"$2"
source_folder=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# --- The include folders. ---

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
    { [ $result -eq 0 ] ||
      ! grep -qE "$header: No such file or directory|'$header' file not found" <<<"$output"; }; then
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

# --- The headers that game/ includes directly. ---

# The C++17 standard library's headers; the C library is reached through its <cxxx> forms.
standard_names=(
  algorithm any array atomic bitset charconv chrono codecvt complex condition_variable deque
  exception execution filesystem forward_list fstream functional future initializer_list iomanip
  ios iosfwd iostream istream iterator limits list locale map memory memory_resource mutex new
  numeric optional ostream queue random ratio regex scoped_allocator set shared_mutex sstream
  stack stdexcept streambuf string string_view strstream system_error thread tuple type_traits
  typeindex typeinfo unordered_map unordered_set utility valarray variant vector
  cassert ccomplex cctype cerrno cfenv cfloat cinttypes ciso646 climits clocale cmath csetjmp
  csignal cstdalign cstdarg cstdbool cstddef cstdint cstdio cstdlib cstring ctgmath ctime cuchar
  cwchar cwctype
)

declare -A standard_names_set=()
for name in "${standard_names[@]}"; do standard_names_set[<$name>]=1; done

# Where the compiler finds each standard header: the first of its own <...> folders that holds it.
mapfile -t system_dirs < <("$compiler" -std=c++17 -x c++ -E -v /dev/null -o /dev/null 2>&1 |
  sed -n '/<\.\.\.> search starts here:/,/End of search list/{s/^ //p}')
found=()
for name in "${standard_names[@]}"; do
  for dir in "${system_dirs[@]}"; do
    if [ -f "$dir/$name" ]; then
      found+=("$dir/$name")
      break
    fi
  done
done
declare -A standard_paths=()
while IFS= read -r path; do standard_paths[$path]=1; done < <(realpath "${found[@]}")
if [ ${#standard_paths[@]} -ne ${#standard_names[@]} ]; then
  echo "FAIL: $compiler finds ${#standard_paths[@]} of the ${#standard_names[@]} standard headers"
  status=1
fi

# True when a header that the compiler found at the real path $1 (the path $2 before links are
# followed) is a standard header, or lies in game/ or is platform/kit.h or platform/files.h below
# one of the folders that follow, whose paths are absolute and have no links followed.
allowed() {
  local physical=$1 logical=$2 path root
  shift 2
  [ -n "${standard_paths[$physical]+set}" ] && return 0
  for path in "$logical" "$physical"; do
    for root in "$@"; do
      case ${path#"$root"/} in
        "$path") ;;
        game/* | platform/kit.h | platform/files.h) return 0 ;;
      esac
    done
  done
  return 1
}

# The headers that the compiler reads directly for the file $1, one a line: quoted includes are
# looked up in the folder $2 first, as in the build they are in the file's own folder, then in the
# include folders that follow. Its messages go to $work/messages.
direct_headers() {
  local file=$1 quoteDir=$2
  shift 2
  local flags=(-iquote "$quoteDir")
  for dir in "$@"; do flags+=("-I$dir"); done
  "$compiler" -std=c++17 -x c++ -E -H "${flags[@]}" "$file" -o /dev/null 2>"$work/messages"
  local result=$?
  sed -n 's/^\. //p' "$work/messages"
  return $result
}

# Checks every header that the file $1 of the tree $2 includes directly, with the include folders
# that follow. The compiler's view of the whole file finds includes however they are written, but
# not a header already read through an earlier one: include lines are therefore also looked up on
# their own. Prints what it refuses; false when it refused any.
check_game_file() {
  local file=$1 tree=$2
  shift 2
  local refused=0 headers header line spelled k
  if ! headers=$(direct_headers "$file" "${file%/*}" "$@"); then
    echo "$file does not preprocess with the game's include folders:"
    cat "$work/messages"
    return 1
  fi
  while IFS= read -r line; do
    [[ $line =~ ^[[:space:]]*#[[:space:]]*include ]] || continue
    if [[ ! $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*(\<[^\>]+\>|\"[^\"]+\") ]]; then
      echo "$file: an include that names no header: $line"
      refused=1
      continue
    fi
    spelled=${BASH_REMATCH[1]}
    # Only a header read through a standard one or platform/ can hide from the whole file's view,
    # so a standard header or one of game/ by its own name needs no lookup.
    [ -n "${standard_names_set[$spelled]+set}" ] && continue
    [[ $spelled == \"game/* && $spelled != *..* ]] && continue
    printf '#include %s\n' "$spelled" >"$work/line/probe.cpp"
    if ! header=$(direct_headers "$work/line/probe.cpp" "${file%/*}" "$@") ||
      [ -z "$header" ]; then
      echo "$file: $spelled is not found with the game's include folders:"
      cat "$work/messages"
      refused=1
      continue
    fi
    headers+=$'\n'${header%%$'\n'*}
  done <"$file"
  local -A seen=()
  local list=() physical logical roots
  while IFS= read -r header; do
    [ -n "$header" ] && [ -z "${seen[$header]+set}" ] && seen[$header]=1 && list+=("$header")
  done <<<"$headers"
  [ ${#list[@]} -eq 0 ] && return $refused
  mapfile -t physical < <(realpath -m "${list[@]}")
  mapfile -t logical < <(realpath -ms "${list[@]}")
  mapfile -t roots < <(realpath -ms "$tree" "$@")
  for k in "${!list[@]}"; do
    if ! allowed "${physical[k]}" "${logical[k]}" "${roots[@]}"; then
      echo "$file includes ${list[k]}: game/ may include only the C++ standard library, game/," \
        "platform/kit.h and platform/files.h"
      refused=1
    fi
  done
  return $refused
}

# The line lookups' probe lies alone in its folder, so that only the file's own folder answers
# for it first.
mkdir -p "$work/line"
real_game=ok
for file in "$source_folder"/game/*; do
  if ! check_game_file "$file" "$source_folder" "${game_dirs[@]}"; then
    real_game=refused
  fi
done
if [ $real_game = ok ]; then
  echo "ok: the real game/ includes only what it may"
else
  echo "FAIL: the real game/ includes what it may not"
  status=1
fi

# A copy of the repository whose game/ is a copy of the real one, with platform/ linked in.
mkdir -p "$work/tree/game" "$work/files/platform"
cp "$source_folder"/game/* "$work/tree/game/"
ln -s "$source_folder/platform" "$work/tree/platform"

# Plants an include, after the lines $3, into a file of the copy's game/ and checks that file with
# the game's include folders and those that follow; a refusal must name the planted header.
expect_planted() {
  local wanted=$1 include=$2 before=$3
  shift 3
  printf '// A planted include.\n%s#include %s\n' "$before" "$include" >"$work/tree/game/planted.cpp"
  local output result header
  output=$(check_game_file "$work/tree/game/planted.cpp" "$work/tree" "${game_dirs[@]}" "$@")
  result=$?
  header=${include:1:-1}
  if [ "$wanted" = accepted ] && [ $result -ne 0 ]; then
    echo "FAIL: $include was refused in game/"$'\n'"$output"
    status=1
  elif [ "$wanted" = refused ] &&
    { [ $result -eq 0 ] || ! grep -qF "${header##*/}" <<<"$output"; }; then
    echo "FAIL: $include was not refused in game/"$'\n'"$output"
    status=1
  else
    echo "ok: $include $wanted in game/${output:+: $(head -n 1 <<<"$output")}"
  fi
}

expect_planted accepted '<cstdio>' ''
expect_planted accepted '<strstream>' ''
expect_planted accepted '"board.h"' ''
expect_planted accepted '"platform/kit.h"' ''
# The file layer's header is the game's to include, whether or not it is there yet.
echo '// A stand-in for the file layer.' >"$work/files/platform/files.h"
expect_planted accepted '"platform/files.h"' '' "$work/files"
expect_planted refused '<SDL2/SDL.h>' ''
expect_planted refused '<unistd.h>' ''
expect_planted refused '<png.h>' ''
# Read already through <cstdio>: only the line's own lookup sees it.
expect_planted refused '<stdio.h>' $'#include <cstdio>\n'
expect_planted refused '<cxxabi.h>' ''
expect_planted refused '"platform/sdl/picture.h"' ''
# Reached through a folder that the game's are not, or past them: still refused.
expect_planted refused '"platform/sdl/picture.h"' '' "$source_folder"
expect_planted refused '"../platform/sdl/picture.h"' ''
expect_planted refused "\"$source_folder/platform/sdl/picture.h\"" ''
exit $status
