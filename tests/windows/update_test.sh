#!/usr/bin/env bash
# The installed Windows program updates itself from OLD to NEW under Wine, as a user does it: main
# window, "⚙ Einstellungen", "Nach Updates suchen …", "Herunterladen und installieren", the
# question, then TARVO-Update.exe with its start test and the new version's window. The release is
# packed and signed by tarvo-release.exe and served over HTTPS as the association's site, in a
# private mount and network namespace where the site's name points to loopback and a test CA is
# part of the system's bundle (which Wine's certificate store reads). Afterwards the installed-apps
# list shows the new version.
#   update_test.sh OLD_INSTALL_FOLDER NEW_INSTALL_FOLDER TARVO_RELEASE_EXE DEV_PRIVATE_KEY SITE_HOST
# (TARVO_TRACE=1 traces every step.)
source "$(dirname "$0")/common.sh"
old="$1"
new="$2"
release="$3"
key="$4"
site_host="$5"

if [ -z "${TARVO_IN_NAMESPACE:-}" ]; then
  [ "$(id -u)" -eq 0 ] || { echo "SKIPPED: needs root for a private mount and network namespace"; exit 0; }
  # a Wine server outside the namespace would start the programs outside it: a prefix of our own
  export TARVO_IN_NAMESPACE=1
  exec unshare --mount --net --propagation private bash ${TARVO_TRACE:+-x} "$0" "$@"
