# A termination signal during the resume of a long journal acts within a
# tick, as at any other moment: the program ends with exit code 0, the
# journal as it was, the keys not yet dispatched included, and the keys
# typed during the resume after it.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x_session.sh"
begin_window_test "$1"
export SDL_AUDIODRIVER=dummy
journal="$dir/state/velmapp/unfinished.keys"
mkdir -p "$(dirname "$journal")"
chmod 700 "$dir/state" "$(dirname "$journal")"
# To the essay, most of it filled, then the caret moved to and fro, each
# move laying the essay out again: 1.9 MB, seconds of work.
python3 - "$journal" <<'PY'
import sys
with open(sys.argv[1], "w") as f:
    f.write("# velmapp journal 1\n")
    f.write("Tab Tab Tab Tab Tab Tab Enter " + "Tab " * 11 + "Enter " + "Tab " * 5 + "Enter\n")
    f.write(('"' + "lorem ipsum " * 8 + '"\n') * 300)
    f.write(("Left Right " * 100 + "\n") * 1700)
PY
chmod 600 "$journal"
cp "$journal" "$dir/before.keys"
mkdir "$dir/cwd"
cd "$dir/cwd"

"$velmapp" >"$dir/out" 2>"$dir/err" &
pid=$!
window=$(wait_for_window velmire 20) || { echo "no window"; cat "$dir/err"; exit 1; }
# Reading the journal, the intro, then the resume: the intro is a second
# and more of little work, the resume the only time the program works
# without a pause (a third of a second takes a quarter of a second's CPU).
cpu() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
quiet=0 resuming=no
for _ in $(seq 150); do
    was=$(cpu)
    sleep 0.3
    if [ $(($(cpu) - was)) -lt $(($(getconf CLK_TCK) / 4)) ]; then
        quiet=$((quiet + 1))
    elif [ "$quiet" -ge 3 ]; then
        resuming=yes
        break
    fi
done
[ "$resuming" = yes ] || { echo "no resume seen running"; exit 1; }
xdotool type --window "$window" --delay 0 "zy"
sleep 0.3
sent=$(date +%s%N)
kill -TERM "$pid"
wait_for_exit "$pid" 2 || { echo "still running 2 s after TERM"; exit 1; }
took=$((($(date +%s%N) - sent) / 1000000))
# A tick is 55 ms; the rest is slack for a loaded machine.
[ "$took" -le 1000 ] || { echo "TERM during the resume acted after $took ms"; exit 1; }
echo "TERM during the resume acted after $took ms"
[ "$EXIT_CODE" -eq 0 ] || { echo "exit code $EXIT_CODE"; cat "$dir/err"; exit 1; }
[ "$(cat "$dir/out")" = "velmire.appgen: aborted." ] || { echo "stdout: $(cat "$dir/out")"; exit 1; }
size=$(stat -c %s "$dir/before.keys")
cmp -n "$size" "$journal" "$dir/before.keys" || { echo "the journal changed"; exit 1; }
[ "$(tail -c +$((size + 1)) "$journal")" = '"zy"' ] ||
    { echo "the journal's new keys: $(tail -c +$((size + 1)) "$journal")"; exit 1; }
echo ok
