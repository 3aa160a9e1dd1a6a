# The measurements of bench/run.sh, on the Xvfb display it started; prints medians and ratios.
set -u
root=$1
build=$2
rounds=$3
seconds=$4
play=$(mktemp -d)
trap 'rm -rf "$play"' EXIT
cp -r "$root/image" "$root/sound" "$play/"
cp "$root"/scores/*.dat "$play/"
cd "$play" || exit 1
export SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR=$play KUMORIN_RENDERER=${KUMORIN_RENDERER:-software}
ticks=$(getconf CLK_TCK)

median() { sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p"; }

# Runs a self-measuring program; appends "startup_ms cpu_ms_per_frame fps peak_kib" to $2.
run_self_measuring() {
  local start line
  start=$(date +%s%N)
  line=$("$@" "$seconds")
  local first
  first=$(echo "$line" | field first_present_ns)
  echo "$(( (first - start) / 1000000 )) $(echo "$line" | field cpu_ms_per_frame) $(echo "$line" | field fps) $(echo "$line" | field peak_rss_kib)" >>"$out"
}

# CPU share (percent of one core) and peak RSS (KiB) of a program left running for a while.
run_external() {
  local pid t1 t2
  "$@" >/dev/null 2>&1 &
  pid=$!
  sleep 2
  t1=$(awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null || echo 0)
  sleep "$seconds"
  t2=$(awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null || echo 0)
  local peak
  peak=$(awk '/VmHWM/{print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  echo "$(awk -v a="$t1" -v b="$t2" -v t="$ticks" -v s="$seconds" 'BEGIN{printf "%.2f", (b-a)/t/s*100}') $peak"
}

results=$(mktemp -d)
for round in $(seq "$rounds"); do
  out=$results/reference run_self_measuring "$build/bench_reference"
  out=$results/game run_self_measuring "$build/bench_game_play_frame"
  run_external "$build/kumorin" >>"$results/title"
  ltris_path=$(command -v ltris || echo /usr/games/ltris)
  if [ -x "$ltris_path" ]; then
    HOME=$play run_external "$ltris_path" >>"$results/ltris"
  fi
  echo "round $round done" >&2
done

column_median() { awk -v c="$2" '{print $c}' "$1" | median; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{printf "%.2f", a/b}'; }

echo "Heaviest play frame, $rounds rounds of ${seconds} s, medians (renderer: $KUMORIN_RENDERER)"
printf '%-28s %12s %12s\n' "" reference game
for row in "startup to first present (ms):1" "CPU per frame (ms):2" "frames per second:3" "peak RSS (KiB):4"; do
  name=${row%%:*}
  col=${row##*:}
  r=$(column_median "$results/reference" "$col")
  g=$(column_median "$results/game" "$col")
  printf '%-28s %12s %12s   ratio %s\n' "$name" "$r" "$g" "$(ratio "$g" "$r")"
done
echo
echo "Title against ltris's menu, side by side (median CPU % of one core, peak RSS KiB)"
printf '%-28s %12s %12s\n' "kumorin title" "$(column_median "$results/title" 1)" "$(column_median "$results/title" 2)"
if [ -s "$results/ltris" ]; then
  printf '%-28s %12s %12s\n' "ltris menu" "$(column_median "$results/ltris" 1)" "$(column_median "$results/ltris" 2)"
else
  echo "ltris menu: not available"
fi
rm -rf "$results"
