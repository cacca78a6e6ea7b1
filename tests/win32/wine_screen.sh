# Form 1 as velmapp.exe shows it under Wine is the driver's capture of the
# same tick, stretched to the window at 4:3 above the help strip
# (compare_screen.py samples it); the time from the start to the first
# frame is printed.
#   wine_screen.sh EXE DRIVER PREFIX
set -eu
source "$(cd "$(dirname "$0")" && pwd)/wine_session.sh"
begin_wine_test "$@"
ticks=260  # the intro over, the logo slid down: only the rain and the caret move
echo "wait $ticks shot form1" >"$dir/shot.keys"
mkdir -p "$dir/shots"
(cd "$dir/shots" && "$driver" --keys "$dir/shot.keys" --max-ticks $((ticks + 5)) >/dev/null || true)
[ -f "$dir/shots/form1.raw" ] || { echo "no capture"; exit 1; }

start form1 --journal "$(windows_path "$dir")\\form1.keys"
shown=$(date +%s%N)
echo "start to the window: $(ms_since "$START_TIME") ms"
eval "$(xdotool getwindowgeometry --shell "$window")"
picture_height=$((WIDTH * 3 / 4))
[ $((HEIGHT - picture_height)) -eq "$(python3 -c "
import sys; sys.path.insert(0, '$wine_here/../window')
from check_screen import strip_height; print(strip_height($WIDTH, $HEIGHT))")" ] ||
    { echo "window ${WIDTH}x$HEIGHT is not a 4:3 picture over a help strip"; exit 1; }
# Tick $ticks of the program's clock, which starts as the window opens; a
# loaded machine may run the intro late, so a few more looks are taken.
sleep "$(python3 -c "print(max(0, $ticks * 65536 / 1193182 - $(ms_since "$shown") / 1000 + 0.3))")"
for look in $(seq 20); do
    cp "$SCREEN_FILE" "$dir/form1.xwd"
    python3 "$wine_here/compare_screen.py" "$dir/form1.xwd" "$X" "$Y" "$WIDTH" "$picture_height" \
        "$dir/shots/form1.raw" && break
    [ "$look" -lt 20 ] || exit 1
    sleep 1
done
echo ok
