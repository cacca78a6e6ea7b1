# The driver's --spell-out prints a key script with every `to NAME` spelt out
# as its Tabs: no move is left, and the spelt-out script runs as the script
# does, captures, tones, help and file alike.
set -eu
driver=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
fail() { echo "$*"; exit 1; }
script="$here/../web/application.keys"
"$driver" --keys "$script" --spell-out >spelt.keys || fail "spell-out: exit $?"
grep -q 'to ' "$script" || fail "the script has no move to spell out"
! grep -Eq '^(S-)?to ' spelt.keys || fail "a move is left: $(grep -E '^(S-)?to ' spelt.keys)"
# Each in the same directory, which the help's last line names.
for run in script spelt; do
  keys=$script
  [ "$run" = spelt ] && keys=$dir/spelt.keys
  mkdir run
  (cd run && "$driver" --keys "$keys" --shots shots --tones tones.txt --help-log help.txt >stdout.txt) ||
    fail "$run: exit $?"
  mv run "$run"
done
diff -r script spelt >/dev/null || fail "the spelt-out script runs otherwise: $(diff -r script spelt | head -5)"
[ -s script/velm-ab.app ] || fail "no application file"
echo ok
