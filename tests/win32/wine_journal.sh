# The journal of velmapp.exe under Wine, in its own place,
# %LOCALAPPDATA%\velmapp\unfinished.keys: a second copy started meanwhile
# keeps none, for the first holds its lock; a SIGKILL of the Wine process
# mid-form leaves the keys so far, and the next start resumes them and,
# with the rest of the keys, writes the file the driver writes for all of
# them; the journal then goes.
#   wine_journal.sh EXE DRIVER PREFIX
set -eu
source "$(cd "$(dirname "$0")" && pwd)/wine_session.sh"
begin_wine_test "$@"
keys="$wine_here/../web/application.keys"
drive driver "$keys"
expected=$(cd "$dir/driver" && ls -- *.app)
local_data=$(winepath -u 'C:\users' 2>/dev/null)/$(whoami)/AppData/Local
journal="$local_data/velmapp/unfinished.keys"
rm -rf "$local_data/velmapp"

start first
# Form 1's keys and the way to form 2: the alias, a copy, the initials, the name.
type_script "$keys" --first 12
# The journal holds the keys so far once the name's are in; a text may be
# cut between two writes ("john d" "oe").
holds_name() { tr -d '" \n' <"$journal" 2>/dev/null | grep -q johndoe; }
for _ in $(seq 300); do  # the intro first, then a key a tick
    holds_name && break
    sleep 0.1
done
holds_name || { echo "journal: $(cat "$journal" 2>&1)"; exit 1; }

# A second copy, meanwhile: it runs, keeping no journal.
mkdir -p "$dir/second"
(cd "$dir/second" && exec wine "$exe" >"$dir/second.out" 2>"$dir/second.err") &
second=$!
wait_for_line "$dir/second.err" 60 \
    "velmapp: the journal $(windows_path "$journal") is kept by another run of the program: this run keeps none" ||
    { echo "second copy: $(cat "$dir/second.err")"; kill -KILL "$second"; exit 1; }
kill -KILL "$second"
wait "$second" || true

kill -KILL "$pid"
wait "$pid" || true
pid=
holds_name || { echo "the kill lost the journal: $(cat "$journal")"; exit 1; }

start again
wait_for_line "$dir/again.err" 20 "velmapp: resumed an unfinished application from $(windows_path "$journal")" ||
    { echo "not resumed: $(cat "$dir/again.err")"; exit 1; }
type_script "$keys" --skip 12
saved="velmapp: saved $(windows_path "$dir/again")\\$expected"
wait_for_line "$dir/again.err" 90 "$saved" || { echo "not saved"; cat "$dir/again.out" "$dir/again.err"; exit 1; }
xdotool key space
wait_for_end "$pid" 10 || { echo "a key did not end it"; exit 1; }
cmp "$dir/driver/$expected" "$dir/again/$expected" || { echo "the resumed file differs from the driver's"; exit 1; }
[ ! -e "$journal" ] || { echo "the journal stayed after the file"; exit 1; }
echo ok