fi
ip link set lo up
# tarvo-release.exe of the build finds its DLLs through WINEPATH; the installed programs need none
tools_path="${WINEPATH:-}"
unset WINEPATH QT_PLUGIN_PATH QT_QPA_PLATFORM
work="$(mktemp -d)"
server=""
display_pid=""
cleanup() {
  "${WINESERVER:-/usr/lib/wine/wineserver}" -k 2>/dev/null || true
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  [ -z "$display_pid" ] || kill "$display_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
version_of() { sed -n 's/.*"version": "\([^"]*\)".*/\1/p' "$1/update-files.json" | head -n1; }
old_version="$(version_of "$old")"
new_version="$(version_of "$new")"

# the site's name on loopback, and a test CA in the system bundle
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=TARVO Test CA" -keyout "$work/ca.key" \
  -out "$work/ca.pem" -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -subj "/CN=$site_host" -keyout "$work/site.key" -out "$work/site.csr" 2>/dev/null
printf 'subjectAltName=DNS:%s\nextendedKeyUsage=serverAuth\n' "$site_host" >"$work/site.ext"
openssl x509 -req -in "$work/site.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" -CAcreateserial -days 2 \
  -extfile "$work/site.ext" -out "$work/site.pem" 2>/dev/null
printf '127.0.0.1 localhost\n127.0.0.1 %s\n' "$site_host" >"$work/hosts"
cat /etc/ssl/certs/ca-certificates.crt "$work/ca.pem" >"$work/bundle.crt"
mount --bind "$work/hosts" /etc/hosts
mount --bind "$work/bundle.crt" /etc/ssl/certs/ca-certificates.crt

# a display of its own, with a socket folder of its own: a server outside the namespace can take
# the same display number (its abstract socket lives in the other network) and then replaces or
# removes our socket file; ours stops answering after its next reset, and a program waiting on it
# never ends
mkdir -p /tmp/.X11-unix
mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
display_pid=$!
for _ in $(seq 100); do grep -q '^[0-9]' "$work/display" 2>/dev/null && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"

"$wine" wineboot --init >/dev/null 2>&1
fonts="$WINEPREFIX/drive_c/windows/Fonts"
cp /usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf "$fonts/segoeui.ttf"
cp /usr/share/fonts/truetype/open-sans/OpenSans-Bold.ttf "$fonts/segoeuib.ttf"

# the release, published below /sites/default/files/tool/ (openssl's file server)
site="$work/site"
tool="$site/sites/default/files/tool"
mkdir -p "$tool"
printf 'Version %s\n\n- Neue Fassung für den Test der Aktualisierung.\n' "$new_version" >"$work/notes.txt"
(cd "$work" && WINEPATH="$tools_path" "$wine" "$release" pack "$(windows_path "$new")" --version "$new_version" --out release.zip >/dev/null) \
  || fail "pack"
(cd "$work" && WINEPATH="$tools_path" "$wine" "$release" sign release.zip --url "https://$site_host/sites/default/files/tool/release.zip" \
  --version "$new_version" --minimum-updater 0.80 --notes notes.txt --key "$(windows_path "$key")" --out pub >/dev/null) \
  || fail "sign"
cp "$work/release.zip" "$work/pub/update.json" "$work/pub/update.json.sig" "$tool/"
(cd "$site" && exec openssl s_server -quiet -WWW -accept 443 -cert "$work/site.pem" -key "$work/site.key") \
  >"$work/server.log" 2>&1 &
server=$!

# the installed old version and its user's data
local="$(local_appdata)"
installation="$local/Programs/TARVO-Spielbericht"
data="$local/TARVO-Spielbericht"
mkdir -p "$installation" "$data"
cp -a "$old/." "$installation/"
printf '{\n  "browser": "Firefox",\n  "auto": false,\n  "eigener_schlüssel": "bleibt"\n}' >"$data/settings.json"
printf '[]' >"$data/history.json"
# its entry in the list of installed programs, as the installer writes it, and the program started
# from there as the Start menu starts it
installed="C:$(echo "${installation#"$WINEPREFIX/drive_c"}" | tr / '\\')"
entry='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\TARVO-Spielbericht'
"$wine" reg add "$entry" /v DisplayVersion /d "$old_version" /f >/dev/null || fail "reg add"
"$wine" reg add "$entry" /v InstallLocation /d "$installed" /f >/dev/null || fail "reg add"
listed_version() { "$wine" reg query "$entry" /v DisplayVersion | tr -d '\r' | sed -n 's/.*REG_SZ *//p'; }

window() { # the id of the first window whose name matches, waiting up to $2 s
  local id=""
  for _ in $(seq $((${2:-60} * 2))); do
    id="$(xdotool search --name "$1" 2>/dev/null | head -n1)" && [ -n "$id" ] && break
    sleep 0.5
  done
  echo "$id"
}
press() { # keys into a window
  local w="$1"
  shift
  xdotool windowfocus --sync "$w" 2>/dev/null || true
  sleep 0.3
  xdotool key --delay 150 "$@"
}

(cd "$installation" && "$wine" "$installed\\TARVO-Spielbericht.exe" \
  >"$work/program.log" 2>&1) &
main="$(window "Spielberichtsübergabe – v${old_version//./\\.}\$" 90)"
[ -n "$main" ] || fail "$old_version showed no main window"
press "$main" space
settings="$(window '^Einstellungen$' 30)"
[ -n "$settings" ] || fail "no settings dialog"
press "$settings" shift+Tab space
updates="$(window '^TARVO-Spielbericht · Updates$' 30)"
[ -n "$updates" ] || fail "no update window"
question=""
for _ in 1 2 3 4 5 6 7 8; do
  sleep 2
  press "$updates" Return
  question="$(window '^Update installieren$' 5)"
  [ -z "$question" ] || break
done
[ -n "$question" ] || { import -window root "$work/../update-window.png" 2>/dev/null; fail "no question before the download"; }
# "Nein" is the question's default button: "Ja" closes the program, so it takes its mnemonic
press "$question" alt+j

result=""
for _ in $(seq 360); do
  result="$(find "$data/Updates" -name result.json 2>/dev/null | head -n1 || true)"
  [ -z "$result" ] || break
  sleep 0.5
done
stacks() { # what every Wine process of the prefix is doing, for a failure that a hang caused
  echo "--- processes"
  "$wine" winedbg --command "info proc" 2>&1 || true
  echo "--- threads"
  printf 'bt all\nquit\n' | timeout 120 "$wine" winedbg 2>&1 | grep -v '^Wine-dbg>' || true
  echo "--- the program's Linux side (a process inside its exit has no Windows side left to ask)"
  local pid task
  for pid in $(pgrep -f 'TARVO-Spielbericht\.exe' || true); do
    echo "pid $pid: $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"
    grep -E '^(State|Threads)' "/proc/$pid/status" 2>/dev/null || true
    for task in /proc/"$pid"/task/*; do
      echo "task ${task##*/}: wchan $(cat "$task/wchan" 2>/dev/null) syscall $(cat "$task/syscall" 2>/dev/null)"
      cat "$task/stack" 2>/dev/null || true
    done
    ls -l "/proc/$pid/fd" 2>/dev/null | grep -E 'socket|pipe' || true
    timeout 60 gdb -batch -p "$pid" -ex 'thread apply all bt 20' 2>&1 | grep -E '^(#|Thread)' || true
  done
  echo "--- program log"
  cat "$work/program.log" || true
}
[ -n "$result" ] || { stacks; fail "the helper wrote no result"; }
cat "$result"
grep -q '"status": "erfolgreich"' "$result" || { stacks; fail "the update did not succeed"; }
cmp -s "$installation/update-files.json" "$new/update-files.json" || fail "the installation is not $new_version"
[ -n "$(window "Spielberichtsübergabe – v${new_version//./\\.}\$" 60)" ] || fail "$new_version showed no window"
grep -q '"eigener_schlüssel": "bleibt"' "$data/settings.json" || fail "the settings lost a key"
[ "$(listed_version)" = "$new_version" ] || fail "the installed-apps list shows $(listed_version), not $new_version"
echo "updated from $old_version to $new_version"
