# Sourced by the window tests: a private virtual X server whose screen can be
# read at any moment as an XWD file, and helpers around it.
# Usage: source x_session.sh; start_x DIR  (sets DISPLAY and SCREEN_FILE)

start_x() {
    local dir=$1
    command -v Xvfb >/dev/null || { echo "Xvfb is missing: run tools/setup.sh"; exit 1; }
    command -v xdotool >/dev/null || { echo "xdotool is missing: run tools/setup.sh"; exit 1; }
    mkdir -p "$dir/fb"
    # -noreset: between two programs of one test the server would otherwise
    # reset, and a program starting meanwhile finds no display.
    Xvfb -displayfd 3 -fbdir "$dir/fb" -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 100); do
        [ -s "$dir/display" ] && break
        sleep 0.1
    done
    [ -s "$dir/display" ] || { echo "Xvfb did not start"; cat "$dir/xvfb.log"; exit 1; }
    export DISPLAY=":$(head -n1 "$dir/display")"
    SCREEN_FILE="$dir/fb/Xvfb_screen0"
}

# Starts a window test: sets velmapp (absolute path of $1) and dir (scratch,
# removed at exit), and a private X server stopped at exit.
begin_window_test() {
    velmapp=$(realpath "$1")
    dir=$(mktemp -d)
    trap 'stop_x; rm -rf "$dir"' EXIT
    start_x "$dir"
    export XDG_STATE_HOME="$dir/state"  # the journal, not the user's
    export ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0  # the X and GL libraries keep what they allocate
}

# begin_window_test, then into a working directory of the test's own, $dir/cwd.
begin_window_test_in_cwd() {
    begin_window_test "$1"
    mkdir "$dir/cwd"
    cd "$dir/cwd"
}

# A small window manager on the private server, as on a desktop: it frames
# the window, and a window destroyed from outside is then unmapped first.
start_wm() {
    command -v evilwm >/dev/null || { echo "evilwm is missing: run tools/setup.sh"; exit 1; }
    evilwm >"$dir/wm.log" 2>&1 &
    WM_PID=$!
    sleep 0.3
}

stop_x() {
    [ -n "${WM_PID:-}" ] && kill "$WM_PID" 2>/dev/null && wait "$WM_PID" 2>/dev/null
    WM_PID=
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=
}

# Presses the space bar in window $1, which may close it; the release goes to
# the server, which keeps the key down otherwise for the next program.
press_space() {
    xdotool keydown --window "$1" space
    xdotool keyup space 2>/dev/null || true
}

# Waits up to $2 seconds for a shown window named $1; prints its id.
wait_for_window() {
    local id
    for _ in $(seq $(($2 * 10))); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1) && [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

# Waits up to $2 seconds for window $1 to have the title $3.
wait_for_title() {
    for _ in $(seq $(($2 * 10))); do
        [ "$(xdotool getwindowname "$1" 2>/dev/null)" = "$3" ] && return 0
        sleep 0.1
    done
    return 1
}

# Waits up to $2 seconds for file $1 to contain the line $3.
wait_for_line() {
    for _ in $(seq $(($2 * 10))); do
        grep -qxF "$3" "$1" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

# Waits up to $2 seconds for child process $1 to end; its exit code goes to
# EXIT_CODE. Past that it is killed and the wait fails. (Bash collects its
# children as they end, so a finished one no longer answers kill -0.)
wait_for_exit() {
    for _ in $(seq $(($2 * 10))); do
        if ! kill -0 "$1" 2>/dev/null; then
            wait "$1" && EXIT_CODE=0 || EXIT_CODE=$?
            return 0
        fi
        sleep 0.1
    done
    kill -KILL "$1"
    wait "$1" || true
    return 1
}

# press_script WINDOW SCRIPT: the keys of a key script typed into the window a
# little apart, its `to NAME` moves spelt out as their Tabs by the driver beside
# $velmapp (from a new application's start), so that a test reaches fields by
# name as the driver's scripts do. Texts are typed; named keys are pressed.
press_script() {
    local window=$1 token
    "$(dirname "$velmapp")/velmapp-headless" --keys - --spell-out <<<"$2" | while IFS= read -r token; do
        case "$token" in
            \"*) token=${token:1:${#token}-2}
                 xdotool type --window "$window" --delay 30 "$(printf '%s' "$token" | sed 's/\\\(["\\]\)/\1/g')" ;;
            S-Tab) xdotool key --window "$window" --delay 30 shift+Tab ;;
            Enter) xdotool key --window "$window" --delay 30 Return ;;
            *) xdotool key --window "$window" --delay 30 "$token" ;;
        esac
    done
}
