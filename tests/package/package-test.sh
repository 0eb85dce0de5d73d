#!/usr/bin/env bash
# Builds the Debian package (scripts/package), checks it with lintian, desktop-file-validate and
# appstreamcli, unpacks it into a scratch root and runs the unpacked programs there as an installed
# copy runs: no library path, a throw-away home. oxtctl receives from the unpacked simulator; nothing
# may be written under the scratch root's /usr (run as root, /usr/bin there is writable).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "package-test: $*" >&2; exit 1; }

deb=$("$root/scripts/package" | tail -n 1)
version=$(sed -n 's/^project(OxtManager VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ "$(basename "$deb")" = "oxt-manager_${version}_$(dpkg --print-architecture).deb" ] || fail "unexpected $deb"

# Its warnings are shown (README.md says why each one stays); an error fails the test.
report=$(lintian --fail-on error "$deb" 2>&1) || { echo "$report" >&2; fail "lintian reports errors"; }
grep -v 'root privileges' <<<"$report" || true

scratch=$(mktemp -d)
sim=""
cleanup() {
    if [ -n "$sim" ]; then
        kill "$sim" 2>/dev/null || true
        wait "$sim" 2>/dev/null || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT
dpkg -x "$deb" "$scratch/root"
usr=$scratch/root/usr
desktop-file-validate "$usr"/share/applications/*.desktop
appstreamcli validate --no-net "$usr"/share/metainfo/*.metainfo.xml >/dev/null \
    || { appstreamcli validate --no-net "$usr"/share/metainfo/*.metainfo.xml; fail "AppStream metadata"; }
for page in oxt-manager oxtctl oxt-terminal-sim; do
    [ -s "$usr/share/man/man1/$page.1.gz" ] || fail "no manual page for $page"
done
listing() { (cd "$usr" && find . -printf '%p %s %T@\n' | sort); }
before=$(listing)

# An installed program's surroundings: no build paths, no library path, a home of its own, no display.
home=$scratch/home
work=$scratch/work
mkdir -p "$home" "$work"
isolated=(env -C "$work" -u LD_LIBRARY_PATH -u OXT_DATA_DIR -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_DIRS
          HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
          XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/run")
run() { "${isolated[@]}" "$@"; }
mkdir -m 700 "$home/run"
for program in oxt-manager oxtctl oxt-terminal-sim; do
    [ "$(run "$usr/bin/$program" --version)" = "$program $version" ] || fail "$program --version"
    help=$(run "$usr/bin/$program" --help)
    grep -q -- '--version' <<<"$help" || fail "$program --help names no --version"
done

# The completion offers exactly the options oxtctl's --help lists, and the commands.
completion=$usr/share/bash-completion/completions/oxtctl
complete_line() {
    bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _oxtctl; printf "%s\n" "${COMPREPLY[@]}"' \
        _ "$completion" "$@"
}
listed=$(run "$usr/bin/oxtctl" --help | grep -o -- '--[a-z][a-z-]*' | sort -u)
offered=$(complete_line oxtctl receive -- | sort -u)
[ "$offered" = "$listed" ] || { diff <(echo "$listed") <(echo "$offered") >&2; fail "completion and --help differ"; }
offered=$(complete_line oxtctl --port x re)
[ "$offered" = "receive" ] || fail "completing 're' offered '$offered'"

"${isolated[@]}" "$usr/bin/oxt-terminal-sim" --link "$work/terminal" --exit-after-idle 60 >/dev/null &
sim=$!
for _ in $(seq 100); do [ -e "$work/terminal" ] && break; sleep 0.1; done
run "$usr/bin/oxtctl" receive --port "$work/terminal" --password 1234 --out "$work/setting.txt" \
    >"$scratch/receive.log" 2>&1 || { cat "$scratch/receive.log" >&2; fail "oxtctl receive from the simulator"; }
grep -q '^\[PARA\]' "$work/setting.txt" || fail "the received setting file has no [PARA] section"
# The program's own files went to the per-user data folder, not beside the executable.
[ -d "$home/.local/share/RivaZozavaze/OXT Manager" ] || fail "no per-user data folder"

[ "$(listing)" = "$before" ] || { diff <(echo "$before") <(listing) >&2; fail "something was written under /usr"; }
echo "package-test: $(basename "$deb") passed"
