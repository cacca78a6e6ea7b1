# The installer beside velmapp.exe (tools/windows.sh makes it where nsis is
# installed), run silently under Wine into a scratch folder: the exe and its
# texts, a Start-menu entry and an uninstaller, which takes them all away
# again. Skipped (77) without an installer.
#   wine_installer.sh EXE DRIVER PREFIX
set -eu
here=$(cd "$(dirname "$0")" && pwd)
setup=$(ls "$(dirname "$(realpath "$1")")"/velmapp-*-win64-setup.exe 2>/dev/null | head -n1)
[ -n "$setup" ] || { echo "no installer: skipped"; exit 77; }
source "$here/wine_session.sh"
dir=$(mktemp -d)
trap 'wineserver -k 2>/dev/null || true; rm -rf "$dir"' EXIT
use_prefix "$3"
target=$(winepath -w "$dir/programs")
menu="$(winepath -u 'C:\users')/$(whoami)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/velmapp.lnk"
wine "$setup" /S "/D=$target"
wineserver -w
for file in velmapp.exe README.txt LICENSE.txt uninstall.exe; do
    [ -f "$dir/programs/$file" ] || { echo "not installed: $file"; ls -A "$dir/programs"; exit 1; }
done
cmp "$1" "$dir/programs/velmapp.exe" || { echo "another exe installed"; exit 1; }
[ -f "$menu" ] || { echo "no Start-menu entry"; exit 1; }
# The entry starts the exe with --home (a shortcut keeps its arguments as UTF-16).
python3 -c "import sys; sys.exit('--home'.encode('utf-16-le') not in open(sys.argv[1], 'rb').read())" "$menu" ||
    { echo "the entry does not start it with --home"; exit 1; }
wine "$dir/programs/uninstall.exe" /S
wineserver -w
[ ! -e "$menu" ] || { echo "the Start-menu entry stayed"; exit 1; }
[ ! -e "$dir/programs" ] || { echo "left after uninstalling: $(ls -A "$dir/programs")"; exit 1; }
echo ok
