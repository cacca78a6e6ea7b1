# The real window under a virtual X server: the intro shows, Escape aborts
# onto the final text screen with the abort message (also on standard
# output), the window stays until a key is pressed, exit code 0, no file.
# Every way of drawing is tried: into the window's surface (what a software
# display gets: memory shared with the X server, or SDL's own surface where
# there is none) and through a texture (what a graphics card gets).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x_session.sh"
begin_window_test "$1"
export SDL_AUDIODRIVER=dummy

run() {
    local draw=$1 cwd="$dir/$1"
    mkdir "$cwd"
    cd "$cwd"
    VELMAPP_DRAW=$draw "$velmapp" >"$dir/out" 2>"$dir/err" &
    local pid=$!
    local window
    window=$(wait_for_window velmire 20) || { echo "$draw: no window"; cat "$dir/err"; exit 1; }
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # The picture is 4:3 at the top, the help strip below it: two lines of
    # 16-pixel glyphs and their margins, scaled as the window grows.
    local strip=$(((1 + (WIDTH - 320) / 640) * 40))
    local x=$X y=$Y w=$WIDTH h=$((HEIGHT - strip))
    [ "$w" -ge 640 ] && [ $((w * 3)) -eq $((h * 4)) ] ||
        { echo "$draw: window ${w}x$HEIGHT is not a 4:3 picture at a comfortable size and a strip of $strip"; exit 1; }

    # The intro's fade from white shows within seconds.
    local lit=no
    for _ in $(seq 50); do
        sleep 0.2
        cp "$SCREEN_FILE" "$dir/intro.xwd"
        python3 "$here/check_screen.py" "$dir/intro.xwd" "$x" "$y" "$w" "$h" intro >/dev/null && lit=yes && break
    done
    [ $lit = yes ] || { echo "$draw: no intro"; python3 "$here/check_screen.py" "$dir/intro.xwd" "$x" "$y" "$w" "$h" intro; exit 1; }
    xdotool key --window "$window" Escape

    wait_for_line "$dir/out" 30 "velmire.appgen: aborted." ||
        { echo "$draw: no abort message"; cat "$dir/out" "$dir/err"; exit 1; }
    sleep 1  # presented at the latest at the next wait; the window stays
    kill -0 "$pid" || { echo "$draw: the window did not stay"; exit 1; }
    cp "$SCREEN_FILE" "$dir/final.xwd"
    python3 "$here/check_screen.py" "$dir/final.xwd" "$x" "$y" "$w" "$h" abort || { echo "$draw: final screen"; exit 1; }

    press_space "$window"
    wait_for_exit "$pid" 10 || { echo "$draw: a key did not close the window"; exit 1; }
    [ "$EXIT_CODE" -eq 0 ] || { echo "$draw: exit code $EXIT_CODE"; cat "$dir/err"; exit 1; }
    [ "$(cat "$dir/out")" = "velmire.appgen: aborted." ] || { echo "$draw: stdout: $(cat "$dir/out")"; exit 1; }
    [ -z "$(ls -A)" ] || { echo "$draw: files written on abort: $(ls -A)"; exit 1; }
}

run surface
run framebuffer
run texture
echo ok
