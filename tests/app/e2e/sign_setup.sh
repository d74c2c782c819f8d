#!/usr/bin/env bash
# Signs a copy of the shipped setup program as a release engineer does once
# it is built: a throw-away code-signing certificate made with openssl, an
# Authenticode signature added by osslsigncode. Then checks what a signed
# setup program must still do before the update run installs from it
# (update_end_to_end_signed_test):
#   - osslsigncode verifies the signature;
#   - dexpac (this machine's, and the Windows one under Wine) finds the
#     package before the signature: info says so, verify finds every block
#     sound, list and extract give exactly what the unsigned program holds;
#   - changing the signed program's package is refused, the file unchanged
#     and its signature still good;
#   - a signed program without a package takes none (it would lie outside
#     the signature).
#
#   sign_setup.sh SETUP.exe DEXPAC.exe HOST_DEXPAC WORK
#
# Leaves WORK/setup-signed.exe, readable by the user Wine runs as.
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: $0 SETUP.exe DEXPAC.exe HOST_DEXPAC WORK" >&2; exit 2; }
setup=$(realpath "$1")
windows_dexpac=$(realpath "$2")
dexpac=$(realpath "$3")
work=$(realpath -m "$4")
root="$(cd "$(dirname "$0")/../../.." && pwd)"
wine_run() { "$root/scripts/wine-run.sh" "$@" </dev/null; }
fail() { echo "$0: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
cd "$work"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Setup test signing" \
  -addext extendedKeyUsage=codeSigning -keyout key.pem -out cert.pem 2>/dev/null
sign() {
  osslsigncode sign -certs cert.pem -key key.pem -h sha256 -n "Halvane Enterprise setup" \
    -in "$1" -out "$2" >/dev/null
}
verify_signature() {
  osslsigncode verify -CAfile cert.pem "$1" >verify.log 2>&1 ||
    { cat verify.log >&2; fail "the signature of $1 does not verify"; }
}
cp "$setup" setup.exe
sign setup.exe setup-signed.exe
verify_signature setup-signed.exe
[ "$(stat -c %s setup-signed.exe)" -gt "$(stat -c %s setup.exe)" ] ||
  fail "signing added nothing to setup.exe"

"$dexpac" info setup-signed.exe | grep -qF "before its code signature" ||
  fail "dexpac info does not find the package before the signature"
"$dexpac" verify setup-signed.exe | grep -q ": all sound$" || fail "dexpac verify fails"
[ "$("$dexpac" list setup-signed.exe)" = "$("$dexpac" list setup.exe)" ] ||
  fail "dexpac list shows another package in the signed program"
"$dexpac" extract setup.exe -C unsigned-out >/dev/null
"$dexpac" extract setup-signed.exe -C signed-out >/dev/null
diff -r unsigned-out signed-out >/dev/null || fail "the signed program's members differ"

cp setup-signed.exe setup-changed.exe
printf 'one more file\r\n' >extra.txt
if "$dexpac" add setup-changed.exe extra.txt 2>add.err; then
  fail "dexpac add changed the package of a signed program"
fi
grep -qF "code signature" add.err || { cat add.err >&2; fail "no clear refusal: $(cat add.err)"; }
cmp -s setup-changed.exe setup-signed.exe || fail "a refused add changed the signed program"
verify_signature setup-changed.exe

# A signed program that carries no package yet: the Windows dexpac itself.
sign "$windows_dexpac" signed-tool.exe
if "$dexpac" create glued.dxp --append-to signed-tool.exe 2>glue.err; then
  fail "a package was appended to a signed program"
fi
grep -qF "is signed" glue.err || { cat glue.err >&2; fail "no clear refusal: $(cat glue.err)"; }
verify_signature signed-tool.exe

# The Windows package tool reads the signed program under Wine.
[ "$(id -u)" -ne 0 ] || chown -R nobody:nogroup "$work"
wine_run "$windows_dexpac" verify setup-signed.exe | grep -q ": all sound" ||
  fail "dexpac.exe verify fails under Wine"
wine_run "$windows_dexpac" list setup-signed.exe | tr -d '\r' >wine-list.txt
[ "$(cat wine-list.txt)" = "$("$dexpac" list setup-signed.exe)" ] ||
  fail "dexpac.exe list differs under Wine"
echo "setup-signed.exe signed, verified and read in $work"
