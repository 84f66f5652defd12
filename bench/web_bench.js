// The browser build's figures in headless Chromium: the download and the first frame on loopback,
// the first frame over a 20 Mbit/s line from the plain server and from nginx (gzip), and each
// scene's frame times (the program's own work a frame, and the time between frames).
//   node bench/web_bench.js URL [SECONDS_PER_SCENE]
'use strict';
const os = require('os');
const fs = require('fs');
const path = require('path');
const puppeteer = require(path.join(__dirname, '../tools/web/node_modules/puppeteer-core'));

const url = process.argv[2];
const seconds = +(process.argv[3] || 8);
// The intro, the home page and every game of the browser build's list, in tile order.
const games = fs.readFileSync(path.join(__dirname, '../build-web/sprout/games.txt'), 'utf8').split('\n')
  .filter((l) => l && !l.startsWith('#')).map((l) => l.split('\t')[0]);
const scenes = ['Intro', 'HomePage', ...games.map((n) => n[0].toUpperCase() + n.slice(1) + 'Game')];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function pct(v, p) {
  if (!v.length) return NaN;
  const s = [...v].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor((p / 100) * s.length))];
}

async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'sprout-bench-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.SPROUT_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required',
      '--no-sandbox', '--no-first-run', '--disable-dev-shm-usage'],
  });
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1, hasTouch: true });
  return { browser, page, profile };
}

async function firstLoad() {
  const { browser, page, profile } = await launch();
  const served = () => (process.env.SPROUT_SERVE_LOG && fs.existsSync(process.env.SPROUT_SERVE_LOG)
    ? fs.readFileSync(process.env.SPROUT_SERVE_LOG, 'utf8').trim().split('\n').filter(Boolean).map((l) => l.split(' '))
    : []);
  const before = served().length;
  const t0 = Date.now();
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.sproutStats && window.sproutStats.restLoaded > 0, { timeout: 60000, polling: 50 });
  const s = await page.evaluate(() => window.sproutStats);
  // The video streams while the intro plays: wait for it to end.
  await sleep(6000);
  await browser.close();
  fs.rmSync(profile, { recursive: true, force: true });
  // What the server sent for the first visit: the page's own loads, then the offline worker's
  // copy of the site (answered 304 where the browser's cache already has a file).
  const lines = served().slice(before);
  const bytes = lines.reduce((n, l) => n + (l[0] === '200' ? +l[1] : 0), 0);
  const files = new Set(lines.filter((l) => l[0] === '200').map((l) => l[2].split('?')[0]));
  let siteBytes = 0;
  for (const f of files) {
    const p = path.join(__dirname, '../build-web/site', f === '/' ? 'index.html' : f);
    if (fs.existsSync(p)) siteBytes += fs.statSync(p).size;
  }
  return { bytes, siteBytes, requests: lines.length, firstFrame: s.firstFrame, restLoaded: s.restLoaded, wall: Date.now() - t0 };
}

// A first visit over a line of 20 Mbit/s and 40 ms (the DevTools protocol's throttling): the
// first frame and the bytes over the line before it (as sent: compressed where the server
// compresses).
async function overTheLine(address) {
  const { browser, page, profile } = await launch();
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 40, downloadThroughput: 20e6 / 8, uploadThroughput: 20e6 / 8 });
  let bytes = 0;
  cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
  await page.goto(address, { waitUntil: 'domcontentloaded' });
  await page.waitForFunction(() => window.sproutStats && window.sproutStats.firstFrame > 0, { timeout: 60000, polling: 20 });
  await page.waitForFunction(() => window.sproutStats.restLoaded > 0, { timeout: 120000, polling: 50 });
  const s = await page.evaluate(() => window.sproutStats);
  await browser.close();
  fs.rmSync(profile, { recursive: true, force: true });
  return { firstFrame: s.firstFrame, restLoaded: s.restLoaded, atFirst: s.firstBytes, bytes };
}

async function scene(name) {
  const { browser, page, profile } = await launch();
  await page.goto(url + '?scene=' + name, { waitUntil: 'load' });
  await page.waitForFunction(() => window.sproutStats && window.sproutStats.restLoaded > 0, { timeout: 60000, polling: 50 });
  // Games start from their panel's start button where they have one.
  const start = await page.evaluate(() => {
    const n = 'StartButton', len = Module.lengthBytesUTF8(n) + 1, p = Module._malloc(len);
    Module.stringToUTF8(n, p, len);
    const hits = JSON.parse(Module.UTF8ToString(Module._sprout_find(p)));
    Module._free(p);
    if (!hits.length) return null;
    const r = Module.canvas.getBoundingClientRect(), s = Math.min(r.width / 1920, r.height / 1080);
    return { x: r.left + (r.width - 1920 * s) / 2 + hits[0].x * s, y: r.top + (r.height - 1080 * s) / 2 + (1080 - hits[0].y) * s };
  });
  if (start) await page.touchscreen.tap(start.x, start.y);
  await sleep(name === 'Intro' ? 0 : 1500);
  await page.evaluate(() => { window.sproutStats.frames = []; window.sproutStats.intervals = []; window.sproutStats.lastAt = 0; });
  await sleep(seconds * 1000);
  const s = await page.evaluate(() => ({ frames: window.sproutStats.frames, intervals: window.sproutStats.intervals,
    scene: Module.UTF8ToString(Module._sprout_scene()) }));
  await browser.close();
  fs.rmSync(profile, { recursive: true, force: true });
  return s;
}

(async () => {
  const load = await firstLoad();
  console.log(`download ${(load.bytes / 1e6).toFixed(2)} MB in ${load.requests} answers ` +
    `(${(load.siteBytes / 1e6).toFixed(2)} MB of distinct files), first frame ${load.firstFrame.toFixed(0)} ms, ` +
    `pictures and voices loaded at ${load.restLoaded.toFixed(0)} ms`);
  for (const [what, address] of [['plain server', url], ['nginx, gzip', process.env.SPROUT_NGINX_URL]]) {
    if (!address) continue;
    const runs = [];
    for (let i = 0; i < 3; i++) runs.push(await overTheLine(address));
    console.log(`20 Mbit/s, 40 ms, ${what}: first frame ${runs.map((r) => r.firstFrame.toFixed(0)).join(' / ')} ms ` +
      `(${(runs[0].atFirst / 1e6).toFixed(2)} MB before it), everything at ${runs.map((r) => r.restLoaded.toFixed(0)).join(' / ')} ms ` +
      `(${(runs[0].bytes / 1e6).toFixed(2)} MB)`);
  }
  if (process.env.SPROUT_LINE_ONLY) return;
  console.log('');
  console.log('| scene | frames | work p50 | work p95 | work max | between frames p50 | p95 |');
  console.log('|---|---|---|---|---|---|---|');
  for (const n of scenes) {
    const s = await scene(n);
    const f = s.frames, iv = s.intervals;
    console.log(`| ${n}${s.scene !== n ? ' (then ' + s.scene + ')' : ''} | ${f.length} | ${pct(f, 50).toFixed(2)} ms | ` +
      `${pct(f, 95).toFixed(2)} ms | ${Math.max(...f).toFixed(2)} ms | ${pct(iv, 50).toFixed(1)} ms | ${pct(iv, 95).toFixed(1)} ms |`);
  }
})().catch((e) => { console.error(e); process.exit(1); });
