#!/usr/bin/env bash
# Does what a new user does on a fresh machine: makes a minimal Debian 12 with debootstrap,
# clones this checkout into it and runs the README's two commands there as root (the test
# command, then the program command on the offscreen platform). Then it installs the Debian
# packages that the test command built with apt into a second, untouched copy of the same
# minimal system and starts the installed program there. Prints a one-line verdict and cleans up its mounts, processes and
# folder whatever happens. Needs root (sudo is used otherwise) and the Debian mirror of this
# machine's apt sources.
# Usage: scripts/check_fresh_machine.sh [--keep]   (--keep leaves the folder for a look)
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [ "$(id -u)" -ne 0 ]; then exec sudo "$0" "$@"; fi
keep=${1:-}

started=$(date +%s)
step="starting"
work=$(mktemp -d /tmp/kvo-fresh.XXXXXX)
log=$work/log
dev_root=$work/dev-root    # where the README's commands run
user_root=$work/user-root  # where only the packages are installed
cache=/var/cache/kvo-fresh-machine

verdict() {
  local minutes=$((($(date +%s) - started + 30) / 60))
  echo "fresh Debian 12 ($minutes min): $*"
}

# Each step runs in the background while the script waits for it: bash runs a trap only
# between commands, and debootstrap and apt carry on after an interrupt.
in_background() {
  "$@" >>"$log" 2>&1 &
  wait $!
}

kill_tree() {
  local child
  for child in $(pgrep -P "$1"); do kill_tree "$child"; done
  kill -TERM "$1" 2>/dev/null || true
}

