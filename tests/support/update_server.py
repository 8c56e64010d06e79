#!/usr/bin/python3
"""Loopback update server and its tools for the update tests.

  serve ROOT LOG [CERT KEY]   serve ROOT on 127.0.0.1, a free port; prints "PORT n",
                              logs every request as one JSON line to LOG; then reads
                              commands from standard input, one JSON object a line
                              ({"cmd": "sign", "args": [...]} and so on, the commands
                              below), answers each with one JSON line, and ends when
                              standard input closes
  keygen KEYFILE              a new Ed25519 key; prints the public key in hex
  sign KEYFILE FILE...        writes FILE.sig: 64 raw bytes over FILE's bytes
  record OUT                  writes a 664-byte version record from JSON on stdin
  encode                      scrambles each line of stdin; prints the bytes in hex
  ca DIR                      a test CA and a server certificate for 127.0.0.1 in DIR
  tls DIR                     (serve only) a second listener over TLS with DIR's pair;
                              answers its port

Path segments that change a reply (removed before the file is looked up):
  slow     4096 bytes every 20 ms        trunc   announces 1000 bytes more than sent
  nolen    no Content-Length             zero    Content-Length: 0 and no body
  page404  status 200 with the server's "file not found" page
  redir    302 to the same path without it, on the same host
  redirhost  302 to the same path on "localhost" (another host name)
  gzip     compresses the body when the request's Accept-Encoding names gzip,
           sent without Content-Length, as compressing servers do
A missing file is a real 404.
"""
import gzip
import http.server
import json
import os
import ssl
import struct
import subprocess
import sys
import threading
import time
import urllib.parse

OPENSSL = "/usr/bin/openssl"

# The scrambler, written independently of the program: encoding is the inverse of
# out = in + d[p] * (K - e[p]) - p for the 1-based position n with p = n mod 6.
KEY = b"VelmoraSorvalaNames"
SCALE = 0.0201
DIRECTION = [+1, -1, +1, -1, +1, -1]
OFFSET = [43, 31, 41, 29, 39, 27]


def scramble(plain: bytes) -> bytes:
    k = int(sum(KEY) * SCALE)
    out = bytearray()
    for n, c in enumerate(plain, start=1):
        p = n % 6
        v = c - DIRECTION[p] * (k - OFFSET[p]) + p
        if not 1 <= v <= 255:
            raise ValueError("byte %d of %r cannot be encoded" % (n, plain))
        out.append(v)
    if out and (out[0] == 0x20 or out[-1] == 0x20):
        raise ValueError("encoded %r begins or ends with a blank" % plain)
    return bytes(out)


def field(text: str, scrambled: bool) -> bytes:
    raw = text.encode("cp1252")
    if scrambled:
        raw = scramble(raw)
    if len(raw) > 128:
        raise ValueError("field too long")
    return raw.ljust(128, b" ")


RECORD = struct.Struct("<i128s3id128s128s128s128s")


def make_record(spec: dict) -> bytes:
    data = RECORD.pack(spec.get("data_version", 1), field(spec.get("exe", "Sorvala v4.exe"), False),
                       spec["major"], spec["minor"], spec["revision"], spec.get("date", 0.0),
                       field(spec["update"], True), field(spec["setup"], True), field(spec["revdoc"], True),
                       field(spec["location"], True))
    assert len(data) == 664
    return data


