# An interrupt (Ctrl+C in the terminal) is Escape: the program aborts the
# usual way, writes no file, and the window closes by itself at the end.
set -eu
velmapp=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x_session.sh"
dir=$(mktemp -d)
trap 'stop_x; rm -rf "$dir"' EXIT
start_x "$dir"
mkdir "$dir/cwd"
cd "$dir/cwd"

export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0
set -m  # else a background job starts with interrupts ignored, unlike one run from a terminal
"$velmapp" >"$dir/out" 2>"$dir/err" &
pid=$!
set +m
wait_for_window velmire 20 >/dev/null || { echo "no window"; cat "$dir/err"; exit 1; }
kill -INT "$pid"
wait_for_exit "$pid" 30 || { echo "still running after the interrupt"; exit 1; }
[ "$EXIT_CODE" -eq 0 ] || { echo "exit code $EXIT_CODE"; cat "$dir/err"; exit 1; }
[ "$(cat "$dir/out")" = "velmire.appgen: aborted." ] || { echo "stdout: $(cat "$dir/out")"; exit 1; }
[ -z "$(ls -A)" ] || { echo "files written on abort: $(ls -A)"; exit 1; }
echo ok
