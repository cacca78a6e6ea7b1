# velmapp's options in the real window: --window sets the inner size (the
# picture fits at 4:3 above the help strip, or the whole of it with --no-help),
# --dir takes the application file, --mute opens no sound device (so not
# even the note about a missing one), --fullscreen fills the screen. Without
# --mute, with whatever sound the machine has, standard error holds at most
# the program's own one-line note (never libasound's lines) besides where
# the file went. Both runs go the whole way, so the closing animation's
# beeps open the sound device.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x_session.sh"
begin_window_test "$1"
pid= wm=
trap 'kill $pid $wm 2>/dev/null; stop_x; rm -rf "$dir"' EXIT
mkdir "$dir/cwd" "$dir/target"
cd "$dir/cwd"

# Starts velmapp with the arguments, waits for its window (WINDOW, WIDTH, HEIGHT).
start() {
  "$velmapp" "$@" >"$dir/out" 2>"$dir/err" &
  pid=$!
  window=$(wait_for_window velmire 20) || { echo "$*: no window"; cat "$dir/err"; exit 1; }
  eval "$(xdotool getwindowgeometry --shell "$window")"
}

# To the quit button and through the closing animation, typed during the intro.
finish() {
  xdotool key --window "$window" --delay 50 shift+Tab Return shift+Tab shift+Tab Return shift+Tab shift+Tab \
      Return Tab Return Return
  wait_for_line "$dir/out" 60 "velmire.appgen: zip.up.//velm-.app//.and.at.least.2.pieces.of.art.." ||
      { echo "no closing lines"; cat "$dir/out" "$dir/err"; exit 1; }
  press_space "$window"
  wait_for_exit "$pid" 10 || { echo "a key did not close the window"; exit 1; }
  [ "$EXIT_CODE" -eq 0 ] || { echo "exit code $EXIT_CODE"; cat "$dir/err"; exit 1; }
}

start --window 400x300 --dir "$dir/target" --mute
[ "${WIDTH}x$HEIGHT" = 400x300 ] || { echo "--window 400x300 gave ${WIDTH}x$HEIGHT"; exit 1; }
finish
[ -f "$dir/target/velm-.app" ] || { echo "no application file in --dir: $(ls -A "$dir/target")"; exit 1; }
[ -z "$(ls -A)" ] || { echo "files in the current directory: $(ls -A)"; exit 1; }
[ "$(cat "$dir/err")" = "velmapp: saved $(realpath "$dir/target")/velm-.app" ] ||
    { echo "--mute: stderr: $(cat "$dir/err")"; exit 1; }

# intro_fills W H: the intro's lit picture fits W x H at the window's top left.
intro_fills() {
  for _ in $(seq 50); do
    sleep 0.2
    cp "$SCREEN_FILE" "$dir/intro.xwd"
    python3 "$here/check_screen.py" "$dir/intro.xwd" "$X" "$Y" "$1" "$2" intro >/dev/null && return 0
  done
  return 1
}
# Escape, and a key for the final screen.
leave() {
  xdotool key --window "$window" Escape
  wait_for_line "$dir/out" 30 "velmire.appgen: aborted." || { echo "no abort"; cat "$dir/err"; exit 1; }
  press_space "$window"
  wait_for_exit "$pid" 10 || { echo "a key did not close the window"; exit 1; }
}
start --window 640x480 --no-help --mute
[ "${WIDTH}x$HEIGHT" = 640x480 ] || { echo "--window 640x480 --no-help gave ${WIDTH}x$HEIGHT"; exit 1; }
intro_fills 640 480 || { echo "--no-help: the picture does not fill the window"; exit 1; }
leave
start --window 640x480 --mute  # a strip of 40: two lines of glyphs at 1x
intro_fills 640 440 || { echo "the picture does not fit above the strip"; exit 1; }
! python3 "$here/check_screen.py" "$dir/intro.xwd" "$X" "$Y" 640 480 intro >/dev/null ||
    { echo "no strip below the picture"; exit 1; }
leave

# Full screen is the window manager's to carry out: a small one runs from here on.
command -v evilwm >/dev/null || { echo "evilwm is missing: run tools/setup.sh"; exit 1; }
evilwm -fn fixed >"$dir/wm.log" 2>&1 &  # the X server here has only its built-in fonts
wm=$!
sleep 0.5
export -n SDL_AUDIODRIVER
unset SDL_AUDIODRIVER
start --fullscreen
for _ in $(seq 50); do
  [ "${WIDTH}x$HEIGHT" = 1280x1024 ] && break
  sleep 0.1
  eval "$(xdotool getwindowgeometry --shell "$window")"
done
[ "${WIDTH}x$HEIGHT" = 1280x1024 ] || { echo "--fullscreen gave ${WIDTH}x$HEIGHT"; exit 1; }
finish
[ -f velm-.app ] || { echo "no application file: $(ls -A)"; exit 1; }
! grep -q 'ALSA lib' "$dir/err" || { echo "libasound's own lines: $(cat "$dir/err")"; exit 1; }
[ "$(grep -cvxF "velmapp: saved $(pwd -P)/velm-.app" "$dir/err")" -le 1 ] || { echo "stderr: $(cat "$dir/err")"; exit 1; }
echo ok
