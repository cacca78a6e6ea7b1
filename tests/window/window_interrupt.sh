# An interrupt (Ctrl+C in the terminal) is Escape, at any moment: the program
# aborts the usual way, writes no file, and the window closes by itself at the end.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x_session.sh"
begin_window_test_in_cwd "$1"

export SDL_AUDIODRIVER=dummy
set -m  # else a background job starts with interrupts ignored, unlike one run from a terminal
"$velmapp" >"$dir/out" 2>"$dir/err" &
pid=$!
set +m
wait_for_window velmire 20 >/dev/null || { echo "no window"; cat "$dir/err"; exit 1; }
kill -INT "$pid"  # during the intro, which gives way at once
wait_for_exit "$pid" 2 || { echo "still running 2 s after the interrupt"; exit 1; }
[ "$EXIT_CODE" -eq 0 ] || { echo "exit code $EXIT_CODE"; cat "$dir/err"; exit 1; }
[ "$(cat "$dir/out")" = "velmire.appgen: aborted." ] || { echo "stdout: $(cat "$dir/out")"; exit 1; }
[ -z "$(ls -A)" ] || { echo "files written on abort: $(ls -A)"; exit 1; }
echo ok
