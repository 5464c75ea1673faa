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
import os
import sys

parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
parser.add_argument("--site", required=True, help="the folder of index.html, slingshot.js, .wasm and .data")
parser.add_argument("--port", type=int, default=0, help="the port on 127.0.0.1 (default: a free one)")
parser.add_argument("--services-port", type=int, default=0, help="the local services server's port (0: none)")
parser.add_argument("--config", help="the services configuration whose 127.0.0.1:8790 addresses are rewritten")
options = parser.parse_args()

# Bodies we pass on are small (settings, a banner, analytics batches); anything larger is refused.
MAX_BODY = 1 << 20
SERVICES_META = '<meta name="slingshot-services" content="%s">'
HOP_BY_HOP = {"connection", "keep-alive", "proxy-authenticate", "proxy-authorization", "te", "trailers",
              "transfer-encoding", "upgrade", "content-length", "accept-encoding"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".data": "application/octet-stream", ".js": "text/javascript"}

    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=options.site, **kwargs)

    def log_message(self, format, *args):
        pass  # quiet: the game's own log says what it asked for

    def end_headers(self):
        # A rebuilt game is picked up by the next reload.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def is_site_file(self):
        path = self.translate_path(self.path)
        return self.path.split("?")[0] == "/" or os.path.isfile(path)

    def do_GET(self):
        path = self.path.split("?")[0]
        if path == "/services.json":
            return self.send_config()
        if path in ("/", "/index.html") and options.config and options.services_port:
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

    def send_config(self):
        if not options.config or not options.services_port:
            return self.send_error(404, "offline: no services")
        with open(options.config, encoding="utf-8") as f:
            text = f.read().replace("127.0.0.1:8790", "127.0.0.1:%d" % self.server.server_address[1])
        body = text.encode()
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
