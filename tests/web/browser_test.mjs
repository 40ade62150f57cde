// The page in headless Chromium, step by step beside the native game driven the same way:
// home, open a picture, colour a cell, reload on the picture and find the cell kept, download the
// picture from the gallery button, leave, reload, the picture in My Work; then with the network
// gone, reload, open the picture and colour another cell. Each step's screenshot must match the
// native one within a small tolerance. Served by the game's own server script, compressed; the
// report gives the bytes before the first frame and the first frame's time, on loopback and on a
// slow phone link.
// node browser_test.mjs PAGE_DIR NATIVE_PROGRAM OUT_DIR SERVE_SCRIPT
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { PNG } from 'pngjs';

const [pageDir, nativeProgram, outDir, serveScript] = process.argv.slice(2);
const W = 540, H = 960;
// A pixel differs when a channel is off by more than this; a shot may differ in this share of pixels
// (edges and text are rasterised a little differently by the browser's GL). Low enough that a missing
// My Work card (white on cream) fails.
const CHANNEL = 16, SHARE = 0.02;

// Where the holds coloured their cells.
const CELL = { x: 36, y: 470, r: 4 };
const OFFLINE_CELL = { x: 48, y: 470, r: 3 };
// A block of the first colour on the voxel model.
const BLOCK = { x: 240, y: 380, r: 4 };

// Screen points from the top-left, as a player's finger; waits in seconds.
// A step's texts: boxes { x, y, r } that must match the native shot closely (a lost label is too
// small for the whole-shot tolerance).
const steps = [
  { name: 'home', actions: [['wait', 3]], texts: [{ x: 212, y: 270, r: 12 }, { x: 500, y: 37, r: 10 }] },
  // The page runs on the wall clock: a picture opened on a busy two-core machine shows its how-to-play
  // dialog later than the native run's steady frames do, so "Got it!" waits longer here.
  { name: 'picture', actions: [['tap', 94, 390], ['wait', 7], ['tap', 270, 667], ['wait', 1.5]] },
  { name: 'coloured', actions: [['hold', 36, 470, 0.7], ['wait', 1.5]] },
  // A reload on the picture, at once: the page being hidden is all the game hears of it.
  { name: 'reloaded', actions: [['hidden-reload'], ['wait', 3], ['tap', 94, 390], ['wait', 3]] },
  // The whole-picture view, then its gallery button: the page downloads the picture.
  // Its card for another game is drawn at random.
  { name: 'gallery', actions: [['tap', 485, 55], ['wait', 1.5], ['tap', 380, 875], ['wait', 1.5]], ignore: [10, 130, 170, 305] },
  // Back to colouring, then leaving the picture saves it; the reload must then find it.
  { name: 'my-work', actions: [['tap', 55, 55], ['wait', 1], ['tap', 55, 55], ['wait', 3], ['reload'], ['wait', 3],
    ['tap', 270, 915], ['wait', 2]] },
  // Everything fetched once, the network goes: the page opens from its offline copy and plays.
  { name: 'offline', actions: [['offline-reload'], ['wait', 3], ['tap', 94, 390], ['wait', 3]] },
  { name: 'offline-coloured', actions: [['hold', OFFLINE_CELL.x, OFFLINE_CELL.y, 0.7], ['wait', 1.5]] },
  // Still offline: a voxel model opened from the address, a block coloured, a reload on it.
  { name: 'voxel-opened', actions: [['goto', 'scene=Voxel&category=1&model=0'], ['wait', 5]] },
  { name: 'voxel', actions: [['tap', BLOCK.x, BLOCK.y], ['wait', 1.5]] },
  { name: 'voxel-reloaded', actions: [['hidden-reload'], ['wait', 5]] },
];

fs.mkdirSync(outDir, { recursive: true });

