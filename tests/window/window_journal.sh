# The journal in the real window: a session killed mid-essay resumes at the
# next start and finishes with the file an uninterrupted session writes; a
# window closed mid-form keeps its journal, says so, and the next start
# resumes it; Escape keeps the answers in given-up.keys, which --journal
# takes up; a
# kill during the closing animation finds the file complete on the disk; a
# journal that cannot be kept is said in the title for as long as the window
# runs, and a close then prints the answers.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x_session.sh"
begin_window_test "$1"
driver=$(dirname "$velmapp")/velmapp-headless
export SDL_AUDIODRIVER=dummy
journal="$dir/state/velmapp/unfinished.keys"
resumed="velmapp: resumed an unfinished application from $journal"

# start NAME [OPTION...]: velmapp in $dir/NAME; sets pid and window.
start() {
    local name=$1
    shift
    mkdir -p "$dir/$name"
    cd "$dir/$name"
    "$velmapp" "$@" >"$dir/$name.out" 2>"$dir/$name.err" &
    pid=$!
    window=$(wait_for_window velmire 20) || { echo "$name: no window"; cat "$dir/$name.err"; exit 1; }
}
# keys KEY...: pressed in the window, a little apart.
keys() { xdotool key --window "$window" --delay 30 "$@"; }
text() { xdotool type --window "$window" --delay 30 "$1"; }
# Waits until the journal's last line ends in $1: the keys before it were
# dispatched, and are on the disk.
journal_ends_in() {
    for _ in $(seq 300); do
        tail -n1 "$journal" 2>/dev/null | grep -Eq -- "(^| )$1\$" && return 0
        sleep 0.1
    done
    echo "the journal does not end in $1:"; cat "$journal"; exit 1
}
mode() { stat -c %a "$1"; }

# Through three forms and half the essay, then killed.
start killed
forms='"Neo" to text2 "nb" to text3 "neo b" to text5 "x" to text6 "fi" to picture1 Enter
Enter to text7 "3" to text8 "none" to picture2 Enter
Enter to picture4 Enter'
press_script "$window" "$forms"
text "half of the essay"; keys End
journal_ends_in End
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
[ "$(mode "$journal")" = 600 ] && [ "$(mode "$(dirname "$journal")")" = 700 ] ||
    { echo "journal $(mode "$journal"), its directory $(mode "$(dirname "$journal")")"; exit 1; }
