# Started from the desktop entry by a launcher that keeps its own working
# directory (gio launch; the entry has no Path=, which launchers may ignore
# anyway), the program writes the file into the home directory. While it
# waits for the key after the smoke the title says so and the picture stays
# as it is; on the final screen the title names the file's full path, and
# standard error says it once.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x_session.sh"
begin_window_test "$1"
command -v gio >/dev/null || { echo "gio is missing: run tools/setup.sh"; exit 1; }
export SDL_AUDIODRIVER=dummy
mkdir "$dir/bin" "$dir/home" "$dir/launcher"
ln -s "$velmapp" "$dir/bin/velmapp"
home=$(cd "$dir/home" && pwd -P)
cd "$dir/launcher"
HOME=$home PATH="$dir/bin:$PATH" gio launch "$here/../../dist/velmapp.desktop" >"$dir/out" 2>"$dir/err"
window=$(wait_for_window velmire 20) || { echo "no window"; cat "$dir/err"; exit 1; }
pid=$(xdotool getwindowpid "$window")
xdotool key --window "$window" --delay 50 shift+Tab Return shift+Tab shift+Tab Return shift+Tab shift+Tab Return \
    Tab Return

# The smoke has risen by about 17 s.
wait_for_title "$window" 40 "velmire.appgen: press a key" ||
    { echo "title while waiting: $(xdotool getwindowname "$window")"; exit 1; }
cp "$SCREEN_FILE" "$dir/waiting1.xwd"
sleep 1
cp "$SCREEN_FILE" "$dir/waiting2.xwd"
cmp -s "$dir/waiting1.xwd" "$dir/waiting2.xwd" || { echo "the picture changed while waiting for the key"; exit 1; }
[ ! -s "$dir/out" ] || { echo "stdout before the key: $(cat "$dir/out")"; exit 1; }

press_space "$window"
saved="$home/velm-.app"
wait_for_title "$window" 5 "velmire.appgen: saved $saved" ||
    { echo "title on the final screen: $(xdotool getwindowname "$window")"; exit 1; }
[ "$(cat "$dir/err")" = "velmapp: saved $saved" ] || { echo "stderr: $(cat "$dir/err")"; exit 1; }
press_space "$window"
for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
! kill -0 "$pid" 2>/dev/null || { echo "a key did not close the window"; exit 1; }
[ "$(sed -n 1p "$dir/out")" = "velmire.appgen: zip.up.//velm-.app//.and.at.least.2.pieces.of.art.." ] ||
    { echo "stdout: $(cat "$dir/out")"; exit 1; }
[ -f "$saved" ] || { echo "no application file in the home directory: $(ls -A "$home")"; exit 1; }
[ -z "$(ls -A)" ] || { echo "files in the launcher's directory: $(ls -A)"; exit 1; }
[ "$(cat "$dir/err")" = "velmapp: saved $saved" ] || { echo "stderr at the end: $(cat "$dir/err")"; exit 1; }
echo ok
