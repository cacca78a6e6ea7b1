# Escape and a closed window end velmapp.exe under Wine at once: Escape
# aborts onto the final screen, which a key dismisses; Alt+F4 (the close
# button's WM_CLOSE) ends it keeping the answers for the next start. The
# times, from the key to the abort line and from the close to the end of
# the Wine process, are printed.
#   wine_end.sh EXE DRIVER PREFIX
set -eu
source "$(cd "$(dirname "$0")" && pwd)/wine_session.sh"
begin_wine_test "$@"
# A window manager, as on a desktop: without one Wine waits 2 s at a window's
# end for a manager to take it away.
start_wm

# Waits until the forms got the keys typed and the journal keeps them.
journal_holds() {
    for _ in $(seq 300); do
        grep -q '"neo"' "$1" 2>/dev/null && return 0
        sleep 0.1
    done
    echo "the forms did not get the keys: $(cat "$1" 2>&1)"
    exit 1
}

start escape --journal "$(windows_path "$dir")\\escape.keys"
xdotool type --delay 20 "neo"
journal_holds "$dir/escape.keys"
pressed=$(date +%s%N)
xdotool key Escape
for _ in $(seq 500); do
    lines "$dir/escape.out" | grep -qxF "velmire.appgen: aborted." && break
    sleep 0.01
done
lines "$dir/escape.out" | grep -qxF "velmire.appgen: aborted." || { echo "no abort"; cat "$dir/escape.out" "$dir/escape.err"; exit 1; }
took=$(ms_since "$pressed")
echo "Escape to the abort line: $took ms"
[ "$took" -lt 2000 ] || { echo "too slow"; exit 1; }  # a tick; the rest is slack for a loaded machine
sleep 0.5
kill -0 "$pid" || { echo "the final screen did not stay"; exit 1; }
xdotool key space
wait_for_end "$pid" 10 || { echo "a key did not end it"; exit 1; }
echo "key to the end: $ENDED_MS ms"
[ "$EXIT_CODE" -eq 0 ] || { echo "exit code $EXIT_CODE"; exit 1; }
lines "$dir/escape.err" | grep -q "gave up; the answers are kept in .*given-up.keys" || { echo "stderr: $(cat "$dir/escape.err")"; exit 1; }
[ -z "$(ls -A "$dir/escape")" ] || { echo "files written on abort: $(ls -A "$dir/escape")"; exit 1; }

start close --journal "$(windows_path "$dir")\\close.keys"
xdotool type --delay 20 "neo"
journal_holds "$dir/close.keys"
xdotool key alt+F4
wait_for_end "$pid" 10 || { echo "a closed window did not end it"; exit 1; }
echo "close to the end: $ENDED_MS ms"
[ "$ENDED_MS" -lt 2000 ] || { echo "too slow"; exit 1; }
lines "$dir/close.err" | grep -qxF "velmapp: the answers are kept in $(windows_path "$dir")\\close.keys; the next start with --journal $(windows_path "$dir")\\close.keys continues them" ||
    { echo "stderr: $(cat "$dir/close.err")"; exit 1; }
echo ok
