# Installs the Debian packages a script needs (sourced by scripts/setup, setup-windows, build-windows
# and test-windows). Two installs on one machine never fail on each other's locks: the project's
# scripts take turns on one lock file, and apt-get waits for the package database's lock
# (DPkg::Lock::Timeout) and is tried again while another program holds a lock that option does not
# cover (the package lists' and the download folder's).
#   missing_packages PKG...        prints the ones not installed, one a line
#   install_packages NAME PKG...   installs the missing ones (NAME begins the script's messages)
#   apt_get NAME ARG...            apt-get ARG... as root, waiting for every lock it takes

packages_lock="${TARVO_APT_LOCK:-/tmp/apt.lock}"
packages_wait=900

missing_packages() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
  done
}

apt_get() {
  local name="$1"
  shift
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  local lockfd
  # (read-only where another user made the lock file: flock needs no more)
  { exec {lockfd}>>"$packages_lock"; } 2>/dev/null || exec {lockfd}<"$packages_lock"
  flock -w "$packages_wait" "$lockfd" || { echo "$name: $packages_lock stayed locked" >&2; return 1; }
  local start=$SECONDS err status
  err="$(mktemp)"
  while :; do
    set +e
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout="$packages_wait" "$@" 2>"$err"
    status=$?
    set -e
    [ "$status" -ne 0 ] || break
    if ! grep -q 'Could not get lock\|Unable to lock\|Unable to acquire' "$err" \
       || [ $((SECONDS - start)) -ge "$packages_wait" ]; then
      cat "$err" >&2
      break
    fi
    echo "$name: waiting for another program's apt lock ($(grep -m1 -o '/[^ ]*lock[^ .]*' "$err"))" >&2
    sleep 5
  done
  rm -f "$err"
  exec {lockfd}>&-
  return "$status"
}

install_packages() {
  local name="$1"
  shift
  local missing
  mapfile -t missing < <(missing_packages "$@")
  [ ${#missing[@]} -gt 0 ] || return 0
  echo "$name: installing ${missing[*]}" >&2
  apt_get "$name" update -qq
  # another install may have brought some of them meanwhile; that is harmless to apt-get
  apt_get "$name" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
