# Runs the real program in a real window: a second copy must refuse to start, Escape must end it.
# Usage: smoke_test.sh PROGRAM SOURCE_FOLDER (under run_under_xvfb.sh).
set -u
program=$1
source_folder=$2
play=$(mktemp -d)
first_pid=
cleanup() {
  xdotool keyup z keyup Escape 2>/dev/null
  if [ -n "$first_pid" ] && kill -0 "$first_pid" 2>/dev/null; then
    kill "$first_pid"
  fi
  rm -rf "$play"
}
trap cleanup EXIT
source "$(dirname "$0")/program_steps.sh"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for folder in image sound; do
  if [ -d "$source_folder/$folder" ]; then
    cp -r "$source_folder/$folder" "$play/"
  fi
done
# Each run gets its own lock folder, so a game played on this machine does not get in the way.
export XDG_RUNTIME_DIR=$play
cd "$play" || fail "no play folder"

"$program" &
first_pid=$!
window=$(game_window)
[ -n "$window" ] || fail "no window titled KUMORIN2013 within a minute"
echo "window $window: $(xwininfo -id "$window" | grep -E 'Width|Height' | tr -s ' ' | tr '\n' ' ')"
size=$(xwininfo -id "$window" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')
[ "$size" = "640x480" ] || fail "window is $size, not 640x480"

timeout 60 "$program"
second=$?
[ "$second" -eq 255 ] || fail "a second copy exited with $second, not 255"
echo "second copy exited with 255"
kill -0 "$first_pid" 2>/dev/null || fail "the first copy ended when the second started"

# Escape counts only at the top of a pass of the main loop, never inside a screen. Held before
# the window has the focus, it is down at the first pass; if the window took the focus on its
# own and the title is already running, Z held on its first item slides to the next screen, and
# the pass after that slide sees the held Escape. Both stay down until the program has ended.
xdotool keydown Escape
xdotool windowfocus "$window" 2>/dev/null
xdotool keydown z
wait_for_exit "$first_pid" 600
xdotool keyup z keyup Escape
[ "$status" = timeout ] || first_pid=
[ "$status" = "0" ] || fail "after Escape the program ended with '$status', not 0"
echo "Escape ended the program with 0"
