# Without a display the program says so in one line and exits 1, rather
# than running unseen on a driver that shows nothing. Such a driver runs
# only when asked for by name.
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x_session.sh"
velmapp=$(realpath "$1")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
export ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0 SDL_AUDIODRIVER=dummy XDG_STATE_HOME="$dir/state"

refused() {
    local name=$1
    shift
    env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$@" "$velmapp" >"$dir/out" 2>"$dir/err" &
    local pid=$!
    wait_for_exit "$pid" 10 || { echo "$name: still running"; exit 1; }
    [ "$EXIT_CODE" -eq 1 ] || { echo "$name: exit code $EXIT_CODE"; exit 1; }
    [ "$(wc -l <"$dir/err")" -eq 1 ] || { echo "$name: stderr:"; cat "$dir/err"; exit 1; }
    grep -q "^velmapp: no display available" "$dir/err" || { echo "$name: stderr: $(cat "$dir/err")"; exit 1; }
    [ ! -s "$dir/out" ] || { echo "$name: stdout: $(cat "$dir/out")"; exit 1; }
}

refused "no DISPLAY" -u DISPLAY
refused "a DISPLAY that cannot be opened" DISPLAY=:9999

# Asked for by name, the offscreen driver runs; a termination signal ends it.
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen "$velmapp" >"$dir/out" 2>"$dir/err" &
pid=$!
sleep 2
kill -0 "$pid" 2>/dev/null || { echo "offscreen: did not run"; cat "$dir/err"; exit 1; }
kill -TERM "$pid"
wait_for_exit "$pid" 5 || { echo "offscreen: still running after TERM"; exit 1; }
[ "$EXIT_CODE" -eq 0 ] || { echo "offscreen: exit code $EXIT_CODE"; cat "$dir/err"; exit 1; }
[ "$(cat "$dir/out")" = "velmire.appgen: aborted." ] || { echo "offscreen: stdout: $(cat "$dir/out")"; exit 1; }
echo ok
