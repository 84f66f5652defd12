// The browser build's test in headless Chromium, played as a parent with a tablet would: by touch
// only, in the browser's real full screen, nothing added to the page. The first visit comes over
// a line of 20 Mbit/s and 40 ms (the first frame's time is printed) with the loading bar moving by
// the bytes; the intro leads home; a whole Pair round by touch drags; the Pair and puzzle settings,
// the Pair history and a child typed in the parents' corner (on-screen keyboard) are saved; a second copy of the page stays read-only; after a reload every saved file
// reads back and the games show what was saved; held in portrait the page says to turn it. Then
// every scene is opened by touch for the screenshots.
//   node check.js URL OUT_DIR [--screens DIR] [--quick] [--class SERVER CODE]
// --quick: only the first visit and the intro (for a second server).
// --class: only the class: the corner joins SERVER with the teacher's CODE, the roster's child looks
// at the Read cards, and that session is pushed (tools/web/class_check.sh then asks the teacher's
// page).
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
const quick = process.argv.includes('--quick');
const classAt = process.argv.indexOf('--class');
const classServer = classAt > 0 ? process.argv[classAt + 1] : null, classCode = classAt > 0 ? process.argv[classAt + 2] : null;
if (!url || !outDir) {
  console.error('usage: node check.js URL OUT_DIR [--screens DIR] [--quick]');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });
// The line of the first visit: 20 Mbit/s down and up, 40 ms each way.
const LINE = { offline: false, latency: 40, downloadThroughput: 20e6 / 8, uploadThroughput: 20e6 / 8 };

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
// touch point with a fixed id, and nothing added to the page to watch it.
async function drag(page, from, to, steps = 40) {
  const cdp = await page.createCDPSession();
  const touch = (type, x, y) =>
    cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
  await sleep(200);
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
}
// A finger held on one point for a while (the corner's lock).
async function hold(page, at, ms) {
  const cdp = await page.createCDPSession();
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: at.cx, y: at.cy, id: 2 }] });
  await sleep(ms);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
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

// Every file under the persistent folder: its bytes (base64) and whether its mode lets the
// program read it back.
async function persistentFiles(page) {
  return page.evaluate(() => {
    const out = {};
    const walk = (dir) => {
      for (const n of Module.FS.readdir(dir)) {
        if (n === '.' || n === '..') continue;
        const p = dir + '/' + n;
        try {
          const st = Module.FS.stat(p);
          if (Module.FS.isDir(st.mode)) { walk(p); continue; }
          const bytes = Module.FS.readFile(p);
          let bin = '';
          for (let i = 0; i < bytes.length; i += 8192) bin += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
          out[p] = { mode: st.mode & 0o777, data: btoa(bin) };
        } catch (e) {
          out[p] = { mode: -1, data: '<unreadable: errno ' + e.errno + '>' };
        }
      }
    };
    walk('/sprout');
    return out;
  });
}
async function open(page, address) {
  await page.goto(address, { waitUntil: 'load' });
  await waitFor(page, () => window.sproutStats && window.sproutStats.firstFrame > 0, null, 60000, 'the first frame');
  return page.evaluate(() => window.sproutStats.firstFrame);
}
async function restLoaded(page) {
  await waitFor(page, () => window.sproutStats.restLoaded > 0 || window.sproutStats.errors.length, null, 60000,
    'the pictures and voices');
  return page.evaluate(() => window.sproutStats);
}
// The texts shown under an object, depth first.
async function texts(page, at, depth = 4) {
  const out = [];
  for (const k of await query(page, 'sprout_children', at)) {
    if (k.text !== undefined) out.push(k.text);
    if (depth > 0) out.push(...(await texts(page, k.path, depth - 1)));
  }
  return out;
}

async function tablet(browser, logs, tag) {
  const page = await browser.newPage();
  // A landscape tablet with a dense screen: 16:10, so the 16:9 screen has bars.
  await page.setViewport({ width: 1280, height: 800, deviceScaleFactor: 2, hasTouch: true, isMobile: true, isLandscape: true });
  page.on('console', (m) => logs.push(tag + m.text()));
  page.on('pageerror', (e) => logs.push(tag + 'page error: ' + e.message));
  return page;
}

