# Shared by the Windows program tests: Wine in the prefix that scripts/test-windows made.
set -euo pipefail
wine="${TARVO_WINE:-/usr/lib/wine/wine64}"
[ -x "$wine" ] || wine="$(command -v wine64)"
: "${WINEPREFIX:?the Windows tests run in the Wine prefix of scripts/test-windows}"
fail() {
  echo "FAILED: $*" >&2
  exit 1
}
# the Windows form of a Linux path (drive Z: is the Linux root)
windows_path() {
  echo "Z:$1" | tr / '\\'
}
# the user's local application data folder in the prefix, as a Linux path
local_appdata() {
  local user
  user="$("$wine" cmd /c echo %USERNAME% 2>/dev/null | tr -d '\r')"
  echo "$WINEPREFIX/drive_c/users/$user/AppData/Local"
}
