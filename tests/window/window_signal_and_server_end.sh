# A termination signal and the end of the X server together, as when a
# desktop session logs out, timeout(1) or a kill of the process group ends
# both: nothing may wait on the connection then, nor may Xlib end the
# program. Each of 10 runs, in the intro and on the forms, exits with code
# 0 within a second, the journal kept.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x_session.sh"
begin_window_test "$1"
stop_x  # each run has a server of its own, and ends it
export SDL_AUDIODRIVER=dummy
journal="$dir/state/velmapp/unfinished.keys"

for run in $(seq 10); do
    after=$((run % 2 ? 1 : 9))  # the intro lasts about 7 s
    mkdir -p "$dir/$run/x"
    start_x "$dir/$run/x"
    cd "$dir/$run"
    "$velmapp" >"$dir/out" 2>"$dir/err" &
    pid=$!
    window=$(wait_for_window velmire 20) || { echo "run $run: no window"; cat "$dir/err"; exit 1; }
    xdotool type --window "$window" x
    sleep "$after"
    kill -0 "$pid" || { echo "run $run: ended too early"; exit 1; }
    kill -TERM "$pid" "$XVFB_PID"
    wait_for_exit "$pid" 1 || { echo "run $run ($after s): still running 1 s after the signal"; exit 1; }
    stop_x
    [ "$EXIT_CODE" -eq 0 ] || { echo "run $run ($after s): exit code $EXIT_CODE"; cat "$dir/err"; exit 1; }
    [ "$(cat "$journal")" = "$(printf '# velmapp journal 1\n"x"')" ] || { echo "run $run ($after s): journal: $(cat "$journal")"; exit 1; }
    rm "$journal"
done
echo ok
