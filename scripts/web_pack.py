#!/usr/bin/env python3
"""Puts the game's files into the page folder the way the page fetches them.

  web_pack.py PAGE_DIR ASSETS_DIR FONT_SRC=FONT_DEST...

- the files in packs (web/packs.json): one file per pack, named after its contents' hash so a
  new version never mixes with an old one in any cache, and packs.json listing where each file
  lies, the scenes that wait for each pack, and the version;
- the icon and the web app manifest, and the service worker with the version and its file list;
- beside every file worth it, a gzip copy for the server to send (scripts/web_serve.py).
"""
import fnmatch
import gzip
import hashlib
import json
import os
import sys

WEB = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'web')


def gather(assets, extra):
    """Every file of the page's file system: destination path -> source file."""
    files = {}
    for root, dirs, names in os.walk(assets):
        dirs.sort()
        for n in sorted(names):
            src = os.path.join(root, n)
            files['/assets/' + os.path.relpath(src, assets).replace(os.sep, '/')] = src
    for spec in extra:
        src, dest = spec.split('=', 1)
        files[dest] = src
    return files


def write_if_changed(path, data):
    """Keeps the file's time when nothing changed, so the server's answers stay cacheable."""
    if os.path.exists(path):
        with open(path, 'rb') as f:
            if f.read() == data:
                return
    tmp = path + '.tmp'
    with open(tmp, 'wb') as f:
        f.write(data)
    os.replace(tmp, path)


def make_packs(page, files):
    with open(os.path.join(WEB, 'packs.json')) as f:
        plan = json.load(f)['packs']
    members = {p['name']: [] for p in plan}
    for dest in sorted(files):
        pack = next((p for p in plan if any(fnmatch.fnmatchcase(dest, x) for x in p['paths'])), None)
        if pack is None:
            sys.exit(f'web_pack: no pack takes {dest}')
        members[pack['name']].append(dest)
    index = []
    for p in plan:
        blob = bytearray()
        entries = []
        for dest in members[p['name']]:
            with open(files[dest], 'rb') as f:
                data = f.read()
            entries.append([dest, len(blob), len(data)])
            blob += data
        name = f"{p['name']}.{hashlib.sha256(blob).hexdigest()[:12]}.pack"
        write_if_changed(os.path.join(page, name), bytes(blob))
        index.append({'name': p['name'], 'file': name, 'size': len(blob), 'scenes': p['scenes'], 'files': entries})
    # Packs of earlier builds would only grow the folder and the service worker's list.
    keep = {p['file'] for p in index}
    for n in os.listdir(page):
        if (n.endswith('.pack') or n.endswith('.pack.gz')) and n.removesuffix('.gz') not in keep:
            os.remove(os.path.join(page, n))
    return index


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    page, assets, extra = sys.argv[1], sys.argv[2], sys.argv[3:]
    index = make_packs(page, gather(assets, extra))

    for src, dest in (('AppIcon.png', 'icon.png'), ('AppIcon64.png', 'icon-64.png')):
        with open(os.path.join(assets, 'UI', src), 'rb') as f:
            write_if_changed(os.path.join(page, dest), f.read())
    with open(os.path.join(WEB, 'manifest.webmanifest'), 'rb') as f:
        write_if_changed(os.path.join(page, 'manifest.webmanifest'), f.read())

    # The version covers every file the page uses; the service worker's text changes with it, which
    # is how the browser learns that there is a new version.
    shell = ['paint-garage.html', 'paint-garage.js', 'paint-garage.wasm', 'icon.png', 'icon-64.png', 'manifest.webmanifest']
    digest = hashlib.sha256()
    for n in shell:
        with open(os.path.join(page, n), 'rb') as f:
            digest.update(f.read())
    for p in index:
        digest.update(p['file'].encode())
    version = digest.hexdigest()[:16]
    wasm = os.path.getsize(os.path.join(page, 'paint-garage.wasm'))
    packs = json.dumps({'version': version, 'wasm': wasm, 'packs': index}, separators=(',', ':')).encode()
    write_if_changed(os.path.join(page, 'packs.json'), packs)
    with open(os.path.join(WEB, 'sw.js')) as f:
        worker = f.read()
    listed = shell + ['packs.json'] + [p['file'] for p in index]
    worker = worker.replace('@VERSION@', version).replace('@FILES@', json.dumps(listed))
    write_if_changed(os.path.join(page, 'sw.js'), worker.encode())

    for n in sorted(os.listdir(page)):
        path = os.path.join(page, n)
        if n.endswith('.gz') or n.endswith('.tmp') or not os.path.isfile(path):
            continue
        with open(path, 'rb') as f:
            data = f.read()
        packed = gzip.compress(data, 9, mtime=0)
        if len(packed) < len(data) * 0.95:
            write_if_changed(path + '.gz', packed)
        elif os.path.exists(path + '.gz'):
            os.remove(path + '.gz')
    print(f'web: packed {sum(len(p["files"]) for p in index)} files in {len(index)} packs, version {version}')


if __name__ == '__main__':
    main()