// The first visit over the line: the bar moves by the bytes from the start, over the game's
// picture; the first frame's time and the bytes before it are printed.
async function firstVisit(page) {
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', LINE);
  let bytes = 0;
  cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  let shot = null;
  try {
    await waitFor(page, () => {
      const b = window.sproutStats && window.sproutStats.bar;
      return (b && b.length && b[b.length - 1][1] > 0.3) || window.sproutStats.firstFrame > 0;
    }, null, 30000, 'the bar to move');
    if (!(await page.evaluate(() => window.sproutStats.firstFrame))) shot = await screenshot(page, path.join(outDir, 'loading.png'));
  } catch (e) { /* the line was quicker than the screenshot: the bar samples below still tell */ }
  await waitFor(page, () => window.sproutStats.firstFrame > 0, null, 60000, 'the first frame');
  const s = await page.evaluate(() => window.sproutStats);
  const moving = s.bar.filter((b) => b[0] <= s.firstFrame && b[1] > 0 && b[1] < 1);
  console.log(`first frame at 20 Mbit/s, 40 ms: ${s.firstFrame.toFixed(0)} ms, ${(s.firstBytes / 1e6).toFixed(2)} MB over the line before it`);
  check(moving.length >= 5 && moving[0][0] < 1000,
    `the bar moves by the bytes from the first second (${moving.length} steps, the first at ${moving.length ? moving[0][0] : '-'} ms)`);
  if (shot) {
    check(shot.colours > 50, `the loading screen shows the game's picture behind the bar (${shot.colours} colours)`);
    if (screensDir) fs.copyFileSync(path.join(outDir, 'loading.png'), path.join(screensDir, 'loading.png'));
  }
  const rest = await restLoaded(page);
  console.log(`everything else loaded at ${rest.restLoaded.toFixed(0)} ms, ${(bytes / 1e6).toFixed(2)} MB over the line in all`);
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await cdp.detach();
  return s.firstFrame;
}

// Through the corner's gate by touch: hold the lock, then type the sum's answer on its pad.
async function openCorner(page) {
  await goHome(page);
  await tapNamed(page, 'ParentsButton');
  await sleep(500);
  await hold(page, await findOne(page, 'Lock'), 3400);
  await sleep(500);
  const sum = (await findOne(page, 'Sum')).text || '';
  const nums = (sum.match(/\d+/g) || []).map(Number);
  const want = String(nums.slice(0, 2).reduce((a, b) => a + b, 0));
  for (const d of want) await tapNamed(page, 'Key_' + d);
  await tapNamed(page, 'Key_Enter');
  return waitScene(page, 'ParentsCorner', 5000);
}

