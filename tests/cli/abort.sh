# Escape aborts: the closing picture, the message on row 18, exit code 0.
set -eu
driver=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir" "$dir.out"' EXIT
cd "$dir"
echo 'Esc' | "$driver" --keys - >"$dir.out"
line18=$(sed -n 18p "$dir.out")
[ "$line18" = "velmire.appgen: aborted." ] || { echo "row 18: '$line18'"; exit 1; }
[ "$(wc -l <"$dir.out")" -eq 25 ] || { echo "not 25 lines"; exit 1; }
[ -z "$(ls -A)" ] || { echo "files written on abort: $(ls -A)"; exit 1; }
echo ok