// The game's own server script on a free port; resolves to its address.
function serve(dir) {
  const server = spawn('python3', [serveScript, dir, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let out = '';
    server.stdout.on('data', d => {
      out += d;
      const m = out.match(/http:\/\/127\.0\.0\.1:\d+/);
      if (m) resolve({ server, url: m[0] });
    });
    server.on('exit', code => reject(new Error(`the server stopped (${code})`)));
  });
}

// The compressed bytes of everything the page fetched before its first frame (the whole response
// where the browser tells it, else its body: a response read as a stream can report none).
const bytesBeforeFirstFrame = page => page.evaluate(() => {
  const entries = performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'));
  return entries.filter(e => e.responseEnd <= Module.pgFirstFrameMs)
    .reduce((n, e) => n + (e.transferSize || e.encodedBodySize || 0), 0);
});

// The whole game as the server sends it: every file of the offline copy, gzip copies where there are.
function servedBytes(dir) {
  const worker = path.join(dir, 'sw.js');
  const files = fs.existsSync(worker) ? JSON.parse(fs.readFileSync(worker, 'utf8').match(/const FILES = (\[.*\]);/)[1])
    : fs.readdirSync(dir);
  return files.reduce((n, f) => {
    const gz = path.join(dir, f + '.gz');
    return n + fs.statSync(fs.existsSync(gz) ? gz : path.join(dir, f)).size;
  }, 0);
}

// The native game through its automation driver, one process per visit (a reload starts another).
// Returns the picture the native gallery saved.
function nativeShots() {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'pg-web-native-'));
  const pictures = fs.mkdtempSync(path.join(os.tmpdir(), 'pg-web-pictures-'));
  // Each visit: the options of its first scene (from the page's address) and its driver script.
  const visits = [{ args: [], script: [] }];
  for (const step of steps) {
    for (const a of step.actions) {
      const y = v => (H - v - 0.5).toFixed(1);
      const script = visits.at(-1).script;
      // A hidden page is the app going to the background; the next visit is a new process.
      if (a[0] === 'hidden-reload') script.push('app background');
      if (a[0] === 'reload' || a[0] === 'hidden-reload' || a[0] === 'offline-reload') visits.push({ args: visits.at(-1).args, script: [] });
      else if (a[0] === 'goto') {
        const args = [];
        new URLSearchParams(a[1]).forEach((value, key) => args.push(`--${key}`, value));
        visits.push({ args, script: [] });
      } else if (a[0] === 'wait') script.push(`seconds ${a[1]}`);
      else if (a[0] === 'tap') script.push(`press ${a[1] + 0.5} ${y(a[2])}`, 'release');
      else if (a[0] === 'hold') script.push(`press ${a[1] + 0.5} ${y(a[2])}`, `seconds ${a[3]}`, 'release');
    }
    visits.at(-1).script.push(`screenshot ${path.join(outDir, `native-${step.name}.png`)}`);
  }
  for (const { args, script } of visits) {
    const r = spawnSync(nativeProgram, ['--headless', '--drive', '--data-dir', data, '--screen', `${W}x${H}`, ...args],
      { input: script.concat('quit').join('\n') + '\n', encoding: 'utf8', env: { ...process.env, XDG_PICTURES_DIR: pictures } });
    if (r.status !== 0) throw new Error(`native run failed: ${r.stderr}`);
    for (const line of r.stdout.split('\n')) if (line.includes('"ok":false')) throw new Error(`native driver: ${line}`);
  }
  fs.rmSync(data, { recursive: true, force: true });
  const saved = path.join(outDir, 'native-gallery-picture.png');
  const album = path.join(pictures, 'Paint Garage');
  const names = fs.existsSync(album) ? fs.readdirSync(album) : [];
  if (names.length) fs.copyFileSync(path.join(album, names[0]), saved);
  fs.rmSync(pictures, { recursive: true, force: true });
  return names.length ? saved : null;
}

