# Steps shared by the scripts that run the real program under Xvfb; sourced, not run.

# Waits up to $2 tenths of a second for process $1 to end; sets status to its exit status, or to
# "timeout" while it still runs.
wait_for_exit() {
  status=timeout
  for _ in $(seq "$2"); do
    if ! kill -0 "$1" 2>/dev/null; then
      wait "$1"
      status=$?
      return
    fi
    sleep 0.1
  done
}

# Prints the id of the game's window once it shows, waiting up to a minute (a sanitized start on a
# loaded machine is slow); nothing if it never does.
game_window() {
  timeout 60 xdotool search --sync --name '^KUMORIN2013$' | head -n1
}
