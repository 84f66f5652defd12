// The browser build's test in headless Chromium, by touch: the intro plays and leads to the home
// page, a tile opens Pair, one match is made by a touch drag, a screenshot is not blank, and the
// settings survive a reload. Then every scene is opened by touch for the screenshots.
//   node check.js URL OUT_DIR [--screens DIR] [--bench FILE]
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const [url, outDir] = process.argv.slice(2);
const opt = (name) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : null;
};
const screensDir = opt('--screens');
const benchFile = opt('--bench');
if (!url || !outDir) {
  console.error('usage: node check.js URL OUT_DIR [--screens DIR] [--bench FILE]');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });

let failures = 0, passes = 0;
function check(ok, what) {
  if (ok) {
    passes++;
    console.log('ok: ' + what);
  } else {
    failures++;
    console.log('FAILED: ' + what);
  }
  return ok;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function waitFor(page, fn, arg, timeout, what) {
  const until = Date.now() + timeout;
  for (;;) {
    let v;
    try { v = await page.evaluate(fn, arg); } catch (e) { v = undefined; }
    if (v) return v;
    if (Date.now() > until) throw new Error('timed out waiting for ' + what);
    await sleep(50);
  }
}

async function scene(page) {
  return page.evaluate(() => (Module._sprout_scene ? Module.UTF8ToString(Module._sprout_scene()) : ''));
}
async function query(page, fn, arg) {
  return page.evaluate((fn, arg) => {
    const n = Module.lengthBytesUTF8(arg) + 1;
    const p = Module._malloc(n);
    Module.stringToUTF8(arg, p, n);
    const out = JSON.parse(Module.UTF8ToString(Module['_' + fn](p)));
    Module._free(p);
    const r = Module.canvas.getBoundingClientRect();
    const s = Math.min(r.width / 1920, r.height / 1080);
    for (const o of out) {
      o.cx = r.left + (r.width - 1920 * s) / 2 + o.x * s;
      o.cy = r.top + (r.height - 1080 * s) / 2 + (1080 - o.y) * s;
    }
    return out;
  }, fn, arg);
}
async function findOne(page, name, timeout = 5000) {
  const until = Date.now() + timeout;
  for (;;) {
    const hits = await query(page, 'sprout_find', name);
    if (hits.length) return hits[0];
    if (Date.now() > until) throw new Error('no object named ' + name + ' in ' + (await scene(page)));
    await sleep(100);
  }
}
async function tap(page, obj) {
  await page.touchscreen.tap(obj.cx, obj.cy);
  await sleep(250);
}
async function tapNamed(page, name) {
  const o = await findOne(page, name);
  await tap(page, o);
  return o;
}
// A finger moves from one point to another in 40 steps about a frame apart, as a child's drag
// would: the card follows a finger that stays on it. Straight through the DevTools protocol, one
// touch point with a fixed id.
async function drag(page, from, to, steps = 40) {
  const cdp = await page.createCDPSession();
  const touch = (type, x, y) =>
    cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
  await sleep(200);
  // Counts what reaches the canvas, to tell a lost touch from a game that ignored it.
  await page.evaluate(() => {
    const seen = window.sproutTouches = {};
    for (const k of ['touchstart', 'touchmove', 'touchend', 'touchcancel'])
      Module.canvas.addEventListener(k, () => { seen[k] = (seen[k] || 0) + 1; }, { capture: true });
  });
  await touch('touchStart', from.cx, from.cy);
  await sleep(40);
  for (let i = 1; i <= steps; i++) {
    const t = i / steps;
    await touch('touchMove', from.cx + (to.cx - from.cx) * t, from.cy + (to.cy - from.cy) * t);
    await sleep(16);
  }
  await sleep(40);
  await touch('touchEnd');
  await cdp.detach();
  const seen = await page.evaluate(() => window.sproutTouches);
  check(seen.touchstart === 1 && seen.touchend === 1 && seen.touchmove >= steps / 2 && !seen.touchcancel,
    'the canvas gets the drag as one finger: ' + JSON.stringify(seen));
}
async function waitScene(page, name, timeout) {
  const until = Date.now() + timeout;
  for (;;) {
    if ((await scene(page)) === name) return true;
    if (Date.now() > until) return false;
    await sleep(100);
  }
}

// The screenshot decoded by the browser itself: how many distinct colours, and the spread.
async function screenshot(page, file) {
  // Only the viewport: a capture beyond it resizes the page for a moment, which breaks touches.
  const png = await page.screenshot({ path: file, type: 'png', captureBeyondViewport: false });
  const b64 = Buffer.from(png).toString('base64');
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const colours = new Set();
    for (let i = 0; i < d.length; i += 4 * 97) colours.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
    return { width: img.width, height: img.height, colours: colours.size };
  }, b64);
}

