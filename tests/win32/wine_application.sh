# A whole application typed into velmapp.exe under Wine, as a person types
# it: capitals, a selection copied and pasted, ticked boxes, an essay edited
# on an earlier line. The file must be byte for byte the one the headless
# driver writes for the same keys; the closing lines go to standard output,
# the file's place to standard error, and a key then ends the program.
#   wine_application.sh EXE DRIVER PREFIX
set -eu
source "$(cd "$(dirname "$0")" && pwd)/wine_session.sh"
begin_wine_test "$@"
keys="$wine_here/../web/application.keys"
drive driver "$keys"
expected=$(cd "$dir/driver" && ls -- *.app)

start typed --journal "$(windows_path "$dir")\\typed.keys"
type_script "$keys"
saved="velmapp: saved $(windows_path "$dir/typed")\\$expected"
wait_for_line "$dir/typed.err" 90 "$saved" || { echo "not saved"; cat "$dir/typed.out" "$dir/typed.err"; exit 1; }
xdotool key space
wait_for_end "$pid" 10 || { echo "a key did not end it"; exit 1; }
[ "$EXIT_CODE" -eq 0 ] || { echo "exit code $EXIT_CODE"; cat "$dir/typed.err"; exit 1; }
cmp "$dir/driver/$expected" "$dir/typed/$expected" || { echo "the file differs from the driver's"; exit 1; }
[ "$(lines "$dir/typed.out" | sed -n 1p)" = "velmire.appgen: zip.up.//$expected//.and.at.least.2.pieces.of.art.." ] ||
    { echo "stdout: $(cat "$dir/typed.out")"; exit 1; }
# No sound card here: one line says so, and the program's lines are only these.
[ "$(lines "$dir/typed.err" | grep -c '^velmapp: ')" -eq 2 ] &&
    lines "$dir/typed.err" | grep -q '^velmapp: no sound (.*); running silently$' ||
    { echo "stderr: $(cat "$dir/typed.err")"; exit 1; }
[ ! -e "$dir/typed.keys" ] || { echo "the journal stayed after the file"; exit 1; }
echo ok
