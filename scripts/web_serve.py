#!/usr/bin/env python3
"""Serves the page folder on 127.0.0.1 the way any static host should:

  web_serve.py PAGE_DIR [PORT]     (port 0: any free one; the address is printed)

- a file's gzip copy (NAME.gz beside it) to a browser that accepts gzip, with
  "Content-Encoding: gzip" and the type of the file itself;
- packs (named after their contents) cached for good, everything else revalidated on every
  load ("Cache-Control: no-cache" with an ETag), so a new version is seen at once;
- only files inside the folder, only GET and HEAD.
"""
import hashlib
import os
import sys
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import unquote, urlsplit

TYPES = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
    '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
    '.pack': 'application/octet-stream',
}


class Handler(BaseHTTPRequestHandler):
    root = '.'

    def log_message(self, *args):
        pass

    def do_HEAD(self):
        self.answer(body=False)

    def do_GET(self):
        self.answer(body=True)

    def answer(self, body):
        name = unquote(urlsplit(self.path).path).lstrip('/') or 'paint-garage.html'
        path = os.path.realpath(os.path.join(self.root, name))
        if not path.startswith(self.root + os.sep) or not os.path.isfile(path) or name.endswith('.gz'):
            self.send_error(404)
            return
        sent = path
        accepts = 'gzip' in self.headers.get('Accept-Encoding', '')
        if accepts and os.path.isfile(path + '.gz'):
            sent = path + '.gz'
        st = os.stat(sent)
        tag = '"%s"' % hashlib.sha1(f'{sent}:{st.st_size}:{st.st_mtime_ns}'.encode()).hexdigest()[:20]
        self.send_response(304 if self.headers.get('If-None-Match') == tag else 200)
        self.send_header('Content-Type', TYPES.get(os.path.splitext(path)[1], 'application/octet-stream'))
        self.send_header('Cache-Control', 'public, max-age=31536000, immutable' if name.endswith('.pack') else 'no-cache')
        self.send_header('ETag', tag)
        self.send_header('Vary', 'Accept-Encoding')
        if sent != path:
            self.send_header('Content-Encoding', 'gzip')
        if self.headers.get('If-None-Match') == tag:
            self.end_headers()
            return
        self.send_header('Content-Length', str(st.st_size))
        self.end_headers()
        if body:
            with open(sent, 'rb') as f:
                while chunk := f.read(1 << 16):
                    self.wfile.write(chunk)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    Handler.root = os.path.realpath(sys.argv[1])
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8080
    server = ThreadingHTTPServer(('127.0.0.1', port), Handler)
    print(f'web: serving the game at http://127.0.0.1:{server.server_address[1]}/paint-garage.html (Ctrl-C stops)',
          flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