# Started again: it says so, stands in the essay, and finishes.
start resumed
text " and the rest"; keys Tab Return Return  # quit, and a key for the end of the animation
line1="velmire.appgen: zip.up.//velm-nb.app//.and.at.least.2.pieces.of.art.."
wait_for_line "$dir/resumed.out" 60 "$line1" || { echo "resumed: no closing lines"; cat "$dir/resumed.err"; exit 1; }
press_space "$window"
wait_for_exit "$pid" 10 || { echo "resumed: a key did not close the window"; exit 1; }
[ "$EXIT_CODE" -eq 0 ] || { echo "resumed: exit code $EXIT_CODE"; exit 1; }
[ "$(cat "$dir/resumed.err")" = "$resumed
velmapp: saved $dir/resumed/velm-nb.app" ] || { echo "resumed: stderr: $(cat "$dir/resumed.err")"; exit 1; }
[ ! -e "$journal" ] || { echo "the written file left the journal"; exit 1; }
mkdir "$dir/whole"
(cd "$dir/whole" && "$driver" --keys - >/dev/null) <<KEYS
$forms
"half of the essay" End " and the rest" to picture6 Enter wait 400 Enter
KEYS
cmp "$dir/resumed/velm-nb.app" "$dir/whole/velm-nb.app" ||
    { echo "the resumed file differs:"; cat "$dir/resumed/velm-nb.app"; exit 1; }

# A window closed on form 1 keeps the journal; the next start resumes it.
start closed
text "trinity"; keys Tab; text "tr"; keys F12
journal_ends_in F12
xdotool windowclose "$window"
wait_for_exit "$pid" 5 || { echo "closed: still running"; exit 1; }
[ "$(cat "$dir/closed.out")" = "velmire.appgen: aborted." ] || { echo "closed: $(cat "$dir/closed.out")"; exit 1; }
[ "$(cat "$dir/closed.err")" = "velmapp: the answers are kept; the next start continues them" ] ||
    { echo "closed: stderr: $(cat "$dir/closed.err")"; exit 1; }
start reopened  # on the initials, where it was closed: back to the alias, then to quit
keys shift+Tab shift+Tab Return shift+Tab shift+Tab Return shift+Tab shift+Tab Return Tab Return Return
wait_for_line "$dir/reopened.out" 60 "velmire.appgen: zip.up.//velm-tr.app//.and.at.least.2.pieces.of.art.." ||
    { echo "reopened: no closing lines"; cat "$dir/reopened.out" "$dir/reopened.err"; exit 1; }
press_space "$window"
wait_for_exit "$pid" 10 || { echo "reopened: still running"; exit 1; }
[ "$(head -n1 "$dir/reopened.err")" = "$resumed" ] && grep -qx "velmapp: saved .*/velm-tr.app" "$dir/reopened.err" ||
    { echo "reopened: stderr: $(cat "$dir/reopened.err")"; exit 1; }
grep -q '^Alias: trinity' velm-tr.app || { echo "reopened: $(head -n2 velm-tr.app)"; exit 1; }

# Escape keeps the answers in given-up.keys, and --journal takes them up.
givenup="$dir/state/velmapp/given-up.keys"
start escaped
text "switch"; keys Tab; text "sw"; keys F12
journal_ends_in F12
keys Escape
wait_for_line "$dir/escaped.out" 30 "velmire.appgen: aborted." || { echo "escaped: no abort"; exit 1; }
press_space "$window"
wait_for_exit "$pid" 10 || { echo "escaped: still running"; exit 1; }
[ "$(cat "$dir/escaped.err")" = "velmapp: gave up; the answers are kept in $givenup (velmapp --journal $givenup takes them up)" ] ||
    { echo "escaped: stderr: $(cat "$dir/escaped.err")"; exit 1; }
[ ! -e "$journal" ] && [ "$(mode "$givenup")" = 600 ] || { echo "escaped: journal left, or given-up.keys missing"; exit 1; }
start takenup --journal "$givenup"
keys shift+Tab shift+Tab Return shift+Tab shift+Tab Return shift+Tab shift+Tab Return Tab Return Return
wait_for_line "$dir/takenup.out" 60 "velmire.appgen: zip.up.//velm-sw.app//.and.at.least.2.pieces.of.art.." ||
    { echo "takenup: no closing lines"; cat "$dir/takenup.out" "$dir/takenup.err"; exit 1; }
press_space "$window"
wait_for_exit "$pid" 10 || { echo "takenup: still running"; exit 1; }
[ "$(head -n1 "$dir/takenup.err")" = "velmapp: resumed an unfinished application from $givenup" ] ||
    { echo "takenup: stderr: $(cat "$dir/takenup.err")"; exit 1; }
grep -q '^Alias: switch' velm-sw.app || { echo "takenup: $(head -n2 velm-sw.app)"; exit 1; }
[ ! -e "$givenup" ] || { echo "takenup: the written file left given-up.keys"; exit 1; }

# Killed while the message is drawn: the file is already whole on the disk.
start animation
keys shift+Tab Return shift+Tab shift+Tab Return shift+Tab shift+Tab Return Tab Return
sleep 10  # the quit button is reached about 7 s in; the message is drawn until about 14 s
kill -0 "$pid" || { echo "animation: ended too early"; exit 1; }
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
[ "$(ls -A)" = velm-.app ] || { echo "animation: files: $(ls -A)"; exit 1; }
mkdir "$dir/bare"
echo 'S-Tab Enter S-Tab S-Tab Enter S-Tab S-Tab Enter Tab Enter wait 400 Enter' |
    (cd "$dir/bare" && "$driver" --keys - >/dev/null)
cmp velm-.app "$dir/bare/velm-.app" || { echo "animation: the file is not whole"; exit 1; }
[ ! -e "$journal" ] || { echo "animation: the journal stayed"; exit 1; }

# No journal can be kept: the title says why; a close prints the answers.
touch "$dir/afile"
XDG_STATE_HOME="$dir/afile/state" start unkept
problem="$dir/afile/state/velmapp: Not a directory"
wait_for_title "$window" 10 "velmire.appgen: answers are not being kept: $problem" ||
    { echo "unkept: title $(xdotool getwindowname "$window")"; exit 1; }
text "morpheus"; keys Tab
sleep 9  # the intro's 6 s, then the keys
xdotool windowclose "$window"
wait_for_exit "$pid" 5 || { echo "unkept: still running"; exit 1; }
[ "$(head -n 1 "$dir/unkept.out")" = "velmire.appgen: aborted." ] && grep -q '^Alias: morpheus' "$dir/unkept.out" ||
    { echo "unkept: stdout: $(cat "$dir/unkept.out")"; exit 1; }
[ "$(cat "$dir/unkept.err")" = "velmapp: cannot keep a journal: $problem
velmapp: the journal could not keep the answers ($problem): a new start cannot resume them" ] ||
    { echo "unkept: stderr: $(cat "$dir/unkept.err")"; exit 1; }
echo ok
