# Runs the real program on a play folder whose images or sounds are missing or damaged in one way.
# It must start, show its window, go from the title into the start menu, end with 0 on Escape,
# report nothing under the sanitizers, show and play nothing of the broken files, and name each
# broken image in one line of its own, with no line of libpng's.
# Usage: damaged_assets_test.sh PROGRAM DAMAGE_TOOL FRAMES_TOOL SOURCE_FOLDER DAMAGE
# (under run_under_xvfb.sh).
set -u
program=$1
damage_tool=$2
frames_tool=$3
source_folder=$4
damage=$5
play=$(mktemp -d)
pid=
cleanup() {
  xdotool keyup Escape keyup z 2>/dev/null
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
  fi
  rm -rf "$play"
}
trap cleanup EXIT
source "$(dirname "$0")/../sdl/program_steps.sh"
fail() {
  echo "FAIL ($damage): $*" >&2
  [ -s "$play/stderr" ] && cat "$play/stderr" >&2
  exit 1
}

# Waits for the window to show $1 more pictures (black ones too), for a minute at most.
wait_for_presents() {
  "$frames_tool" "$window" presents "$1" 60000 || fail "the window showed no $1 more pictures"
}

# True when every pixel of the window's picture is black. xwd writes a big-endian header whose
# first word is its own length and whose 20th word counts the 12-byte colour entries after it.
window_is_black() {
  xwd -silent -id "$1" -out "$play/shot.xwd" || fail "no picture of the window"
  local header colours
  header=$(od -An -tu1 -N4 "$play/shot.xwd" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
  colours=$(od -An -tu1 -j76 -N4 "$play/shot.xwd" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
  [ "$(tail -c +$((header + 12 * colours + 1)) "$play/shot.xwd" | tr -d '\000' | wc -c)" -eq 0 ]
}

# True when the sound written by SDL's disk driver holds nothing but silence.
sound_is_silent() {
  [ -s "$play/sound.raw" ] || fail "the disk sound driver wrote nothing"
  [ "$(tr -d '\000' <"$play/sound.raw" | wc -c)" -eq 0 ]
}

"$damage_tool" "$damage" "$source_folder" "$play" || fail "could not make the play folder"
cd "$play" || fail "no play folder"
# Each run gets its own lock folder, and its sound goes to a file that can be checked afterwards.
export XDG_RUNTIME_DIR=$play
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$play/sound.raw

"$program" 2>"$play/stderr" &
pid=$!
window=$(game_window)
[ -n "$window" ] || fail "no window within a minute"
xdotool windowfocus "$window" 2>/dev/null
# The title runs once the window shows pictures: a window without the focus shows none.
wait_for_presents 3
# Z held on the title's first item slides into the start menu, with its confirmation sound, whose
# first picture then stays while it waits for Z to be let go: the pictures stop only there.
xdotool keydown z
"$frames_tool" "$window" quiet 1000 60000 || fail "the pictures did not stop with Z held"
kill -0 "$pid" 2>/dev/null || fail "the program ended in the start menu"
if window_is_black "$window"; then black=yes; else black=no; fi

# Escape counts when the screen changes: Z on the start menu's first item changes it. The menu
# reads keys once it shows pictures again after Z is let go.
xdotool keydown Escape keyup z
wait_for_presents 3
xdotool keydown z
wait_for_exit "$pid" 600
xdotool keyup z keyup Escape
[ "$status" = timeout ] || pid=
[ "$status" = 0 ] || fail "after Escape the program ended with '$status', not 0"
if grep -E 'Sanitizer|runtime error' "$play/stderr" >/dev/null; then
  fail "a sanitizer report"
fi
echo "$damage: started, went into the start menu, Escape ended it with 0, no sanitizer report"

case $damage in
  lying-wav) [ "$black" = no ] || fail "the intact images were not drawn" ;;
  *) [ "$black" = yes ] || fail "the window showed something of the broken images" ;;
esac
case $damage in
  truncated | huge) ! sound_is_silent || fail "the intact sounds were not played" ;;
  *) sound_is_silent || fail "something of the broken sounds was played" ;;
esac
echo "$damage: the window was $([ $black = yes ] && echo black || echo drawn) as it should be," \
  "the sound $(sound_is_silent && echo silent || echo heard) as it should be"

# Every image of the play folder is broken by these damages, and each is loaded once.
case $damage in
  random | truncated | huge) broken=$(printf '%s\n' image/* | sort) ;;
  *) broken= ;;
esac
named=$(sed -n 's/^KUMORIN2013: the image "\([^"]*\)" is damaged or not a PNG (looked at .*); the game runs without it$/\1/p' \
  "$play/stderr" | sort)
[ "$named" = "$broken" ] || fail "the images named as bad were not each broken one once"
! grep -q libpng "$play/stderr" || fail "libpng wrote to standard error"
echo "$damage: $(printf '%s' "$named" | grep -c .) bad images named, one line each; no line of libpng's"
