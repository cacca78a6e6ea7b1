# The help strip and the mouse in the real window. At the default size the
# picture fills the window's width at the top and the strip lies below it;
# the strip's text follows the focus (drawn both ways), the picture keeps
# clear of it. A click on the Country box moves the focus there, so typing
# lands in the country; two clicks on the next button press it. Escaped onto
# the final screen, the picture is the same, byte for byte, as with
# --no-help.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x_session.sh"
begin_window_test "$1"
export SDL_AUDIODRIVER=dummy
pid=
trap 'kill $pid 2>/dev/null || true; stop_x; rm -rf "$dir"' EXIT
strip=80  # two lines of the text font at twice its size, and their margins

# start NAME [ARG...]: velmapp in $dir/NAME; sets pid, window, X, Y, WIDTH, HEIGHT.
start() {
    local name=$1
    shift
    mkdir -p "$dir/$name"
    cd "$dir/$name"
    "$velmapp" "$@" >"$dir/out" 2>"$dir/err" &
    pid=$!
    window=$(wait_for_window velmire 20) || { echo "$name: no window"; cat "$dir/err"; exit 1; }
    eval "$(xdotool getwindowgeometry --shell "$window")"
}
# region NAME X0 Y0 W H: the window's pixels there, in the screen's bytes, into $dir/NAME.
region() {
    cp "$SCREEN_FILE" "$dir/screen.xwd"
    python3 "$here/window_region.py" "$dir/screen.xwd" "$dir/$1" $((X + $2)) $((Y + $3)) "$4" "$5"
}
# click PX PY: a left click on picture pixel (PX, PY) of a picture 1024 wide at the top.
click() {
    xdotool mousemove --window "$window" $(($1 * 1024 / 320 + 1)) $(($2 * 768 / 200 + 1)) click 1
}

# strip_follows_focus: the strip names the first control once the forms are
# up, and another after Tab; it holds only its text, the picture above it.
strip_follows_focus() {
    [ "$WIDTH" = 1024 ] && [ "$HEIGHT" = $((768 + strip)) ] ||
        { echo "the default window is ${WIDTH}x$HEIGHT, not 1024x$((768 + strip))"; exit 1; }
    for _ in $(seq 200); do
        region strip1 0 768 1024 $strip
        python3 "$here/window_region.py" --lit "$dir/strip1" && break
        sleep 0.1
    done
    python3 "$here/window_region.py" --lit "$dir/strip1" || { echo "$draw: the strip says nothing on the form"; exit 1; }
    python3 "$here/window_region.py" --colours "$dir/strip1" || { echo "$draw: the strip holds more than its text"; exit 1; }
    region picture 0 0 1024 768
    python3 "$here/window_region.py" --lit "$dir/picture" || { echo "$draw: no picture above the strip"; exit 1; }
    xdotool key --window "$window" Tab
    for _ in $(seq 50); do
        sleep 0.1
        region strip2 0 768 1024 $strip
        cmp -s "$dir/strip1" "$dir/strip2" || break
    done
    ! cmp -s "$dir/strip1" "$dir/strip2" || { echo "$draw: the strip did not change with the focus"; exit 1; }
    python3 "$here/window_region.py" --lit "$dir/strip2" || { echo "$draw: the strip says nothing on the second control"; exit 1; }
    python3 "$here/window_region.py" --colours "$dir/strip2" || { echo "$draw: the strip holds more than its text"; exit 1; }
}

draw=texture
VELMAPP_DRAW=$draw start texture
strip_follows_focus
xdotool key --window "$window" Escape
wait_for_line "$dir/out" 30 "velmire.appgen: aborted." || { echo "$draw: no abort message"; exit 1; }
press_space "$window"
wait_for_exit "$pid" 10 || { echo "$draw: a key did not close the window"; exit 1; }

draw=surface
VELMAPP_DRAW=$draw start helped
strip_follows_focus

# Country's box, then the next button twice, then to quit by the keys.
click 150 100
xdotool type --window "$window" --delay 50 Norway
sleep 0.5
click 275 124
sleep 0.3
click 275 124
xdotool key --window "$window" --delay 50 shift+Tab shift+Tab Return shift+Tab shift+Tab Return Tab Return Return
wait_for_line "$dir/out" 60 "velmire.appgen: zip.up.//velm-.app//.and.at.least.2.pieces.of.art.." ||
    { echo "no closing lines"; cat "$dir/out" "$dir/err" "$XDG_STATE_HOME"/velmapp/*; exit 1; }
press_space "$window"
wait_for_exit "$pid" 10 || { echo "a key did not close the window"; exit 1; }
tr -d "\r" <"$dir/helped/velm-.app" | grep -qx "Country: norway" || { echo "the country is not typed:"; cat "$dir/helped/velm-.app"; exit 1; }

# The final text screen's picture with the strip and without, both ways of
# drawing. Its cursor blinks: of a few captures each, two must match.
for draw in surface texture; do
    for help in with without; do
        [ $help = with ] && args= || args=--no-help
        VELMAPP_DRAW=$draw start "$draw-$help" $args
        [ $help = with ] && height=$((HEIGHT - strip)) || height=$HEIGHT
        [ "$height" = 768 ] || { echo "$draw $help help: the picture is not 1024x768 (window ${WIDTH}x$HEIGHT)"; exit 1; }
        sleep 1
        xdotool key --window "$window" Escape
        wait_for_line "$dir/out" 30 "velmire.appgen: aborted." || { echo "$draw: no abort message"; exit 1; }
        sleep 0.5
        for i in 1 2 3 4 5 6; do
            region "$draw-$help-$i" 0 0 1024 768
            sleep 0.07
        done
        press_space "$window"
        wait_for_exit "$pid" 10 || { echo "$draw: a key did not close the window"; exit 1; }
    done
    same=no
    for a in 1 2 3 4 5 6; do
        for b in 1 2 3 4 5 6; do
            cmp -s "$dir/$draw-with-$a" "$dir/$draw-without-$b" && same=yes
        done
    done
    [ $same = yes ] || { echo "$draw: the picture differs with the strip"; exit 1; }
done
echo ok