async function persistentFiles(page) {
  return page.evaluate(() => {
    const out = {};
    const walk = (dir) => {
      for (const n of Module.FS.readdir(dir)) {
        if (n === '.' || n === '..') continue;
        const p = dir + '/' + n;
        try {
          if (Module.FS.isDir(Module.FS.stat(p).mode)) walk(p);
          else out[p] = Module.FS.readFile(p, { encoding: 'utf8' });
        } catch (e) {
          out[p] = '<unreadable: errno ' + e.errno + '>';
        }
      }
    };
    walk('/sprout');
    return out;
  });
}

async function open(page, address) {
  await page.goto(address, { waitUntil: 'load' });
  await waitFor(page, () => window.sproutStats && window.sproutStats.firstFrame > 0, null, 30000, 'the first frame');
  return page.evaluate(() => window.sproutStats.firstFrame);
}
async function restLoaded(page) {
  await waitFor(page, () => window.sproutStats.restLoaded > 0 || window.sproutStats.errors.length, null, 60000,
    'the card pictures and voices');
  return page.evaluate(() => window.sproutStats);
}

async function main() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'sprout-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.SPROUT_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required',
      '--no-sandbox', '--no-first-run', '--no-default-browser-check', '--disable-dev-shm-usage'],
  });
  const logs = [];
  try {
    const page = await browser.newPage();
    // A landscape tablet with a dense screen: 16:10, so the 16:9 screen has bars.
    await page.setViewport({ width: 1280, height: 800, deviceScaleFactor: 2, hasTouch: true, isMobile: false, isLandscape: true });
    page.on('console', (m) => logs.push(m.text()));
    // Headless Chromium in full screen stops sending touch moves: the request is recorded instead.
    await page.evaluateOnNewDocument(() => {
      window.sproutFullscreenAsked = 0;
      Element.prototype.requestFullscreen = function () {
        window.sproutFullscreenAsked++;
        return Promise.resolve();
      };
    });
    page.on('pageerror', (e) => logs.push('page error: ' + e.message));

    const first = await open(page, url);
    check(first < 10000, `first frame after ${first.toFixed(0)} ms`);
    check((await scene(page)) === 'Intro', 'the page opens on the intro');
    // The intro's video plays in the page's own <video>.
    const played = await waitFor(page, () => {
      const v = Object.values(Module.sproutVideos || {});
      return v.length && v[0].video.currentTime > 0.5 ? v[0].video.currentTime : 0;
    }, null, 15000, 'the intro video to play').catch(() => 0);
    check(played > 0.5, 'the intro video plays');
    if (screensDir) await screenshot(page, path.join(screensDir, 'intro.png'));
    check(await waitScene(page, 'HomePage', 30000), 'the intro leads to the home page');
    const stats = await restLoaded(page);
    check(stats.errors.length === 0, 'the pictures and voices load' + (stats.errors.length ? ': ' + stats.errors.join('; ') : ''));
    await sleep(1500);
    const shot = await screenshot(page, path.join(outDir, 'home.png'));
    check(shot.colours > 50, `the home page screenshot is not blank (${shot.width}x${shot.height}, ${shot.colours} colours)`);
    if (screensDir) fs.copyFileSync(path.join(outDir, 'home.png'), path.join(screensDir, 'home.png'));

    // A tile opens Pair; the panel's card count changes and is saved.
    await tapNamed(page, 'PairTile');
    check(await waitScene(page, 'PairGame', 10000), 'the Pair tile opens the Pair game');
    check(await page.evaluate(() => window.sproutFullscreenAsked === 1), 'the first tap asks for full screen, once');
    await sleep(800);
    if (screensDir) await screenshot(page, path.join(screensDir, 'pair-settings.png'));
    await tapNamed(page, 'Count_4');
    const saves = await page.evaluate(() => Module.sproutSaves);
    await tapNamed(page, 'SaveButton');
    await waitFor(page, (n) => Module.sproutSaves > n && Module.sproutStorage === 'ready', saves, 10000, 'the settings to be stored')
      .then(() => check(true, 'saving the settings stores them in the browser'))
      .catch(() => check(false, 'saving the settings stores them in the browser'));
    const saved = await persistentFiles(page);
    check(Object.keys(saved).length > 0, 'the settings file exists: ' + Object.keys(saved).join(', '));
    await tapNamed(page, 'StartButton');
    await sleep(1500);

    // One match by a touch drag: the card to drag onto the board card of the same name.
    const group = await findOne(page, 'PlayerGroup');
    const board = await findOne(page, 'CardsGroup');
    const player = (await query(page, 'sprout_children', group.path))[0];
    const before = await query(page, 'sprout_children', board.path);
    const twin = player && before.find((c) => c.name === player.name);
    if (check(player && twin, `a card to drag (${player && player.name}) and its twin on the board (${before.length} cards)`)) {
      await drag(page, player, twin);
      await sleep(300);
      const after = await query(page, 'sprout_children', board.path);
      const stillThere = after.some((c) => c.name === player.name && Math.abs(c.x - twin.x) < 1 && Math.abs(c.y - twin.y) < 1);
      check(!stillThere, 'the drag matched the card: its twin left the board');
      await sleep(1500);
      const s = await screenshot(page, path.join(outDir, 'pair.png'));
      check(s.colours > 50, `the Pair screenshot is not blank (${s.colours} colours)`);
      if (screensDir) fs.copyFileSync(path.join(outDir, 'pair.png'), path.join(screensDir, 'pair.png'));
    }

    // The settings survive a reload.
    await page.reload({ waitUntil: 'load' });
    await waitFor(page, () => window.sproutStats && window.sproutStats.firstFrame > 0, null, 30000, 'the first frame after the reload');
    const reloaded = await persistentFiles(page);
    // The settings files byte for byte; the results database (rewritten as it opens) is there.
    const settings = Object.keys(saved).filter((k) => k.includes('/XmlFile/'));
    const same = settings.length > 0 && settings.every((k) => reloaded[k] === saved[k]);
    check(same, 'the settings files are the same after a reload: ' + settings.join(', '));
    check(Object.keys(reloaded).some((k) => k.endsWith('/results.db')), 'the results database is kept');
    await waitScene(page, 'HomePage', 30000);
    await restLoaded(page);
    await tapNamed(page, 'PairTile');
    await waitScene(page, 'PairGame', 10000);
    await sleep(800);
    const count4 = await findOne(page, 'Count_4');
    const marks = await query(page, 'sprout_children', count4.path);
    check(marks.some((m) => m.name === 'Checkmark'), 'the panel shows the saved card count after the reload');

    // Turned to portrait: the canvas follows the page at the screen's pixel density, the 16:9
    // screen letterboxed inside, and a tap still lands on its widget.
    await page.setViewport({ width: 800, height: 1280, deviceScaleFactor: 2, hasTouch: true, isMobile: false });
    await sleep(800);
    const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    check(size[0] === 1600 && size[1] === 2560, 'turned to portrait, the canvas is 1600x2560 pixels: ' + size.join('x'));
    if (screensDir) await screenshot(page, path.join(screensDir, 'portrait.png'));
    await goHome(page);
    check((await scene(page)) === 'HomePage', 'in portrait a tap on the home button goes home');
    await page.setViewport({ width: 1280, height: 800, deviceScaleFactor: 2, hasTouch: true, isMobile: false, isLandscape: true });
    await sleep(800);
    if (screensDir) await everyScene(page, screensDir);
    const unusable = logs.filter((l) => l.includes('成绩库无法使用') || l.startsWith('page error'));
    check(unusable.length === 0, 'the results store opens and the page throws nothing' + (unusable.length ? ': ' + unusable.join('; ') : ''));
  } catch (e) {
    check(false, e.message);
  } finally {
    fs.writeFileSync(path.join(outDir, 'console.txt'), logs.join('\n') + '\n');
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log(`${passes} passed, ${failures} failed`);
  process.exit(failures ? 1 : 0);
}

