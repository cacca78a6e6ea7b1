# Sourced by the Wine tests: velmapp.exe under Wine on a private virtual X
# server (tests/window/x_session.sh), in the prefix make_prefix.sh made.
#   source wine_session.sh; begin_wine_test EXE DRIVER PREFIX
# sets exe, driver (the headless driver, for what the exe must match), dir
# (scratch, removed at exit) and the Wine environment.
wine_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$wine_here/../window/x_session.sh"

begin_wine_test() {
    exe=$(realpath "$1")
    driver=$(realpath "$2")
    command -v wine >/dev/null || { echo "wine is missing: run tools/setup.sh"; exit 1; }
    dir=$(mktemp -d)
    trap 'stop_wine; stop_x; [ -n "${KEEP:-}" ] || rm -rf "$dir"' EXIT
    use_prefix "$3"
    # No sound card: Wine's drivers would print their own lines; without
    # them waveOut has no device, and the program says so once.
    export WINEDLLOVERRIDES="winealsa.drv,winepulse.drv,mscoree,mshtml,winemenubuilder.exe=d"
    start_x "$dir"
}

# A prefix of this test's own, $dir/prefix, from the one made once: every
# Wine process of a prefix shares its wineserver, which gives the keys to
# one foreground window at a time, so tests side by side need one each. The
# files are links to the made prefix's, but the registry, which the
# wineserver writes, and the user's folder, where the journal goes.
use_prefix() {
    bash "$wine_here/make_prefix.sh" "$1"
    cp -al "$1" "$dir/prefix"
    for file in "$1"/*.reg; do
        cp --remove-destination "$file" "$dir/prefix/"
    done
    rm -rf "$dir/prefix/drive_c/users"
    cp -a "$1/drive_c/users" "$dir/prefix/drive_c/users"
    export WINEPREFIX=$dir/prefix WINEDEBUG=-all
}

# start NAME [OPTION...]: the exe in $dir/NAME, its output in $dir/NAME.out
# and .err; sets pid and window (focused, for xdotool's keys).
start() {
    local name=$1
    shift
    mkdir -p "$dir/$name"
    cd "$dir/$name"
    START_TIME=$(date +%s%N)
    wine "$exe" "$@" >"$dir/$name.out" 2>"$dir/$name.err" &
    pid=$!
    window=$(wait_for_window velmire 60) || { echo "$name: no window"; cat "$dir/$name.err"; exit 1; }
    xdotool windowfocus --sync "$window"
}

# What the program wrote to $1, without the carriage returns Windows' text
# output puts before each line feed.
lines() { tr -d '\r' <"$1" 2>/dev/null; }

# Waits up to $2 seconds for file $1 to hold the line $3.
wait_for_line() {
    for _ in $(seq $(($2 * 20))); do
        lines "$1" | grep -qxF -- "$3" && return 0
        sleep 0.05
    done
    return 1
}

# The program's path for a file of the Linux side.
windows_path() { winepath -w "$1" 2>/dev/null; }

# Milliseconds since $1 (from date +%s%N).
ms_since() { echo $((($(date +%s%N) - $1) / 1000000)); }

# Waits up to $2 seconds for child $1 to end, polling every 10 ms; its exit
# code goes to EXIT_CODE, how long it took to ENDED_MS.
wait_for_end() {
    local begin
    begin=$(date +%s%N)
    for _ in $(seq $(($2 * 100))); do
        if ! kill -0 "$1" 2>/dev/null; then
            ENDED_MS=$(ms_since "$begin")
            wait "$1" && EXIT_CODE=0 || EXIT_CODE=$?
            return 0
        fi
        sleep 0.01
    done
    kill -KILL "$1"
    wait "$1" || true
    return 1
}

stop_wine() {
    if [ -n "${pid:-}" ]; then kill -KILL "$pid" 2>/dev/null || true; fi
    pid=
    wineserver -k 2>/dev/null || true
}

# The driver's run of SCRIPT in $dir/NAME: the file the exe must match.
drive() {
    mkdir -p "$dir/$1"
    (cd "$dir/$1" && "$driver" --keys "$2" >/dev/null)
}

# Types SCRIPT into the focused window (type_keys.py, its further options
# after it), with the driver's moves (`to NAME`) spelt out as the Tabs they
# press.
type_script() {
    local script=$1
    shift
    "$driver" --keys "$script" --spell-out >"$dir/spelt.keys"
    python3 "$wine_here/type_keys.py" "$dir/spelt.keys" "$@"
}