// The share of pixels that differ between two images: in the box { x, y, r } (centre and half side)
// or over the whole, leaving out the rectangle ignore [x0, y0, x1, y1].
function differingShare(a, b, { channel = CHANNEL, box = null, ignore = null } = {}) {
  const pa = PNG.sync.read(fs.readFileSync(a)), pb = PNG.sync.read(fs.readFileSync(b));
  if (pa.width !== pb.width || pa.height !== pb.height) return 1;
  const x0 = box ? box.x - box.r : 0, x1 = box ? box.x + box.r : pa.width - 1;
  const y0 = box ? box.y - box.r : 0, y1 = box ? box.y + box.r : pa.height - 1;
  const ignored = (x, y) => ignore && x >= ignore[0] && x <= ignore[2] && y >= ignore[1] && y <= ignore[3];
  let off = 0, all = 0;
  for (let y = y0; y <= y1; y++) {
    for (let x = x0; x <= x1; x++) {
      if (ignored(x, y)) continue;
      all++;
      const i = (y * pa.width + x) * 4;
      const d = Math.max(Math.abs(pa.data[i] - pb.data[i]), Math.abs(pa.data[i + 1] - pb.data[i + 1]),
        Math.abs(pa.data[i + 2] - pb.data[i + 2]));
      if (d > channel) off++;
    }
  }
  return off / all;
}

const sleep = s => new Promise(r => setTimeout(r, s * 1000));
const downloadDir = path.join(outDir, 'downloads');

// The picture the page downloaded (a finished download, not the browser's partial file), or null.
async function downloaded(seconds) {
  for (let t = 0; t < seconds * 10; t++) {
    const names = fs.existsSync(downloadDir) ? fs.readdirSync(downloadDir).filter(n => n.endsWith('.png')) : [];
    if (names.length) return path.join(downloadDir, names[0]);
    await sleep(0.1);
  }
  return null;
}