// A whole Pair round by touch drags: each card to drag onto its twin on the board until the
// result panel shows.
async function pairRound(page) {
  let matched = 0, lost = 0;
  for (let turn = 0; turn < 30; turn++) {
    const groups = await query(page, 'sprout_find', 'PlayerGroup');
    const boards = await query(page, 'sprout_find', 'CardsGroup');
    if (!groups.length || !boards.length) break;
    const player = (await query(page, 'sprout_children', groups[0].path))[0];
    if (!player) {
      if ((await query(page, 'sprout_find', 'ReplayButton')).length) break;
      await sleep(500);
      continue;
    }
    const before = await query(page, 'sprout_children', boards[0].path);
    const twin = before.find((c) => c.name === player.name);
    if (!twin) { await sleep(500); continue; }
    await drag(page, player, twin);
    await sleep(400);
    const after = await query(page, 'sprout_children', boards[0].path);
    if (after.some((c) => c.name === player.name && Math.abs(c.x - twin.x) < 1 && Math.abs(c.y - twin.y) < 1)) lost++;
    else matched++;
    await sleep(1300);
  }
  return { matched, lost };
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
  // The browser keeps the site's storage when asked (a tablet grants it to an installed app).
  await browser.defaultBrowserContext().overridePermissions(new URL(url).origin, ['persistent-storage']).catch(() => {});
  const logs = [];
  try {
    const page = await tablet(browser, logs, '');
    if (classServer) return await joinClass(page, logs);
    await firstVisit(page);
    check((await scene(page)) === 'Intro', 'the page opens on the intro');
    // The intro's video plays in the page's own <video>.
    const played = await waitFor(page, () => {
      const v = Object.values(Module.sproutVideos || {});
      return v.length && v[0].video.currentTime > 0.3 ? v[0].video.currentTime : 0;
    }, null, 15000, 'the intro video to play').catch(() => 0);
    check(played > 0.3, 'the intro video plays');
    if (screensDir) await screenshot(page, path.join(screensDir, 'intro.png'));
    check(await waitScene(page, 'HomePage', 30000), 'the intro leads to the home page');
    if (quick) return;
    check(await page.evaluate(() => navigator.storage.persisted()), 'the browser keeps the storage (persistent)');
    await sleep(1500);
    const shot = await screenshot(page, path.join(outDir, 'home.png'));
    check(shot.colours > 50, `the home page screenshot is not blank (${shot.width}x${shot.height}, ${shot.colours} colours)`);
    if (screensDir) fs.copyFileSync(path.join(outDir, 'home.png'), path.join(screensDir, 'home.png'));

    // A tile opens Pair, and the first tap takes the page to the browser's own full screen.
    await tapNamed(page, 'PairTile');
    check(await waitScene(page, 'PairGame', 10000), 'the Pair tile opens the Pair game');
    check(await waitFor(page, () => !!document.fullscreenElement, null, 3000, 'full screen').catch(() => false),
      'the first tap takes the page to full screen');
    await sleep(800);
    if (screensDir) await screenshot(page, path.join(screensDir, 'pair-settings.png'));
    await tapNamed(page, 'Count_4');
    let saves = await page.evaluate(() => Module.sproutSaves);
    await tapNamed(page, 'SaveButton');
    await waitFor(page, (n) => Module.sproutSaves > n && Module.sproutStorage === 'ready', saves, 10000, 'the settings to be stored')
      .then(() => check(true, 'saving the settings stores them in the browser'))
      .catch(() => check(false, 'saving the settings stores them in the browser'));
    await tapNamed(page, 'StartButton');
    await sleep(1500);
    const round = await pairRound(page);
    await sleep(1500);
    const ended = (await query(page, 'sprout_find', 'ReplayButton')).length > 0;
    check(round.matched >= 4 && round.lost === 0 && ended,
      `a whole Pair round by touch drags in full screen: ${round.matched} matched, ${round.lost} drags lost, the result panel ${ended ? 'shows' : 'is missing'}`);
    const s = await screenshot(page, path.join(outDir, 'pair.png'));
    check(s.colours > 50, `the Pair screenshot is not blank (${s.colours} colours)`);
    if (screensDir) fs.copyFileSync(path.join(outDir, 'pair.png'), path.join(screensDir, 'pair.png'));

    // The puzzle's settings, saved as it starts.
    await goHome(page);
    await openTile(page, 'Puzzle');
    await sleep(1500);
    const start = await query(page, 'sprout_find', 'StartButton');
    if (start.length) await tap(page, start[0]);
    await sleep(1000);

    // A child typed in the parents' corner, through the on-screen keyboard's field.
    check(await openCorner(page), 'the parents\' corner opens through its gate by touch');
    await tapNamed(page, 'AddChild');
    await sleep(400);
    check(await page.evaluate(() => document.activeElement && document.activeElement.id === 'typing'),
      'a typed name focuses the page\'s field (the on-screen keyboard comes up)');
    const cdp = await page.createCDPSession();
    await cdp.send('Input.insertText', { text: '小明' });
    await sleep(100);
    await cdp.send('Input.insertText', { text: 'X' });
    await cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', key: 'Backspace', code: 'Backspace', windowsVirtualKeyCode: 8 });
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'Backspace', code: 'Backspace', windowsVirtualKeyCode: 8 });
    await cdp.detach();
    await sleep(400);
    const typed = await texts(page, (await findOne(page, 'Field')).path, 1);
    check(typed.includes('小明'), 'the field\'s text reaches the name, Backspace too: ' + JSON.stringify(typed));
    if (screensDir) await screenshot(page, path.join(screensDir, 'corner-name.png'));
    await tapNamed(page, 'OkButton');
    await sleep(800);
    check(await page.evaluate(() => document.activeElement.id !== 'typing'), 'the keyboard goes away with the name panel');
    await waitFor(page, () => Module.sproutStorage === 'ready', null, 10000, 'the corner to be stored').catch(() => {});
    await sleep(1500);
    const saved = await persistentFiles(page);
    const kinds = ['/XmlFile/Config.xml', 'PairHistory', 'PuzzleConfig.xml', '/results.db'];
    for (const k of kinds) check(Object.keys(saved).some((p) => p.includes(k)), 'saved: ' + k);

    // A second copy of the page, as a second tab would be: it plays but writes nothing.
    const second = await tablet(browser, logs, '[second copy] ');
    await open(second, url + '?scene=PairGame');
    check(await second.evaluate(() => Module.sproutStorage === 'readonly' &&
      document.getElementById('readonly').classList.contains('shown')), 'a second copy of the page is read-only and says so');
    await sleep(1000);
    if (screensDir) await screenshot(second, path.join(screensDir, 'second-copy.png'));
    await tapNamed(second, 'Count_6');
    await tapNamed(second, 'SaveButton');
    await sleep(1500);
    check(await second.evaluate(() => Module.sproutSaves === 0), 'the second copy stores nothing');
    await second.close();

    // Reloaded: every saved file reads back byte for byte (the results database, rewritten as it
    // opens, is there and readable), and the games show what was saved.
    await page.reload({ waitUntil: 'load' });
    await waitFor(page, () => window.sproutStats && window.sproutStats.firstFrame > 0, null, 30000, 'the first frame after the reload');
    const reloaded = await persistentFiles(page);
    const unreadable = Object.keys(reloaded).filter((k) => (reloaded[k].mode & 0o600) !== 0o600);
    check(Object.keys(reloaded).length >= kinds.length && !unreadable.length,
      `every saved file can be read back (${Object.keys(reloaded).length} files)` + (unreadable.length ? ': not ' + unreadable.join(', ') : ''));
    const same = Object.keys(saved).filter((k) => !k.endsWith('.db') && !k.includes('.db-'));
    const changed = same.filter((k) => !reloaded[k] || reloaded[k].data !== saved[k].data);
    check(same.length >= 3 && !changed.length, 'the saved files are the same after a reload' + (changed.length ? ', not: ' + changed.join(', ') : ''));
    await waitScene(page, 'HomePage', 30000);
    await restLoaded(page);
    await tapNamed(page, 'PairTile');
    await waitScene(page, 'PairGame', 10000);
    await sleep(800);
    const count4 = await findOne(page, 'Count_4'), count6 = await findOne(page, 'Count_6');
    check(count4.on === true && count6.on === false,
      'the Pair panel shows the card count saved by the writing copy, not the second copy\'s (4 ' +
      (count4.on ? 'on' : 'off') + ', 6 ' + (count6.on ? 'on' : 'off') + ')');
    await goHome(page);
    check(await openCorner(page), 'the corner opens after the reload');
    const names = await texts(page, (await findOne(page, 'Children')).path, 3);
    check(names.some((t) => t.includes('小明')), 'the typed child is there after the reload: ' + JSON.stringify(names));

    // Turned upright: the canvas follows at the screen's density, the page shows the tablet
    // turning in the bar above the game, and a tap still lands on its widget.
    await page.setViewport({ width: 800, height: 1280, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
    await sleep(800);
    const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    check(size[0] === 1600 && size[1] === 2560, 'turned to portrait, the canvas is 1600x2560 pixels: ' + size.join('x'));
    check(await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none'),
      'held upright, the page shows the tablet turning');
    if (screensDir) await screenshot(page, path.join(screensDir, 'portrait.png'));
    await goHome(page);
    check((await scene(page)) === 'HomePage', 'in portrait a tap on the home button goes home');
    await page.setViewport({ width: 1280, height: 800, deviceScaleFactor: 2, hasTouch: true, isMobile: true, isLandscape: true });
    await sleep(800);
    check(await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display === 'none'),
      'turned back, the picture goes');
    if (screensDir) await everyScene(page, screensDir);
  } catch (e) {
    check(false, e.message);
  } finally {
    const bad = logs.filter((l) => l.includes('成绩库无法使用') || l.includes('page error'));
    check(bad.length === 0, 'the results store opens and the page throws nothing' +
      (bad.length ? ': ' + bad.slice(0, 5).join('; ') : ''));
    fs.writeFileSync(path.join(outDir, 'console.txt'), logs.join('\n') + '\n');
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log(`${passes} passed, ${failures} failed`);
  process.exit(failures ? 1 : 0);
}

