# The window's CPU and wake-ups on form 1 with the rain falling, as figures
# for the record; it fails only far beyond the goals (1 % of a core, 40
# wake-ups a second), on a machine busy with other work too, so that a wait
# turned into a busy loop or into a string of short sleeps shows.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x_session.sh"
begin_window_test "$1"
start_wm
mkdir "$dir/cwd"
cd "$dir/cwd"
SDL_AUDIODRIVER=dummy "$velmapp" >"$dir/out" 2>"$dir/err" &
pid=$!
wait_for_window velmire 20 >/dev/null || { echo "no window"; cat "$dir/err"; exit 1; }
sleep 12  # the intro and the logo's scroll-in are over
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
# Each time a thread slept or was put aside: each time it woke.
switches() { cat /proc/"$pid"/task/*/status | awk '/^(non)?voluntary_ctxt_switches:/ { n += $2 } END { print n }'; }
t0=$(ticks) w0=$(switches) s0=$(date +%s%N)
sleep 10
t1=$(ticks) w1=$(switches) s1=$(date +%s%N)
kill -TERM "$pid"
wait_for_exit "$pid" 5 || { echo "still running after TERM"; exit 1; }
percent=$(awk -v t="$((t1 - t0))" -v hz="$(getconf CLK_TCK)" -v ns="$((s1 - s0))" \
    'BEGIN { printf "%.2f", t / hz / (ns / 1e9) * 100 }')
wakeups=$(awk -v w="$((w1 - w0))" -v ns="$((s1 - s0))" 'BEGIN { printf "%.1f", w / (ns / 1e9) }')
echo "CPU on form 1: $percent % of a core, $wakeups wake-ups a second"
awk -v p="$percent" 'BEGIN { exit !(p < 20) }' || { echo "CPU far beyond the goal"; exit 1; }
awk -v w="$wakeups" 'BEGIN { exit !(w < 200) }' || { echo "wake-ups far beyond the goal"; exit 1; }
echo ok
