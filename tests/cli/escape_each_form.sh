# Escape aborts on every form: the message on row 18, exit code 0, no file.
set -eu
driver=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir" "$dir.out"' EXIT
cd "$dir"
to2='to picture1 Enter'           # next on form 1
to3="$to2 to picture2 Enter"     # next on form 2
to4="$to3 to picture4 Enter"     # next on form 3
for keys in '' "$to2" "$to3" "$to4" "$to4 wait 200"; do
  echo "$keys Esc" | "$driver" --keys - >"$dir.out" || { echo "'$keys': exit $?"; exit 1; }
  line18=$(sed -n 18p "$dir.out")
  [ "$line18" = "velmire.appgen: aborted." ] || { echo "'$keys': row 18 '$line18'"; exit 1; }
  [ -z "$(ls -A)" ] || { echo "'$keys': files written on abort: $(ls -A)"; exit 1; }
done
echo ok