# Every process of this script, and every one whose root lies inside the work folder, then
# every mount below it.
cleanup() {
  local status=$?
  trap - EXIT INT TERM
  for child in $(pgrep -P $$); do kill_tree "$child"; done
  for proc in /proc/[0-9]*; do
    [[ $(readlink "$proc/root" 2>/dev/null) == "$work"/* ]] && kill -9 "${proc#/proc/}" 2>/dev/null
  done
  sleep 0.5
  local mounts
  mounts=$(awk -v w="$work/" 'index($2, w) == 1 {print $2}' /proc/mounts | sort -r)
  for mount in $mounts; do umount -l "$mount" 2>/dev/null || true; done
  if [ "$status" -ne 0 ]; then
    echo "--- last lines of $log ---"
    tail -40 "$log" 2>/dev/null || true
    verdict "FAILED while $step"
  fi
  if [ "$keep" = --keep ]; then echo "kept: $work"; else rm -rf --one-file-system "$work"; fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The Debian mirror that this machine's apt sources name for bookworm.
debian_mirror() {
  { cat /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list \
    2>/dev/null || true; } | awk '
      /^[[:space:]]*#/ { next }
      /^deb[[:space:]]/ && / bookworm / { print $2; exit }
      /^URIs:/ { uri = $2 }
      /^Suites:/ && / bookworm( |$)/ && uri != "" { print uri; exit }
      /^$/ { uri = "" }'
}

# The security suite of this machine's apt sources, which a fresh Debian 12 install also has:
# clang-22 and its wasm32 libraries for the web page come from there.
security_sources() {
  awk -v RS= -v ORS='\n\n' '/Suites:[^\n]*bookworm-security/' \
    /etc/apt/sources.list.d/*.sources 2>/dev/null || true
}
security_list() {
  grep -hE '^deb[[:space:]].*[[:space:]]bookworm-security[[:space:]]' /etc/apt/sources.list \
    /etc/apt/sources.list.d/*.list 2>/dev/null || true
}

# The certificate authorities that this machine's administrator added: a network that inspects
# TLS needs them in the fresh system too, or npm cannot reach its registry there.
extra_ca=/etc/ssl/host-extra-ca.crt
copy_extra_ca() {
  local root=$1 added
  mapfile -t added < <(find /usr/local/share/ca-certificates -name '*.crt' 2>/dev/null | sort)
  [ "${#added[@]}" -gt 0 ] || return 0
  mkdir -p "$root/usr/local/share/ca-certificates"
  cp "${added[@]}" "$root/usr/local/share/ca-certificates/"
  mkdir -p "$root${extra_ca%/*}"
  cat "${added[@]}" >"$root$extra_ca"
}

# clean_env ROOT: the environment of a fresh login, plus the added authorities for Node.
clean_env() {
  local vars=(HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
    LANG=C.UTF-8 TERM=dumb)
  [ -f "$1$extra_ca" ] && vars+=("NODE_EXTRA_CA_CERTS=$extra_ca")
  printf '%s\n' "${vars[@]}"
}

# chroot_run ROOT COMMAND: a login-like root shell with a clean environment.
chroot_run() {
  local vars
  mapfile -t vars < <(clean_env "$1")
  env -i "${vars[@]}" chroot "$1" /bin/bash -c "$2"
}

# Mounts what a booted system has, and reuses downloaded packages between runs.
prepare_root() {
  local root=$1
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  copy_extra_ca "$root"
  security_sources >"$root/etc/apt/sources.list.d/security.sources"
  security_list >"$root/etc/apt/sources.list.d/security.list"
  mount -t proc proc "$root/proc"
  mount -t sysfs sys "$root/sys"
  mount --rbind /dev "$root/dev"
  mount --make-rslave "$root/dev"
  mount -t tmpfs tmpfs "$root/tmp"
  mkdir -p "$cache/apt"
  mount --bind "$cache/apt" "$root/var/cache/apt/archives"
}

step="installing debootstrap"
"$ROOT/scripts/ensure-packages.sh" debootstrap git >"$log" 2>&1

step="making a minimal Debian 12 with debootstrap"
mirror=$(debian_mirror)
[ -n "$mirror" ] || { echo "no Debian bookworm mirror in this machine's apt sources"; exit 1; }
mkdir -p "$cache/debootstrap"
in_background debootstrap --variant=minbase --cache-dir="$cache/debootstrap" bookworm \
  "$dev_root" "$mirror"
in_background cp -a "$dev_root" "$user_root"

step="cloning the checkout"
in_background git clone -q --no-local "$ROOT" "$dev_root/root/riziko-infarktu"
prepare_root "$dev_root"

step="running the test command (./scripts/test.sh)"
tests_started=$(date +%s)
in_background chroot_run "$dev_root" 'cd /root/riziko-infarktu && ./scripts/test.sh'
tests_took=$(($(date +%s) - tests_started))
summary=$(grep -E 'tests passed' "$log" | tail -1)

step="running the program command (./scripts/run.sh) on the offscreen platform"
# Each step execs the next, so that this pid becomes the program's.
mapfile -t dev_env < <(clean_env "$dev_root")
(exec env -i "${dev_env[@]}" chroot "$dev_root" /bin/bash -c 'cd /root/riziko-infarktu && \
  export XDG_RUNTIME_DIR=$(mktemp -d) QT_QPA_PLATFORM=offscreen && exec ./scripts/run.sh') \
  >>"$log" 2>&1 &
run_pid=$!
# run.sh builds first, then becomes the program: wait for that, then for five more seconds.
for _ in $(seq 1200); do
  [[ $(readlink "/proc/$run_pid/exe" 2>/dev/null) == */riziko-infarktu ]] && break
  kill -0 "$run_pid" 2>/dev/null || { wait "$run_pid" || true; echo "run.sh ended before the program started"; exit 1; }
  sleep 1
done
[[ $(readlink "/proc/$run_pid/exe" 2>/dev/null) == */riziko-infarktu ]] || {
  echo "the program did not start within 20 minutes"
  exit 1
}
sleep 5
kill -0 "$run_pid" 2>/dev/null || { echo "the program ended within 5 s of starting"; exit 1; }
kill "$run_pid"
wait "$run_pid" 2>/dev/null || true

# The test command's debian_package test has built and checked the packages (in
# build/test/package); they are taken as they are. Only without them are they built here.
step="taking the Debian packages that the tests built"
debs=("$dev_root"/root/riziko-infarktu/build/test/package/*.deb)
if [ ! -e "${debs[0]}" ]; then
  step="building the Debian packages"
  in_background chroot_run "$dev_root" 'cd /root/riziko-infarktu && ./scripts/package.sh'
  debs=("$dev_root"/root/riziko-infarktu/build/package/*.deb)
  [ -e "${debs[0]}" ] || { echo "scripts/package.sh left no .deb in build/package"; exit 1; }
fi

step="installing the packages with apt on an untouched minimal system"
prepare_root "$user_root"
cp "${debs[@]}" "$user_root/tmp/"
in_background chroot_run "$user_root" 'apt-get update -qq && DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -qq --no-install-recommends /tmp/*.deb'

step="starting the installed program"
status=0
in_background chroot_run "$user_root" 'cd /tmp && XDG_RUNTIME_DIR=$(mktemp -d) \
  QT_QPA_PLATFORM=offscreen timeout 5 riziko-infarktu' || status=$?
[ "$status" -eq 124 ] || { echo "the installed program ended with status $status within 5 s"; exit 1; }

step="running the installed batch tool"
in_background chroot_run "$user_root" 'printf "age,sex,tc,hdl,smoking,sbp,diabetes,lvh\n55,1,240,45,1,130,0,0\n" |
  riziko-infarktu-batch --quiet | grep -q "^1,ok,0.07368667,"'

step="importing the installed Python module"
in_background chroot_run "$user_root" 'cd /tmp && python3 -c "import riziko_infarktu as ri
r = ri.report(55, 1, 240, 45, 1, 130, 0, 0)
assert str(r.status_text()) == \"ok\" and float(r.p10) == 0.19199497997760773"'

step="done"
verdict "passed: ${summary:-the tests passed} in ${tests_took} s; the program started and ran;" \
  "$(basename -a "${debs[@]}" | paste -sd' ') installed with apt, the program started, the" \
  "batch tool reported and the Python module imported"
