#!/usr/bin/env bash
# scripts/build-windows signs a release: with a code-signing certificate of a test CA made here and
# a time-stamp authority of that CA on loopback, it builds the installation folder and the installer
# signed, and osslsigncode verifies against that CA every signature: the two programs, the installer,
# the uninstaller it installs, and the programs in the update package that tarvo-release.exe packs
# from that folder (an update installs exactly those bytes, checked against update-files.json).
# Neither the password nor the key reaches the build's output.
#   signing_test.sh SOURCE_DIR BUILD_DIR TARVO_RELEASE_EXE
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/common.sh"
root="$1"
build="$2"
release="$3"
work="$(mktemp -d)"
tsa=""
cleanup() {
  [ -z "$tsa" ] || kill "$tsa" 2>/dev/null || true
  WINEPREFIX="$work/prefix" "${WINESERVER:-/usr/lib/wine/wineserver}" -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

# the test CA, a code-signing certificate and a time-stamp certificate of it
quiet() { "$@" 2>/dev/null || fail "$1 $2 ended with $?"; }
quiet openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=TARVO Test Code Signing CA" \
  -keyout ca.key -out ca.pem -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign"
certificate() {
  quiet openssl req -newkey rsa:2048 -nodes -subj "/CN=$2" -keyout "$1.key" -out "$1.csr"
  printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=%s\n' "$3" >"$1.ext"
  quiet openssl x509 -req -in "$1.csr" -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -extfile "$1.ext" -out "$1.pem"
}
certificate signer "TARVO Test Signer" codeSigning
certificate tsa "TARVO Test Time Stamps" critical,timeStamping
head -c 18 /dev/urandom | base64 | tr -d '/+=' >password
quiet openssl pkcs12 -export -inkey signer.key -in signer.pem -certfile ca.pem -passout file:password -out signer.p12
printf '[tsa]\ndefault_tsa = test\n[test]\nserial = %s/tsa.serial\nsigner_digest = sha256\n' "$work" >tsa.cnf
printf 'default_policy = 1.3.6.1.4.1.99999.1\ndigests = sha256\naccuracy = secs:1\ness_cert_id_alg = sha256\n' >>tsa.cnf
echo 01 >tsa.serial
/usr/bin/python3 "$here/timestamp_server.py" "$work" >tsa.port &
tsa=$!
for _ in $(seq 100); do
  [ -s tsa.port ] && break
  sleep 0.1
done
[ -s tsa.port ] || fail "the time-stamp server did not start"

TARVO_SIGN_PKCS12="$work/signer.p12" TARVO_SIGN_PASSWORD_FILE="$work/password" \
  TARVO_SIGN_TIMESTAMP_URL="http://127.0.0.1:$(cat tsa.port)/" TARVO_WINDOWS_BUILD_DIR="$build" \
  TARVO_WINDOWS_PACKAGE_DIR="$work/signed" "$root/scripts/build-windows" >build.out 2>build.log \
  || { cat build.log; fail "the signed build ended with $?"; }
installer="$(tail -n1 build.out)" # (the build prints its steps before the installer's path)
cat build.out build.log signed/install.log >everything.log
grep -qF "$(cat password)" everything.log && fail "the password stands in the build's output"
grep -q "PRIVATE KEY" everything.log && fail "a key stands in the build's output"

verify() {
  osslsigncode verify -CAfile ca.pem -TSA-CAfile ca.pem -in "$1" >verify.txt 2>&1 \
    || { cat verify.txt; fail "$2 is not signed by the test CA"; }
  grep -q "Message digest algorithm  : SHA256" verify.txt || fail "$2 is not signed with SHA-256"
  grep -q "Timestamp Server Signature verification: ok" verify.txt || fail "$2 has no time stamp"
  echo "$2: $(grep -m1 'Subject:' verify.txt | tr -d '\t'), time-stamped, verified"
}
verify signed/install/TARVO-Spielbericht.exe TARVO-Spielbericht.exe
verify signed/install/TARVO-Update.exe TARVO-Update.exe
verify "$installer" "the installer"
cat verify.txt # the whole check of one signature, for the log
# the file list names the signed programs' checksums
for program in TARVO-Spielbericht.exe TARVO-Update.exe; do
  grep -q "\"$program\": \"$(sha256sum "signed/install/$program" | cut -c1-64)\"" signed/install/update-files.json \
    || fail "update-files.json names another $program"
done

# the uninstaller exists once the installer has run (in a prefix of its own: the tests' prefix
# holds the installer test's installation)
WINEPREFIX="$work/prefix" "$wine" wineboot --init >/dev/null 2>&1 || true
WINEPREFIX="$work/prefix" "$wine" "$installer" /S /D='C:\TARVO-Spielbericht' || fail "the installer ended with $?"
installed="$work/prefix/drive_c/TARVO-Spielbericht"
verify "$installed/Deinstallieren.exe" "the uninstaller"
cmp -s "$installed/TARVO-Update.exe" signed/install/TARVO-Update.exe || fail "the installer installed another TARVO-Update.exe"

# the update package carries the signed programs
"$wine" "$release" pack "$(windows_path "$work/signed/install")" --version "$TARVO_VERSION" --out release.zip >/dev/null \
  || fail "tarvo-release pack ended with $?"
mkdir package && (cd package && unzip -q ../release.zip)
verify package/TARVO-Spielbericht/TARVO-Spielbericht.exe "TARVO-Spielbericht.exe of the update package"
verify package/TARVO-Spielbericht/TARVO-Update.exe "TARVO-Update.exe of the update package"
echo "every signature verified against the test CA"
