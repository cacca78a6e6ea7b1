# The whole way in the real window: through the forms to the quit button,
# the closing animation with its beeps through the sound device (SDL's disk
# driver, so they can be checked), the application file, the closing lines
# on the final screen and on standard output; the file's full path in the
# window's title there and once on standard error.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x_session.sh"
begin_window_test_in_cwd "$1"

SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$dir/sound.raw" "$velmapp" >"$dir/out" 2>"$dir/err" &
pid=$!
window=$(wait_for_window velmire 20) || { echo "no window"; cat "$dir/err"; exit 1; }
# An alias of 35 characters typed as fast as a paste tool would, then the way
# to the quit button of the last form and a key to end the animation, all
# during the intro: they wait in the keyboard buffer, every one of them, and
# are read one per pass, the last one when the smoke has risen.
alias=thequickbrownfoxjumpsoverthelazydog
xdotool type --window "$window" --delay 4 "$alias"
xdotool key --window "$window" --delay 20 shift+Tab Return shift+Tab shift+Tab Return shift+Tab shift+Tab Return \
    Tab Return Return

line1="velmire.appgen: zip.up.//velm-.app//.and.at.least.2.pieces.of.art.."
wait_for_line "$dir/out" 60 "$line1" || { echo "no closing lines"; cat "$dir/out" "$dir/err"; exit 1; }
saved="$(pwd -P)/velm-.app"
wait_for_title "$window" 5 "velmire.appgen: saved $saved" || { echo "title: $(xdotool getwindowname "$window")"; exit 1; }
press_space "$window"
wait_for_exit "$pid" 10 || { echo "a key did not close the window"; exit 1; }
[ "$EXIT_CODE" -eq 0 ] || { echo "exit code $EXIT_CODE"; cat "$dir/err"; exit 1; }
[ "$(sed -n 1p "$dir/out")" = "$line1" ] || { echo "stdout: $(cat "$dir/out")"; exit 1; }
[ "$(wc -l <"$dir/out")" -eq 2 ] || { echo "stdout: $(cat "$dir/out")"; exit 1; }
# The program's own lines there (SDL's disk driver adds its own).
[ "$(grep '^velmapp: ' "$dir/err")" = "velmapp: saved $saved" ] || { echo "stderr: $(cat "$dir/err")"; exit 1; }
[ -f velm-.app ] || { echo "no application file: $(ls -A)"; exit 1; }
[ "$(head -n1 velm-.app | tr -d '\r')" = "Alias: $alias" ] || { echo "keys lost: $(head -n1 velm-.app)"; exit 1; }
python3 "$here/check_tones.py" "$dir/sound.raw" 64
echo ok
