# An Escape typed behind a burst of 1,000 keys acts within a second, not
# after the minute the keys would take one a tick: the keys before it are
# dispatched at once, and given up with the rest.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x_session.sh"
begin_window_test "$1"
export SDL_AUDIODRIVER=dummy
mkdir "$dir/cwd"
cd "$dir/cwd"

"$velmapp" >"$dir/out" 2>"$dir/err" &
pid=$!
window=$(wait_for_window velmire 20) || { echo "no window"; cat "$dir/err"; exit 1; }
sleep 8  # past the intro, on form 1
burst=$(printf 'abcdefghij%.0s' $(seq 100))
xdotool type --window "$window" --delay 0 "$burst"
sent=$(date +%s%N)
xdotool key --window "$window" Escape
wait_for_line "$dir/out" 10 "velmire.appgen: aborted." || { echo "no abort"; cat "$dir/out" "$dir/err"; exit 1; }
took=$((($(date +%s%N) - sent) / 1000000))
# A second; the rest is slack for a loaded machine.
[ "$took" -le 2000 ] || { echo "Escape acted after $took ms"; exit 1; }
echo "Escape behind 1,000 keys acted after $took ms"
press_space "$window"
wait_for_exit "$pid" 10 || { echo "a key did not close the window"; exit 1; }
[ "$EXIT_CODE" -eq 0 ] || { echo "exit code $EXIT_CODE"; exit 1; }
# The answers before it are kept aside, every key of the burst.
[ "$(ls -A "$dir/state/velmapp")" = given-up.keys ] || { echo "left: $(ls -A "$dir/state/velmapp")"; exit 1; }
[ "$(tail -n +2 "$dir/state/velmapp/given-up.keys" | tr -cd a-j | wc -c)" -eq 1000 ] ||
    { echo "given up: $(cat "$dir/state/velmapp/given-up.keys")"; exit 1; }
echo ok
