#!/usr/bin/env python3
"""Finishes the web build's site folder.

Writes the page with the sizes of what it loads (for its progress bar), the service worker
with the site's files and a version named after their contents, favicon.ico (the PNG icon in
an icon file, for browsers that ask for that name whatever the page says), and beside every
large file its gzip and brotli forms, for servers that send them as they are.
"""
import argparse
import gzip
import hashlib
import json
import os
import struct
import subprocess

parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
parser.add_argument("--site", required=True)
parser.add_argument("--page", required=True, help="index.html as in the source tree")
parser.add_argument("--worker", required=True, help="sw.js as in the source tree")
options = parser.parse_args()
site = options.site

# Smaller files gain nothing worth a second request's bookkeeping.
COMPRESS_FROM = 1024
COMPRESSED = (".wasm", ".data", ".js", ".html", ".webmanifest", ".json")
SIZES_META = '<meta name="slingshot-sizes" content="">'


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def favicon(png):
    # An ICO of one PNG image: the header, one directory entry (0 = 256 pixels and over).
    width, height = struct.unpack(">II", png[16:24])
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(png), 6 + 16)
    return struct.pack("<HHH", 0, 1, 1) + entry + png


write(os.path.join(site, "favicon.ico"), favicon(read(os.path.join(site, "favicon.png"))))

page = read(options.page).decode()
sizes = " ".join("%s=%d" % (n, os.path.getsize(os.path.join(site, n))) for n in ("slingshot.wasm", "slingshot.data"))
assert SIZES_META in page, "index.html has no sizes meta tag"
write(os.path.join(site, "index.html"), page.replace(SIZES_META, SIZES_META.replace('""', '"%s"' % sizes)).encode())

files = sorted(n for n in os.listdir(site) if os.path.isfile(os.path.join(site, n)) and not n.endswith((".gz", ".br")))
digest = hashlib.sha256()
for name in files:
    digest.update(name.encode() + b"\0" + read(os.path.join(site, name)))
worker = read(options.worker).decode()
worker = worker.replace("@VERSION@", digest.hexdigest()[:16]).replace("@FILES@", ", ".join(json.dumps(n) for n in files))
write(os.path.join(site, "sw.js"), worker.encode())

for name in files + ["sw.js"]:
    path = os.path.join(site, name)
    data = read(path)
    if not name.endswith(COMPRESSED) or len(data) < COMPRESS_FROM:
        continue
    write(path + ".gz", gzip.compress(data, 9, mtime=0))
    # The best brotli for the code; the packages are mostly PNG already, where it gains little for
    # many seconds more.
    quality = "11" if name.endswith((".wasm", ".js")) else "9"
    subprocess.run(["brotli", "-f", "-q", quality, "-o", path + ".br", path], check=True)