SPECIAL = {"slow", "trunc", "nolen", "zero", "page404", "redir", "redirhost", "gzip"}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    root = "."
    log_path = ""
    lock = threading.Lock()

    def log_message(self, *args):
        pass

    def do_GET(self):
        with Handler.lock, open(Handler.log_path, "a", encoding="utf-8") as log:
            log.write(json.dumps({"line": self.requestline, "path": self.path,
                                  "headers": {k: v for k, v in self.headers.items()}}) + "\n")
        parts = self.path.split("?")[0].split("/")
        flags = {p for p in parts if p in SPECIAL}
        rest = "/".join(p for p in parts if p not in SPECIAL)
        if "redir" in flags or "redirhost" in flags:
            host = "localhost" if "redirhost" in flags else "127.0.0.1"
            others = [p for p in parts if p in SPECIAL and p not in ("redir", "redirhost")]
            target = "/".join([""] + others) + rest if others else rest
            self.send_response(302)
            self.send_header("Location", "%s://%s:%d%s" % (self.server.scheme, host, self.server.server_port, target))
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if "page404" in flags:
            body = b"<html><body><H1>File Not Found (Error 404)</H1></body></html>"
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        local = os.path.join(Handler.root, urllib.parse.unquote(rest).lstrip("/"))
        if not os.path.isfile(local):
            body = b"not here"
            self.send_response(404)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        with open(local, "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        accepted = [e.strip().split(";")[0] for e in self.headers.get("Accept-Encoding", "").split(",")]
        if "gzip" in flags and "gzip" in accepted:
            self.send_header("Content-Encoding", "gzip")
            self.end_headers()
            self.wfile.write(gzip.compress(body))
            return
        if "zero" in flags:
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if "trunc" in flags:
            self.send_header("Content-Length", str(len(body) + 1000))
        elif "nolen" not in flags:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        try:
            if "slow" in flags:
                for start in range(0, len(body), 4096):
                    self.wfile.write(body[start:start + 4096])
                    self.wfile.flush()
                    time.sleep(0.02)
            else:
                self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError):
            pass


def start_server(cert=None, key=None):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.scheme = "http"
    if cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
        server.scheme = "https"
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def serve(root, log_path, cert=None, key=None):
    Handler.root = root
    Handler.log_path = log_path
    open(log_path, "w").close()
    server = start_server(cert, key)
    print("PORT %d" % server.server_port, flush=True)
    # One interpreter serves a whole test: its tools are commands on standard input.
    for line in sys.stdin:
        if not line.strip():
            continue
        request = json.loads(line)
        try:
            answer = {"ok": True, "out": command(request["cmd"], request.get("args", []), request.get("input"))}
        except Exception as e:  # the test shows the reason
            answer = {"ok": False, "out": str(e)}
        print(json.dumps(answer), flush=True)
    os._exit(0)


def run(*args):
    subprocess.run([OPENSSL, *args], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def keygen(path):
    run("genpkey", "-algorithm", "ed25519", "-out", path)
    der = subprocess.run([OPENSSL, "pkey", "-in", path, "-pubout", "-outform", "DER"], check=True,
                         stdout=subprocess.PIPE).stdout
    return der[-32:].hex()


def sign(key, files):
    for f in files:
        run("pkeyutl", "-sign", "-rawin", "-inkey", key, "-in", f, "-out", f + ".sig")
    return len(files)


def make_ca(folder):
    ca_key, ca_pem = os.path.join(folder, "ca.key"), os.path.join(folder, "ca.pem")
    key, csr, pem = (os.path.join(folder, n) for n in ("server.key", "server.csr", "server.pem"))
    ext = os.path.join(folder, "server.ext")
    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    run("req", "-x509", *ec, "-keyout", ca_key, "-out", ca_pem, "-days", "2", "-subj", "/CN=Update Test CA",
        "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    run("req", *ec, "-keyout", key, "-out", csr, "-subj", "/CN=127.0.0.1")
    with open(ext, "w") as f:
        f.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n")
    run("x509", "-req", "-in", csr, "-CA", ca_pem, "-CAkey", ca_key, "-CAcreateserial", "-out", pem,
        "-days", "2", "-extfile", ext)


def command(name, args, data):
    if name == "keygen":
        return keygen(args[0])
    if name == "sign":
        return sign(args[0], args[1:])
    if name == "record":
        with open(args[0], "wb") as f:
            f.write(make_record(data))
        return args[0]
    if name == "encode":
        return [scramble(text.encode("ascii")).hex() for text in data]
    if name == "ca":
        return make_ca(args[0])
    if name == "tls":
        # A second listener over TLS with the certificate pair in the folder.
        return start_server(os.path.join(args[0], "server.pem"), os.path.join(args[0], "server.key")).server_port
    raise ValueError("unknown command " + name)


def main(argv):
    if argv[1] == "serve":
        serve(argv[2], argv[3], *(argv[4:6] if len(argv) >= 6 else []))
    else:
        data = json.load(sys.stdin) if argv[1] in ("record", "encode") else None
        print(json.dumps(command(argv[1], argv[2:], data)))


if __name__ == "__main__":
    main(sys.argv)