// Text typed into the corner's focused field, as the on-screen keyboard would.
async function typeText(page, text) {
  const cdp = await page.createCDPSession();
  await cdp.send('Input.insertText', { text });
  await cdp.detach();
  await sleep(300);
}
async function waitLog(logs, pattern, timeout, what, from = 0) {
  const until = Date.now() + timeout;
  for (;;) {
    const hit = logs.slice(from).find((l) => pattern.test(l));
    if (hit) return hit;
    if (Date.now() > until) throw new Error('timed out waiting for ' + what);
    await sleep(100);
  }
}
// The page joins a class from the corner (behind its gate), the roster comes down, its child looks
// at the Read cards, and the session goes up to the server.
async function joinClass(page, logs) {
  await open(page, url);
  check(await waitScene(page, 'HomePage', 30000), 'the page reaches the home page');
  await restLoaded(page);
  check(await openCorner(page), 'the parents\' corner opens through its gate by touch');
  await tapNamed(page, 'ClassButton');
  await sleep(400);
  await typeText(page, classServer);
  await tapNamed(page, 'Code');
  await typeText(page, classCode);
  if (screensDir) await screenshot(page, path.join(screensDir, 'corner-class-typed.png'));
  await tapNamed(page, 'JoinButton');
  let status = '';
  for (let i = 0; i < 150 && (!status || status.includes('Joining')); i++) {
    await sleep(100);
    const hit = (await query(page, 'sprout_find', 'Status')).find((o) => o.path.includes('ClassUI'));
    status = (hit && hit.text) || '';
  }
  check(/Joined: Bees/.test(status), 'the corner joins the class through the page\'s fetch: ' + status);
  await waitLog(logs, /班级同步: synced: \d+ up, \d+ down/, 15000, 'the first sync').catch(() => {});
  // The device token: in a file of its own that only the program's user may read, in none of the
  // results file's bytes.
  const files = await persistentFiles(page);
  const tokenAt = Object.keys(files).find((p) => p.endsWith('/class_token'));
  const token = tokenAt ? atob(files[tokenAt].data).trim() : '';
  check(/^[0-9a-f]{64}$/.test(token) && files[tokenAt].mode === 0o600,
    `the device token is kept in class_token, mode 600 (${tokenAt || 'none'}, ${tokenAt ? files[tokenAt].mode.toString(8) : '-'})`);
  const holders = Object.keys(files).filter((p) => p !== tokenAt && token && atob(files[p].data).includes(token));
  check(token && holders.length === 0, 'no other file holds the device token: ' + (holders.join(', ') || 'none'));
  await tapNamed(page, 'CloseButton');
  await sleep(500);
  // The roster's child, brought down by the first sync, is the one who plays: the corner shows
  // the children as it opens.
  await goHome(page);
  check(await openCorner(page), 'the corner opens again after the join');
  let lily = null;
  for (let i = 0; i < 50 && !lily; i++) {
    for (const k of await query(page, 'sprout_children', (await findOne(page, 'Children')).path))
      if ((await texts(page, k.path, 2)).some((t) => t.includes('Lily'))) lily = k;
    if (!lily) await sleep(200);
  }
  check(!!lily, 'the class\'s child comes down to the page');
  if (screensDir) await screenshot(page, path.join(screensDir, 'corner-class-joined.png'));
  if (!lily) return;
  await tap(page, lily);
  await sleep(400);
  // The shortest play that makes a row: a look at the Read cards, whose session is stored as the
  // child leaves it.
  await goHome(page);
  check(await openTile(page, 'Read'), 'the Read tile opens the Read game');
  await sleep(800);
  await tapNamed(page, 'StartButton');
  await sleep(1500);  // the first card is shown, named and said
  const ended = logs.length;
  await goHome(page);
  check(true, 'Lily looks at the Read cards and goes home');
  // The teacher's page (tools/web/class_check.sh signs the teacher in) shows the round once it is up.
  const games = async () => {
    const r = await fetch(classServer + '/api/children/' + process.env.SPROUT_CLASS_CHILD,
      { headers: { Cookie: process.env.SPROUT_CLASS_COOKIE } });
    return r.ok ? ((await r.json()).games || []).length : 0;
  };
  let shown = 0;
  for (let i = 0; i < 60 && !shown; i++) {
    await sleep(500);
    shown = await games().catch(() => 0);
  }
  const pushed = logs.slice(ended).filter((l) => l.includes('班级同步')).pop() || 'no sync line since the session';
  check(shown >= 1, `the session goes up to the class server (${shown} game(s) on the teacher's page; ${pushed})`);
}

