#!/usr/bin/env bash
# Regenerates the local site's certificates: a test CA, a server certificate for 127.0.0.1/localhost
# signed by it, and an "untrusted" server certificate signed by a second CA that no test trusts.
# The CA keys are thrown away; to re-issue a server certificate, run this script again.
set -euo pipefail
cd "$(dirname "$0")"
days=18250
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/ca.ext" <<'X'
basicConstraints=critical,CA:TRUE
keyUsage=critical,keyCertSign,cRLSign
subjectKeyIdentifier=hash
X
cat >"$work/server.ext" <<'X'
basicConstraints=critical,CA:FALSE
keyUsage=critical,digitalSignature,keyEncipherment
extendedKeyUsage=serverAuth
subjectAltName=IP:127.0.0.1,DNS:localhost
subjectKeyIdentifier=hash
authorityKeyIdentifier=keyid
X

# make_ca NAME SUBJECT; make_server NAME CA SUBJECT
make_ca() {
    openssl req -new -newkey rsa:2048 -nodes -keyout "$work/$1.key" -subj "$2" -out "$work/$1.csr" 2>/dev/null
    openssl x509 -req -in "$work/$1.csr" -signkey "$work/$1.key" -days $days -sha256 \
        -extfile "$work/ca.ext" -out "$work/$1.pem" 2>/dev/null
}
make_server() {
    openssl req -new -newkey rsa:2048 -nodes -keyout "$1.key" -subj "$3" -out "$work/$1.csr" 2>/dev/null
    openssl x509 -req -in "$work/$1.csr" -CA "$work/$2.pem" -CAkey "$work/$2.key" -set_serial "0x$(openssl rand -hex 16)" \
        -days $days -sha256 -extfile "$work/server.ext" -out "$1.pem" 2>/dev/null
}

make_ca ca "/O=Vantrel tests/CN=Vantrel test CA"
make_ca other-ca "/O=Nobody trusts this/CN=Untrusted test CA"
make_server server ca "/O=Vantrel tests/CN=127.0.0.1"
make_server untrusted other-ca "/O=Nobody trusts this/CN=127.0.0.1"
cp "$work/ca.pem" ca.pem
openssl verify -CAfile ca.pem server.pem
if openssl verify -CAfile ca.pem untrusted.pem >/dev/null 2>&1; then
    echo "untrusted.pem must not verify against ca.pem" >&2
    exit 1
fi
chmod 644 ./*.pem ./*.key
