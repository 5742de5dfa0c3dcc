#!/usr/bin/env bash
# scripts/web.sh serve: the arguments it refuses (one line naming the
# argument, status 2, before it looks for a site), and an https serve on
# 127.0.0.1 that a client trusting the machine's authority accepts and any
# other client refuses, served twice with the same authority (a phone trusts
# it once). Each server is stopped as soon as it has answered.
#
#   web_serve_test.sh REPO
set -euo pipefail
repo=$1
scratch=$(mktemp -d)
server=
trap '[[ -z $server ]] || kill "$server" 2>/dev/null; rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export no_proxy="*" NO_PROXY="*"  # the fetches below go to 127.0.0.1 only

# refused WANT ARG...: status 2, nothing on stdout, one line on stderr holding WANT.
refused() {
  local want=$1 status=0
  shift
  WEB_BUILD_DIR=$scratch/none "$repo/scripts/web.sh" serve "$@" >"$scratch/out" 2>"$scratch/err" || status=$?
  [[ $status == 2 && ! -s $scratch/out && $(wc -l <"$scratch/err") == 1 ]] && grep -qF -- "$want" "$scratch/err" ||
    fail "serve $* gave status $status, out \"$(cat "$scratch/out")\", err \"$(cat "$scratch/err")\" (expected one line with $want)"
}
refused 'unknown argument "--lna"' --lna
refused 'unknown argument "-p"' -p 9000
refused 'unknown argument "8080x"' 8080x
refused 'the PORT 0 is not from 1 to 65535' 0
refused 'the PORT 65536 is not from 1 to 65535' 65536
refused 'the PORT 000000080 is not' 000000080
refused 'a second PORT "81"' 80 81

mkdir -p "$scratch/web/site"
echo "the page" >"$scratch/web/site/index.html"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

# Serves over https, fetches the page and the authority, and stops.
serve_and_fetch() {
  WEB_BUILD_DIR=$scratch/web "$repo/scripts/web.sh" serve "$port" --https >"$scratch/serve.log" 2>&1 &
  server=$!
  python3 - "$port" "$scratch/web/https/ca.crt" <<'PY' || { cat "$scratch/serve.log" >&2; fail "the https serve"; }
import ssl, sys, time, urllib.request
port, ca = sys.argv[1:]
def get(host, path, context):
    return urllib.request.urlopen(f"https://{host}:{port}{path}", context=context, timeout=5).read()
for _ in range(100):  # until it listens, at most 10 s
    try:
        trusting = ssl.create_default_context(cafile=ca)
        get("127.0.0.1", "/", trusting)
        break
    except (OSError, ssl.SSLError):
        time.sleep(0.1)
assert get("127.0.0.1", "/", trusting) == b"the page\n"
assert get("localhost", "/", trusting) == b"the page\n"
assert get("127.0.0.1", "/commando-ca.crt", trusting) == open(ca, "rb").read()
try:
    get("127.0.0.1", "/", ssl.create_default_context())
    sys.exit("a client that does not trust the authority was served")
except urllib.error.URLError as e:
    assert isinstance(e.reason, ssl.SSLCertVerificationError), e
PY
  kill "$server"
  wait "$server" 2>/dev/null || true
  server=
}
serve_and_fetch
grep -qF "serving $scratch/web/site at https://127.0.0.1:$port/" "$scratch/serve.log" || fail "the address: $(cat "$scratch/serve.log")"
authority=$(cat "$scratch/web/https/ca.crt")
serve_and_fetch
[[ $(cat "$scratch/web/https/ca.crt") == "$authority" ]] || fail "a second serve made another authority"
echo "web.sh serve: refusals and https pass"
