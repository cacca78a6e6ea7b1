# Every way out acts within a tick, at any moment, under a window manager:
# the window destroyed from outside (as desktops and tools do) or a
# termination signal before the finish aborts at once, exit code 0, no file;
# during the closing animation it ends the animation, the file is written and
# the program ends without a further key; on the final screen it ends.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x_session.sh"
begin_window_test "$1"
start_wm
export SDL_AUDIODRIVER=dummy
to_quit="shift+Tab Return shift+Tab shift+Tab Return shift+Tab shift+Tab Return Tab Return"
aborted="velmire.appgen: aborted."
closing="velmire.appgen: zip.up.//velm-.app//.and.at.least.2.pieces.of.art.."

# $1 names the case; $2 seconds after the window shows, $3 the way out
# (windowclose, TERM), $4 keys typed at once, $5 the first line expected,
# $6 the file expected (or none).
run() {
    local name=$1 after=$2 how=$3 keys=$4 line=$5 file=$6
    local cwd="$dir/$name"
    mkdir "$cwd"
    cd "$cwd"
    "$velmapp" >"$dir/out" 2>"$dir/err" &
    local pid=$! window
    window=$(wait_for_window velmire 20) || { echo "$name: no window"; cat "$dir/err"; exit 1; }
    [ -z "$keys" ] || xdotool key --window "$window" --delay 50 $keys
    sleep "$after"
    kill -0 "$pid" || { echo "$name: ended too early"; exit 1; }
    if [ "$how" = windowclose ]; then xdotool windowclose "$window"; else kill -"$how" "$pid"; fi
    # A tick is 55 ms; the rest is slack for a loaded machine.
    wait_for_exit "$pid" 2 || { echo "$name: still running 2 s after $how"; cat "$dir/out"; exit 1; }
    [ "$EXIT_CODE" -eq 0 ] || { echo "$name: exit code $EXIT_CODE"; cat "$dir/err"; exit 1; }
    [ "$(head -n1 "$dir/out")" = "$line" ] || { echo "$name: stdout: $(cat "$dir/out")"; exit 1; }
    local err=
    [ -z "$file" ] || err="velmapp: saved $(pwd -P)/$file"
    [ "$(cat "$dir/err")" = "$err" ] || { echo "$name: stderr: $(cat "$dir/err")"; exit 1; }
    [ "$(ls -A)" = "$file" ] || { echo "$name: files: $(ls -A)"; exit 1; }
}

run intro-destroyed 2 windowclose "" "$aborted" ""
run intro-terminated 2 TERM "" "$aborted" ""
run form-destroyed 12 windowclose "" "$aborted" ""
# The quit button is reached about 7 s in; the message is drawn until about 14 s.
run animation-destroyed 10 windowclose "$to_quit" "$closing" velm-.app
run animation-terminated 10 TERM "$to_quit" "$closing" velm-.app
# Escape, then the final screen goes with its window.
run final-destroyed 10 windowclose "Escape" "$aborted" ""
echo ok
