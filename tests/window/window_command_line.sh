# velmapp's command line: --help and --version end at once without a window;
# a mistake is one line naming it, then the usage, on standard error, exit 2,
# before anything opens (no display is there to open).
set -u
velmapp=$(realpath "$1")
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
export ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0
export DISPLAY=:9999 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy XDG_STATE_HOME="$dir/state"
fail() { echo "$*"; echo "stdout:"; cat out; echo "stderr:"; cat err; exit 1; }

"$velmapp" --help >out 2>err || fail "--help: exit $?"
grep -q '^usage: velmapp \[--fullscreen\] \[--window WIDTHxHEIGHT\] \[--no-help\] \[--mute\] \[--dir DIR | --home\] \[--journal FILE\] \[--fresh\]$' out ||
  fail "--help: no usage"
for option in --help --version --fullscreen --window --no-help --mute --dir --home --journal --fresh; do
  grep -q -- "^ *$option" out || fail "--help lacks $option"
done
[ ! -s err ] || fail "--help wrote to standard error"

version=$(sed -n 's/^project(velmapp VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
"$velmapp" --version >out 2>err || fail "--version: exit $?"
[ "$(cat out)" = "velmapp $version" ] || fail "--version: want velmapp $version"

# ARGS WANT: refused with WANT in the first line.
refused() {
  local args=$1 want=$2
  # shellcheck disable=SC2086
  "$velmapp" $args >out 2>err
  code=$?
  [ "$code" -eq 2 ] || fail "$args: exit $code"
  [ "$(wc -l <err)" -eq 2 ] || fail "$args: not one line and the usage"
  grep -qF -- "velmapp: $want" err || fail "$args: first line lacks '$want'"
  sed -n 2p err | grep -q '^usage: velmapp ' || fail "$args: no usage"
  [ ! -s out ] || fail "$args: wrote to standard output"
}

touch a-file
echo "my notes" >notes.txt && chmod 600 notes.txt
while IFS='|' read -r args want; do
  refused "$args" "$want"
done <<'CASES'
--bogus|unknown option --bogus
-x|unknown option -x
extra|unexpected argument extra
--window|--window needs a value
--window 640|--window takes WIDTHxHEIGHT
--window 640x|--window takes WIDTHxHEIGHT
--window 100x100|--window takes WIDTHxHEIGHT
--window -640x480|--window takes WIDTHxHEIGHT
--window 640x480x2|--window takes WIDTHxHEIGHT
--dir|--dir needs a value
--dir missing|--dir missing: No such file or directory
--dir a-file|--dir a-file: not a directory
--mute --dir missing/deeper|--dir missing/deeper: No such file or directory
--home --dir .|--dir and --home name two places
--dir . --home|--dir and --home name two places
--journal|--journal needs a value
--journal a-file/j.keys|--journal a-file: not a directory
--journal notes.txt|--journal notes.txt is not a journal: its first line is not "# velmapp journal 1"
CASES
# --home is HOME, refused as --dir would be.
HOME=missing refused --home "--home missing: No such file or directory"
HOME=a-file refused --home "--home a-file: not a directory"
[ ! -e missing ] || fail "--dir created a directory"
[ "$(cat notes.txt) $(stat -c %a notes.txt)" = "my notes 600" ] && [ ! -e notes.txt.bad ] || fail "--journal touched notes.txt"
echo ok