// Each game from its home page tile, by touch: its first screen, then after its start button.
async function everyScene(page, dir) {
  const games = ['Maze', 'Find', 'Link', 'Color', 'Read', 'Turn', 'Write', 'Puzzle'];
  for (const g of games) {
    await goHome(page);
    // The strip shows four tiles at a time; its arrows page through the rest.
    let tile = await findOne(page, g + 'Tile');
    for (let i = 0; i < 4 && (tile.x < 150 || tile.x > 1770); i++) {
      await tapNamed(page, tile.x > 1770 ? 'RightArrow' : 'LeftArrow');
      await sleep(700);
      tile = await findOne(page, g + 'Tile');
    }
    await tap(page, tile);
    const ok = await waitScene(page, g + 'Game', 10000);
    check(ok, `the ${g} tile opens its game`);
    if (!ok) continue;
    await sleep(1200);
    await screenshot(page, path.join(dir, g.toLowerCase() + '.png'));
    const start = await query(page, 'sprout_find', 'StartButton');
    if (start.length) {
      await tap(page, start[0]);
      await sleep(1500);
      await screenshot(page, path.join(dir, g.toLowerCase() + '-play.png'));
    }
  }
  await goHome(page);
}
async function goHome(page) {
  if ((await scene(page)) === 'HomePage') return;
  const homes = await query(page, 'sprout_find', 'HomeButton');
  for (const h of homes) {
    await tap(page, h);
    if (await waitScene(page, 'HomePage', 3000)) return;
  }
  throw new Error('no way home from ' + (await scene(page)));
}

main();
