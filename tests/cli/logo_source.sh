# The logo's texts are the ones its drawing gives: src/data/logo.ans is
# tools/gen_logo.py's output for tools/logo_drawing.txt.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$(mktemp)
trap 'rm -f "$out"' EXIT
python3 "$root/tools/gen_logo.py" "$root/tools/logo_drawing.txt" "$out" >/dev/null
cmp "$out" "$root/src/data/logo.ans" || { echo "logo.ans is stale: run tools/gen_logo.py"; exit 1; }
echo ok
