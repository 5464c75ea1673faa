#!/usr/bin/env python3
"""Serves the web build on loopback with Python's http.server.

Files come from the site folder; /services.json is the local services configuration with its
addresses pointed at this server, and every other path goes on to the local services server
(remote settings, the banner and its icon, the analytics collector). The page and its services
are then one origin, as they would be in a deployment, and the browser needs no
cross-origin permissions.
"""
import argparse
import http.client
import http.server
import io
import json
import os
import sys

parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
parser.add_argument("--site", required=True, help="the folder of index.html, slingshot.js, .wasm and .data")
parser.add_argument("--port", type=int, default=0, help="the port on 127.0.0.1 (default: a free one)")
parser.add_argument("--services-port", type=int, default=0, help="the local services server's port (0: none)")
parser.add_argument("--config", help="the services configuration whose 127.0.0.1:8790 addresses are rewritten")
parser.add_argument("--score-server", help="the score server the served configuration names (scoreServer): another "
                    "origin, which must allow this one (slingshot-server --allow-origin http://127.0.0.1:PORT)")
options = parser.parse_args()

# Bodies we pass on are small (settings, a banner, analytics batches); anything larger is refused.
MAX_BODY = 1 << 20
SERVICES_META = '<meta name="slingshot-services" content="%s">'
HOP_BY_HOP = {"connection", "keep-alive", "proxy-authenticate", "proxy-authorization", "te", "trailers",
              "transfer-encoding", "upgrade", "content-length", "accept-encoding"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".data": "application/octet-stream", ".js": "text/javascript",
                      ".webmanifest": "application/manifest+json"}
    # The precompressed forms beside a file (tools/web/site.py), the browser's favourite first.
    ENCODINGS = (("br", ".br"), ("gzip", ".gz"))

    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=options.site, **kwargs)

    def log_message(self, format, *args):
        pass  # quiet: the game's own log says what it asked for

    def end_headers(self):
        # A rebuilt game is picked up by the next reload.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def send_head(self):
        # A file with a compressed form the browser takes is sent in that form, under the file's
        # own type: the bytes over the wire are what a static host with the same files sends.
        path = self.translate_path(self.path)
        accepted = {e.split(";")[0].strip() for e in self.headers.get("Accept-Encoding", "").split(",")}
        if os.path.isfile(path):
            for encoding, suffix in self.ENCODINGS:
                if encoding in accepted and os.path.isfile(path + suffix):
                    with open(path + suffix, "rb") as f:
                        body = f.read()
                    self.send_response(200)
                    self.send_header("Content-Type", self.guess_type(path))
                    self.send_header("Content-Encoding", encoding)
                    self.send_header("Vary", "Accept-Encoding")
                    self.send_header("Content-Length", str(len(body)))
                    self.end_headers()
                    return io.BytesIO(body)
        return super().send_head()

    def is_site_file(self):
        path = self.translate_path(self.path)
        return self.path.split("?")[0] == "/" or os.path.isfile(path)

    def do_GET(self):
        path = self.path.split("?")[0]
        if path == "/services.json":
            return self.send_config()
        if path in ("/", "/index.html") and self.serves_config():
            return self.send_page()
        if self.is_site_file():
            return super().do_GET()
        self.forward()

    def do_POST(self):
        self.forward()

    def send_page(self):
        # The page asks for a services configuration only when its meta tag names one: on
        # plain static hosting it names none and nothing is asked for in vain.
        with open(os.path.join(options.site, "index.html"), encoding="utf-8") as f:
            text = f.read()
        body = text.replace(SERVICES_META % "", SERVICES_META % "services.json").encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    @staticmethod
    def serves_config():
        return bool(options.config and options.services_port) or bool(options.score_server)

    def send_config(self):
        if not self.serves_config():
            return self.send_error(404, "offline: no services")
        config = {}
        if options.config and options.services_port:
            with open(options.config, encoding="utf-8") as f:
                config = json.loads(f.read().replace("127.0.0.1:8790", "127.0.0.1:%d" % self.server.server_address[1]))
        if options.score_server:
            # Not passed on through here: the page reaches it across origins, as from a static host.
            config["scoreServer"] = options.score_server
        body = json.dumps(config).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def forward(self):
        if not options.services_port:
            return self.send_error(404)
        length = int(self.headers.get("Content-Length") or 0)
        if length < 0 or length > MAX_BODY:
            return self.send_error(413)
        body = self.rfile.read(length) if length else None
        # Every header but those of this one connection (the game's token goes with its requests);
        # answers come back plain, as their headers are not all passed on.
        headers = {k: v for k, v in self.headers.items() if k.lower() not in HOP_BY_HOP}
        try:
            upstream = http.client.HTTPConnection("127.0.0.1", options.services_port, timeout=15)
            upstream.request(self.command, self.path, body=body, headers=headers)
            answer = upstream.getresponse()
            data = answer.read(MAX_BODY + 1)
        except OSError:
            return self.send_error(502, "the local services server does not answer")
        kind = answer.getheader("Content-Type", "application/octet-stream")
        if kind.startswith("application/json"):
            # Addresses the services hand out (the banner's, its icon's) lead back through here.
            data = data.replace(b"127.0.0.1:%d" % options.services_port, b"127.0.0.1:%d" % self.server.server_address[1])
        self.send_response(answer.status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)


server = http.server.ThreadingHTTPServer(("127.0.0.1", options.port), Handler)
print("web: open http://127.0.0.1:%d/" % server.server_address[1], flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
sys.exit(0)
