#!/usr/bin/env bash
# Runs one fuzz target: every saved regression input, then the fuzzer for the given seconds.
# The fuzzer starts from the shipped files; the corpus folder gathers what it finds.
# Usage: fuzz/run.sh BUILD_FOLDER png|wav|scores SECONDS CORPUS_FOLDER
set -uo pipefail
fuzz_folder=$(cd "$(dirname "$0")" && pwd)
source_folder=$(dirname "$fuzz_folder")
build=${1:?usage: run.sh BUILD_FOLDER TARGET SECONDS CORPUS_FOLDER}
target=${2:?}
seconds=${3:?}
corpus=${4:?}

case $target in
  png) seeds=$source_folder/image options=() ;;
  wav) seeds=$source_folder/sound options=() ;;
  # Only the first 24 bytes of a score input mean anything.
  scores) seeds=$source_folder/scores options=(-max_len=64) ;;
  *) echo "unknown target '$target'" >&2; exit 2 ;;
esac
program=$build/fuzz_$target
regressions=$fuzz_folder/regressions/$target
[ -x "$program" ] || { echo "no $program: run fuzz/build.sh first" >&2; exit 2; }
mkdir -p "$corpus"
corpus=$(cd "$corpus" && pwd)
artifacts=$corpus/../artifacts-$target
mkdir -p "$artifacts"

# Leaks inside the system libraries under SDL are not ours; any other leak fails the run.
export LSAN_OPTIONS="suppressions=$source_folder/tests/sdl/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SDL_AUDIODRIVER=dummy
limits=(-rss_limit_mb=2048 -timeout=10 -artifact_prefix="$artifacts/")

mapfile -t saved < <(find "$regressions" -type f ! -name '.*' 2>/dev/null | sort)
if [ ${#saved[@]} -gt 0 ]; then
  if ! "$program" "${limits[@]}" "${saved[@]}" >"$artifacts/regressions.log" 2>&1; then
    cat "$artifacts/regressions.log" >&2
    echo "FAIL: a saved regression input of $target fails again" >&2
    exit 1
  fi
  echo "${#saved[@]} regression inputs of $target pass"
fi

# The fuzzer starts from the shipped files and the saved inputs; it adds what it finds to the corpus.
starts=("$seeds")
[ -d "$regressions" ] && starts+=("$regressions")
"$program" "${limits[@]}" "${options[@]}" -max_total_time="$seconds" -print_final_stats=1 \
  "$corpus" "${starts[@]}" >"$artifacts/fuzz.log" 2>&1
status=$?
if [ $status -ne 0 ]; then
  grep -v '^#[0-9]' "$artifacts/fuzz.log" | tail -n 60 >&2
  echo "FAIL: fuzz_$target found an input that breaks it (exit $status); it is in $artifacts:" >&2
  ls "$artifacts" >&2
  echo "copy it to fuzz/regressions/$target/ once it is fixed" >&2
  exit 1
fi
grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)|^Done' "$artifacts/fuzz.log"
echo "fuzz_$target: no crash, leak or sanitizer report in $seconds s"