// A game's tile on the home page, by touch: the strip shows four tiles at a time; its arrows page
// through the rest.
async function openTile(page, g) {
  let tile = await findOne(page, g + 'Tile');
  for (let i = 0; i < 4 && (tile.x < 150 || tile.x > 1770); i++) {
    await tapNamed(page, tile.x > 1770 ? 'RightArrow' : 'LeftArrow');
    await sleep(700);
    tile = await findOne(page, g + 'Tile');
  }
  await tap(page, tile);
  return waitScene(page, g + 'Game', 10000);
}

// The browser build's games in tile order ("Pair", ...), from the list its build wrote.
function buildGames() {
  const list = fs.readFileSync(path.join(__dirname, '../../build-web/sprout/games.txt'), 'utf8');
  return list.split('\n').filter((l) => l && !l.startsWith('#'))
    .map((l) => l.split('\t')[0]).map((n) => n[0].toUpperCase() + n.slice(1));
}

// Each game from its home page tile, by touch: its first screen, then after its start button
// (Pair's round is played above).
async function everyScene(page, dir) {
  const games = buildGames().filter((g) => g !== 'Pair');
  check(games.length > 0, `the build's game list has games (${games.join(', ')})`);
  for (const g of games) {
    await goHome(page);
    const ok = await openTile(page, g);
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