async function browserShots(url, figures) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pg-web-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.PG_CHROMIUM || '/usr/bin/chromium', headless: true, userDataDir: profile,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', `--window-size=${W},${H}`],
  });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: W, height: H, hasTouch: true });
    // Downloads (gallery saves and shares) land in a folder of their own.
    fs.rmSync(downloadDir, { recursive: true, force: true });
    fs.mkdirSync(downloadDir, { recursive: true });
    const session = await browser.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloadDir });
    const errors = [];
    page.on('pageerror', e => errors.push(e.message));
    // Nothing the page asks for may be missing (an icon, a pack).
    page.on('response', r => { if (r.status() >= 400) errors.push(`${r.status()} for ${r.url()}`); });
    const open = async () => {
      await page.waitForFunction('window.Module && Module.pgFirstFrameMs', { timeout: 60000 });
      return page.evaluate('Module.pgFirstFrameMs');
    };
    await page.goto(url);
    figures.firstFrameMs = await open();
    figures.firstBytes = await bytesBeforeFirstFrame(page);
    for (const step of steps) {
      for (const a of step.actions) {
        if (a[0] === 'wait') await sleep(a[1]);
        else if (a[0] === 'tap') await page.mouse.click(a[1], a[2]);
        else if (a[0] === 'hold') {
          await page.mouse.move(a[1], a[2]);
          await page.mouse.down();
          await sleep(a[3]);
          await page.mouse.up();
        } else if (a[0] === 'reload') {
          // The saves must have reached the browser's storage before the page goes.
          await page.waitForFunction('Module.pgSyncs > 0 && !Module.pgDirty && !Module.pgSyncing', { timeout: 10000 });
          await page.reload();
          await open();
        } else if (a[0] === 'hidden-reload') {
          await page.reload();
          await open();
        } else if (a[0] === 'goto') {
          await page.goto(`${url}?${a[1]}`);
          await open();
        } else if (a[0] === 'offline-reload') {
          // Every pack in and the offline copy made before the network goes.
          await page.waitForFunction('Module.pgPacksDone() && navigator.serviceWorker.controller', { timeout: 120000 });
          await page.waitForFunction('Module.pgSyncs > 0 && !Module.pgDirty && !Module.pgSyncing', { timeout: 10000 });
          await page.setOfflineMode(true);
          await page.reload();
          await open();
        }
      }
      await page.screenshot({ path: path.join(outDir, `web-${step.name}.png`) });
      if (step.name === 'reloaded') {
        figures.fps = await framesPerSecond(page);
        figures.pinchShare = await pinch(page);
      }
    }
    await page.setOfflineMode(false);
    if (errors.length) throw new Error(`page errors: ${errors.join('; ')}`);
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// A phone on a slow link (1.6 Mbit/s down, 150 ms round trips), a fresh visit: the time and bytes
// to the first home frame, the loading screen meanwhile, and the game filling the screen.
const PHONE = { width: 412, height: 915 };
async function slowPhone(url, figures) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pg-web-phone-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.PG_CHROMIUM || '/usr/bin/chromium', headless: true, userDataDir: profile,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', `--window-size=${PHONE.width},${PHONE.height}`],
  });
  try {
    const page = await browser.newPage();
    await page.setViewport({ ...PHONE, hasTouch: true, isMobile: true });
    const cdp = await page.target().createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions',
      { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 });
    await page.goto(url);
    await sleep(3);
    await page.screenshot({ path: path.join(outDir, 'web-phone-loading.png') });
    figures.phoneLoading = await page.evaluate(() => {
      const box = document.getElementById('loading');
      return { shown: getComputedStyle(box).display !== 'none', text: document.getElementById('status').textContent,
        bar: parseFloat(document.getElementById('fill').style.width) || 0 };
    });
    await page.waitForFunction('window.Module && Module.pgFirstFrameMs', { timeout: 120000 });
    figures.phoneFirstFrameMs = await page.evaluate('Module.pgFirstFrameMs');
    figures.phoneBytes = await bytesBeforeFirstFrame(page);
    await sleep(2);
    await page.screenshot({ path: path.join(outDir, 'web-phone-home.png') });
    figures.phoneCanvas = await page.evaluate(() => {
      const r = Module.canvas.getBoundingClientRect();
      return { width: Math.round(r.width), height: Math.round(r.height), pixels: [Module.canvas.width, Module.canvas.height] };
    });
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// Frames a second while a finger paints across the picture.
async function framesPerSecond(page) {
  const count = page.evaluate(() => new Promise(resolve => {
    let n = 0; const t0 = performance.now();
    const tick = () => { n++; if (performance.now() - t0 < 2000) requestAnimationFrame(tick); else resolve(n / ((performance.now() - t0) / 1000)); };
    requestAnimationFrame(tick);
  }));
  await page.mouse.move(40, 500);
  await page.mouse.down();
  for (let i = 0; i < 40; i++) { await page.mouse.move(40 + i * 2, 500); await sleep(0.04); }
  await page.mouse.up();
  return count;
}

// Two real touch points spreading over the picture: the page must zoom in (multi-touch reaches the game).
async function pinch(page) {
  const before = path.join(outDir, 'web-before-pinch.png'), after = path.join(outDir, 'web-pinched.png');
  await page.screenshot({ path: before });
  const cdp = await page.target().createCDPSession();
  const touch = (type, d) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' ? [] : [{ x: 270 - d, y: 480, id: 1 }, { x: 270 + d, y: 480, id: 2 }] });
  await touch('touchStart', 40);
  for (let d = 40; d <= 200; d += 10) { await touch('touchMove', d); await sleep(0.03); }
  await touch('touchEnd', 0);
  await sleep(1);
  await page.screenshot({ path: after });
  // The unpainted picture is pale: any visible change counts.
  return differingShare(before, after, { channel: 8 });
}

