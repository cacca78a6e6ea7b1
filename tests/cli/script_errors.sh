# Scripts the driver cannot read are refused before the program starts.
set -eu
driver=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
check() {
  local script=$1 want=$2
  set +e
  err=$(printf '%b' "$script" | "$driver" --keys - 2>&1 >/dev/null)
  code=$?
  set -e
  [ "$code" -eq 2 ] || { echo "'$script': exit $code"; exit 1; }
  case "$err" in *"$want"*) ;; *) echo "'$script': message '$err' lacks '$want'"; exit 1 ;; esac
}
check 'Tab\nBogus' ':2:'
check 'Tab\nBogus' 'Bogus'
check '"open' 'unclosed'
check 'wait x' 'x'
check 'wait' 'wait'
check 'Tab\nto text99' ':2: to text99: no control has that name'
check 'to check1' ':1: to check1: not on form 1'
# The script ends while the program waits for a key.
set +e
printf 'Tab\n' | "$driver" --keys - >/dev/null 2>err.txt
code=$?
set -e
[ "$code" -eq 124 ] || { echo "ran-out exit $code"; exit 1; }
grep -q 'ran out' err.txt
# The tick limit.
set +e
printf 'wait 5000 Esc\n' | "$driver" --keys - --max-ticks 300 >/dev/null 2>err.txt
code=$?
set -e
[ "$code" -eq 124 ] || { echo "max-ticks exit $code"; exit 1; }
echo ok
