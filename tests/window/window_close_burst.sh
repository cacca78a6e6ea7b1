# 300 keys typed in a burst, far faster than the program reads them (one a
# tick), then a termination signal 3 s later, while most of them still wait:
# the journal keeps all 300, and the next start resumes them and finishes
# with the file a run of the same keys writes. Once on form 1, once during
# the intro, whose keys wait for the forms.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x_session.sh"
begin_window_test "$1"
driver=$(dirname "$velmapp")/velmapp-headless
export SDL_AUDIODRIVER=dummy
journal="$dir/state/velmapp/unfinished.keys"
# Four rounds of form 1's controls (as many as Tabs take the alias round to
# itself) come back to the alias, where the way to quit starts: 300 keys when
# form 1 has its 7.
tabs=$((4 * $(echo 'to picture1 Tab' | "$driver" --keys - --spell-out | wc -l)))
burst=$(printf 'abcdefghi\t%.0s' $(seq "$tabs"))abcdefghijklmnopqrst
to_quit="shift+Tab Return shift+Tab shift+Tab Return shift+Tab shift+Tab Return Tab Return"

# The journal's keys, one a line, a quoted text's characters apart; its
# first line is a comment.
journal_keys() {
    python3 -c '
import re, sys
text = "".join(l for l in open(sys.argv[1]) if not l.startswith("#"))
for token in re.findall(r"\"[^\"]*\"|\S+", text):
    print("\n".join(token[1:-1]) if token.startswith("\"") else token)' "$1"
}

# $1 names the case, $2 the seconds from the window's showing to the burst.
run() {
    local name=$1 before=$2 pid window
    mkdir "$dir/$name"
    cd "$dir/$name"
    "$velmapp" >"$dir/out" 2>"$dir/err" &
    pid=$!
    window=$(wait_for_window velmire 20) || { echo "$name: no window"; cat "$dir/err"; exit 1; }
    sleep "$before"
    xdotool type --window "$window" --delay 1 "$burst"  # 300 keys in about 0.3 s
    sleep 3
    kill -TERM "$pid"
    wait_for_exit "$pid" 2 || { echo "$name: still running 2 s after TERM"; exit 1; }
    [ "$EXIT_CODE" -eq 0 ] || { echo "$name: exit code $EXIT_CODE"; cat "$dir/err"; exit 1; }
    local kept
    kept=$(journal_keys "$journal")
    [ "$kept" = "$(printf '%s\n' "$burst" | sed 's/./&\n/g; s/\t/Tab/g' | sed '/^$/d')" ] ||
        { echo "$name: the journal keeps $(echo "$kept" | wc -l) keys of $((10 * tabs + 20)):"; cat "$journal"; exit 1; }

    "$velmapp" >"$dir/out" 2>"$dir/err" &
    pid=$!
    window=$(wait_for_window velmire 20) || { echo "$name: no window again"; cat "$dir/err"; exit 1; }
    sleep 8  # past the intro and the resume
    xdotool key --window "$window" --delay 50 $to_quit Return
    wait_for_line "$dir/out" 30 "velmire.appgen: zip.up.//velm-abc.app//.and.at.least.2.pieces.of.art.." ||
        { echo "$name: no closing lines"; cat "$dir/out" "$dir/err"; exit 1; }
    press_space "$window"
    wait_for_exit "$pid" 10 || { echo "$name: a key did not close the window"; exit 1; }
    grep -qx "velmapp: resumed an unfinished application from $journal" "$dir/err" ||
        { echo "$name: stderr: $(cat "$dir/err")"; exit 1; }
    mkdir "$dir/$name-whole"
    # The same keys in a script: a quoted text's characters come in one tick.
    printf '"%s" Tab\n' $(printf 'abcdefghi %.0s' $(seq "$tabs")) >"$dir/whole.keys"
    echo '"abcdefghijklmnopqrst" S-Tab Enter S-Tab S-Tab Enter S-Tab S-Tab Enter Tab Enter wait 400 Enter' \
        >>"$dir/whole.keys"
    (cd "$dir/$name-whole" && "$driver" --keys "$dir/whole.keys" >/dev/null)
    cmp velm-abc.app "$dir/$name-whole/velm-abc.app" ||
        { echo "$name: the resumed file differs:"; cat velm-abc.app; exit 1; }
}

run forms 8
run intro 1
echo ok
