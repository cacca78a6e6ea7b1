# Escape aborts: the closing picture, the message on row 18, exit code 0.
set -eu
driver=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir" "$dir.out" "$dir.out.d"' EXIT
mkdir "$dir.out.d"
cd "$dir"
echo 'Esc wait 500 shot last' | "$driver" --keys - --shots "$dir.out.d" >"$dir.out"
line18=$(sed -n 18p "$dir.out")
[ "$line18" = "velmire.appgen: aborted." ] || { echo "row 18: '$line18'"; exit 1; }
[ "$(wc -l <"$dir.out")" -eq 25 ] || { echo "not 25 lines"; exit 1; }
[ -z "$(ls -A)" ] || { echo "files written on abort: $(ls -A)"; exit 1; }
# A shot due after the end captures the text screen that stays up.
[ "$(stat -c %s "$dir.out.d/last.raw")" -eq 4000 ] || { echo "last.raw is not a text screen"; exit 1; }
[ "$(head -c 8 "$dir.out.d/last.png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || { echo "last.png"; exit 1; }
echo ok
