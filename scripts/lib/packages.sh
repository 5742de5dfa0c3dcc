# The Debian packages a script needs, sourced by scripts/setup.sh,
# scripts/web.sh and scripts/browser-test.sh.
#
#   install_missing PACKAGE...
#
# Returns at once when every package is installed. Otherwise, as root, it
# installs the missing ones (updating the package lists only when the
# install fails without them); as anyone else it names them with the
# command that would install them and exits with 1.
install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  if [[ $(id -u) -ne 0 ]]; then
    echo "missing Debian packages: ${missing[*]} (run as root, or: sudo apt-get install ${missing[*]})" >&2
    exit 1
  fi
  echo "installing: ${missing[*]}" >&2
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" >&2 ||
    { apt-get update >&2 && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" >&2; }
}

# nodejs and npm, unless the commands are already there (a node of another
# origin on PATH is used as it is).
node_packages() {
  command -v node >/dev/null || echo nodejs
  command -v npm >/dev/null || echo npm
}
