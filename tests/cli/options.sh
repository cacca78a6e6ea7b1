# The driver's command line: --help and --version, and every mistake refused
# before the program starts with exit 2 and one line naming it (then the
# usage); missing shot, tone and help log directories are made.
set -u
driver=$(realpath "$1")
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
fail() { echo "$*"; echo "stdout:"; cat out; echo "stderr:"; cat err; exit 1; }

"$driver" --help >out 2>err || fail "--help: exit $?"
grep -q '^usage: velmapp-headless \[--keys FILE\] \[--dir DIR\] \[--shots DIR\] \[--tones FILE\] \[--help-log FILE\] \[--max-ticks N\] \[--journal FILE\] \[--fresh\] \[--spell-out\]$' out ||
  fail "--help: no usage"
[ ! -s err ] || fail "--help wrote to standard error"
version=$(sed -n 's/^project(velmapp VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
"$driver" --version >out 2>err || fail "--version: exit $?"
[ "$(cat out)" = "velmapp-headless $version" ] || fail "--version: want velmapp-headless $version"

mkdir keys-dir
touch a-file
printf 'Esc\n' >esc.keys
printf 'shot s Esc\n' >shot.keys
while IFS='|' read -r args want; do
  # shellcheck disable=SC2086
  "$driver" $args >out 2>err
  code=$?
  [ "$code" -eq 2 ] || fail "$args: exit $code"
  grep -qF -- "velmapp-headless: $want" err || fail "$args: stderr lacks '$want'"
  [ "$(grep -vc '^usage: ' err)" -eq 1 ] || fail "$args: more than one line besides the usage"
  [ ! -s out ] || fail "$args: the program ran"
done <<'CASES'
--bogus|unknown option --bogus
--keys esc.keys --bogus 3|unknown option --bogus
--keys|--keys needs a value
--max-ticks 12x|--max-ticks takes a whole number, not 12x
--keys keys-dir|cannot read the key script keys-dir: is a directory
--keys missing.keys|cannot read the key script missing.keys: No such file or directory
--keys esc.keys --dir a-file|--dir a-file: not a directory
--keys esc.keys --dir missing|--dir missing: No such file or directory
--dir|--dir needs a value
--keys esc.keys --shots a-file|--shots a-file: not a directory
--keys esc.keys --shots a-file/deeper|--shots a-file/deeper: cannot be created
--keys esc.keys --tones keys-dir|--tones keys-dir: is a directory
--keys esc.keys --tones a-file/tones.txt|--tones a-file: not a directory
--keys esc.keys --tones a-file/deeper/tones.txt|--tones a-file/deeper: cannot be created
--keys esc.keys --help-log keys-dir|--help-log keys-dir: is a directory
--keys esc.keys --help-log a-file/help.log|--help-log a-file: not a directory
--help-log|--help-log needs a value
--journal|--journal needs a value
--keys esc.keys --journal a-file/j.keys|--journal a-file: not a directory
--keys esc.keys --journal a-file/deeper/j.keys|--journal a-file/deeper: Not a directory
CASES

# The longest wait is taken; the run still stops at the tick limit.
printf 'wait 2147483647 Esc\n' | "$driver" --keys - --max-ticks 200 >out 2>err
[ $? -eq 124 ] && grep -q 'ran past 200 ticks' err || fail "wait 2147483647"

# Missing directories for shots, tones and the help log are made, with their parents.
"$driver" --keys shot.keys --shots new/shots --tones other/log/tones.txt --help-log help/log/help.txt >out 2>err ||
  fail "exit $?"
[ -s new/shots/s.png ] && [ -s new/shots/s.raw ] || fail "no shot in the new directory"
[ -f other/log/tones.txt ] || fail "no tone log in the new directory"
[ -f help/log/help.txt ] || fail "no help log in the new directory"
# With no --shots the current directory takes the shots.
"$driver" --keys shot.keys >out 2>err || fail "exit $?"
[ -s s.png ] || fail "no shot in the current directory"

# Where a directory cannot be written or a script read: as an ordinary user.
source "$root/tests/as_user.sh"
if ordinary_user; then
  mkdir locked && chmod a-w locked
  "${as_user[@]}" "$driver" --keys shot.keys --shots locked >out 2>err
  [ $? -eq 2 ] && grep -q -- '--shots locked: Permission denied' err || fail "unwritable --shots"
  "${as_user[@]}" "$driver" --keys esc.keys --dir locked >out 2>err
  [ $? -eq 2 ] && grep -q -- '--dir locked: Permission denied' err || fail "unwritable --dir"
  (cd locked && "${as_user[@]}" "$driver" --keys "$dir/shot.keys" >"$dir/out" 2>"$dir/err")
  [ $? -eq 2 ] && grep -q -- '--shots .: Permission denied' err || fail "unwritable current directory"
  (cd locked && "${as_user[@]}" "$driver" --keys "$dir/esc.keys" >"$dir/out" 2>"$dir/err") ||
    fail "no shots, yet refused"
  cp esc.keys secret.keys && chmod a-r secret.keys
  "${as_user[@]}" "$driver" --keys secret.keys >out 2>err
  [ $? -eq 2 ] && grep -q 'cannot read the key script secret.keys: Permission denied' err || fail "unreadable keys"
else
  echo "(no ordinary user for the unwritable and unreadable cases)"
fi
echo ok