let passed = 0, failed = 0;
const check = (ok, text) => {
  ok ? passed++ : failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${text}`);
};
const figures = {};
const served = await serve(pageDir);
try {
  const nativeSaved = nativeShots();
  await browserShots(`${served.url}/paint-garage.html`, figures);
  const webSaved = await downloaded(5);
  for (const step of steps) {
    const share = differingShare(path.join(outDir, `web-${step.name}.png`), path.join(outDir, `native-${step.name}.png`),
      { ignore: step.ignore });
    check(share <= SHARE, `${step.name}: ${(share * 100).toFixed(2)}% of pixels differ from native`);
    for (const box of step.texts || []) {
      const off = differingShare(path.join(outDir, `web-${step.name}.png`), path.join(outDir, `native-${step.name}.png`), { box });
      check(off <= 0.1, `${step.name}: the text at ${box.x},${box.y} differs from native in ${(off * 100).toFixed(0)}% of its box`);
    }
  }
  // The cell coloured before the reload is there after it (a cell is too small for the whole-shot tolerance).
  const shot = name => path.join(outDir, `web-${name}.png`);
  const painted = differingShare(shot('picture'), shot('coloured'), { box: CELL });
  const lost = differingShare(shot('coloured'), shot('reloaded'), { box: CELL });
  check(painted > 0.1 && lost < 0.05, `kept on reload: the hold changed ${(painted * 100).toFixed(0)}% of the cell's box, ` +
    `the reload ${(lost * 100).toFixed(0)}% of it`);
  // With the network gone the page still opened from its copy, and colouring still works.
  const offlinePainted = differingShare(shot('offline'), shot('offline-coloured'), { box: OFFLINE_CELL });
  check(offlinePainted > 0.1, `offline: the hold changed ${(offlinePainted * 100).toFixed(0)}% of the cell's box`);
  // The block coloured on the voxel model is there after the reload.
  const voxelPainted = differingShare(shot('voxel-opened'), shot('voxel'), { box: BLOCK });
  const voxelLost = differingShare(shot('voxel'), shot('voxel-reloaded'), { box: BLOCK });
  check(voxelPainted > 0.1 && voxelLost < 0.05, `voxel block kept on reload: the tap changed ` +
    `${(voxelPainted * 100).toFixed(0)}% of the block's box, the reload ${(voxelLost * 100).toFixed(0)}% of it`);
  // The gallery button downloads the same picture the native game puts in its gallery.
  const same = webSaved && nativeSaved ? differingShare(webSaved, nativeSaved) : 1;
  check(same <= SHARE, 'gallery download: ' + (webSaved
    ? `${path.basename(webSaved)}, ${PNG.sync.read(fs.readFileSync(webSaved)).width} pixels wide, ${(same * 100).toFixed(2)}% differs from the native gallery's`
    : 'nothing was downloaded'));
  check(figures.pinchShare > 0.03, `pinch: ${(figures.pinchShare * 100).toFixed(2)}% of pixels changed by a two-finger spread`);
} catch (e) {
  check(false, e.message);
}
try {
  await slowPhone(`${served.url}/paint-garage.html`, figures);
  const l = figures.phoneLoading, c = figures.phoneCanvas;
  check(l.shown && l.text === 'Loading...' && l.bar > 0,
    `slow phone: the loading screen showed "${l.text}" with its bar at ${l.bar}% after 3 s`);
  check(c.width === PHONE.width && c.height === PHONE.height,
    `slow phone: the game fills the ${PHONE.width} x ${PHONE.height} screen (${c.width} x ${c.height}, drawn at ${c.pixels.join(' x ')})`);
} catch (e) {
  check(false, e.message);
} finally {
  served.server.kill();
}
const kb = n => `${(n / 1e6).toFixed(2)} MB`;
if (figures.firstFrameMs) console.log(`first home frame ${Math.round(figures.firstFrameMs)} ms after navigation start, ` +
  `${kb(figures.firstBytes)} transferred before it`);
if (figures.phoneFirstFrameMs) console.log(`on the slow phone link: first home frame after ` +
  `${(figures.phoneFirstFrameMs / 1000).toFixed(1)} s, ${kb(figures.phoneBytes)} before it`);
console.log(`the whole game as served: ${kb(servedBytes(pageDir))}`);
if (figures.fps) console.log(`${figures.fps.toFixed(1)} frames a second while colouring`);
console.log(`browser: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
