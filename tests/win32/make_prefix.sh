# Makes the Wine prefix the Wine tests share: PREFIX is made once, by the
# first caller (the others wait for it); --fresh makes it anew. Wine's first
# start in a prefix takes many seconds, so the test command starts this early,
# beside its builds.
#   bash make_prefix.sh PREFIX [--fresh]
set -eu
prefix=$1
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
if [ "${2:-}" = "--fresh" ]; then
    rm -rf "$prefix"
fi
[ -f "$prefix/system.reg" ] && [ -f "$prefix/.made" ] && exit 0
rm -rf "$prefix"
export WINEPREFIX=$prefix WINEDEBUG=-all
# No desktop integration: nothing is written outside the prefix.
WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d" wineboot -i >/dev/null 2>&1
wineserver -w
touch "$prefix/.made"
