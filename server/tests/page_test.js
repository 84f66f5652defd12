// The teacher's page in headless Chromium against the real server: sign in, a class with children
// and their games from a tablet, a child's progress, both languages, a join code, add, rename and
// delete, and a forged request without the CSRF token refused.
//   node page_test.js   (under class_tests.sh, which makes the database)
'use strict';
const path = require('path');
const fs = require('fs');
const os = require('os');
const { spawn, execFileSync } = require('child_process');
const puppeteer = require(path.join(__dirname, '../../tools/web/node_modules/puppeteer-core'));

const bin = process.env.SPROUT_CLASS_BIN;
const shots = process.env.SPROUT_CLASS_SHOTS || '';
const port = 20000 + Math.floor(Math.random() * 20000);
const base = `http://127.0.0.1:${port}`;
const uid = () => [...Array(32)].map(() => '0123456789abcdef'[Math.floor(Math.random() * 16)]).join('');
let failures = 0;
function check(ok, what) {
  if (ok) console.log(`ok   ${what}`);
  else { console.log(`FAIL ${what}`); failures++; }
}
const sleep = ms => new Promise(r => setTimeout(r, ms));

(async () => {
  execFileSync(bin, ['teacher', 'pagetest', '--class', 'Sunflowers'], { input: 'page-test-password\n', stdio: ['pipe', 'ignore', 'inherit'] });
  const server = spawn(bin, ['serve', '--port', String(port), '--dev-http'], { stdio: ['ignore', 'inherit', 'inherit'] });
  let browser;
  try {
    for (let i = 0; i < 100; i++) {
      try { await fetch(`${base}/api/me`); break; } catch { await sleep(50); }
    }
    // The teacher's API from a script, to seed: a child, a code, a tablet's games.
    const login = await fetch(`${base}/api/login`, { method: 'POST', body: JSON.stringify({ login: 'pagetest', password: 'page-test-password' }) });
    const cookie = login.headers.get('set-cookie').split(';')[0];
    const { csrf } = await login.json();
    const teacher = (method, p, body) => fetch(base + p, { method, headers: { Cookie: cookie, 'X-CSRF-Token': csrf }, body: body && JSON.stringify(body) }).then(r => r.json());
    const me = await teacher('GET', '/api/me');
    const cls = me.classes[0].id;
    const mia = (await teacher('POST', `/api/classes/${cls}/children`, { name: 'Mia 小美', picture: 'cards/Animal/1/2' })).uid;
    await teacher('POST', `/api/classes/${cls}/children`, { name: 'Leo', picture: 'cards/Animal/1/5' });
    const code = (await teacher('POST', `/api/classes/${cls}/codes`, {})).code;
    const join = await fetch(`${base}/api/join`, { method: 'POST', body: JSON.stringify({ code, device: uid(), label: 'Desk 1' }) }).then(r => r.json());
    const now = Math.floor(Date.now() / 1000);
    const answers = [];
    for (let i = 0; i < 12; i++) answers.push({ uid: uid(), child: mia, game: 'FindGame', type: 'Animal', item: `Animal/${i % 3}`, right: i % 3 !== 2, ms: 800, level: 1, played_at: now - 3600 + i });
    const results = [
      { uid: uid(), child: mia, game: 'FindGame', stars: 3, seconds: 40, played_at: now - 3000, day: new Date().toISOString().slice(0, 10) },
      { uid: uid(), child: mia, game: 'PairGame', stars: 2, seconds: 55, played_at: now - 2000, day: new Date().toISOString().slice(0, 10) },
    ];
    const push = await fetch(`${base}/api/push`, { method: 'POST', headers: { Authorization: `Bearer ${join.token}` }, body: JSON.stringify({ results, answers }) }).then(r => r.json());
    check(push.accepted === 14, 'a tablet pushed 14 rows');

    // A forged request from another page: the cookie alone is not enough.
    const forged = await fetch(`${base}/api/classes/${cls}/children`, { method: 'POST', headers: { Cookie: cookie }, body: JSON.stringify({ name: 'Eve' }) });
    check(forged.status === 403, 'a request without the CSRF token is refused');

    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'sprout-page-'));
    const root = process.getuid && process.getuid() === 0;
    browser = await puppeteer.launch({
      executablePath: process.env.SPROUT_CHROMIUM || '/usr/bin/chromium', headless: true, userDataDir: profile,
      args: [...(root ? ['--no-sandbox'] : []), '--no-first-run', '--disable-dev-shm-usage', '--lang=en-US'],
    });
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', e => errors.push(String(e)));
    // Before signing in the page asks who is signed in and hears 401: that one is expected.
    page.on('console', m => { if (m.type() === 'error' && !m.text().includes('401')) errors.push(m.text()); });
    await page.setViewport({ width: 1180, height: 820 });
    await page.goto(base + '/', { waitUntil: 'networkidle0' });
    await page.waitForSelector('#signin:not([hidden])');
    await page.type('#login', 'pagetest');
    await page.type('#password', 'wrong-password');
    await page.click('#signinForm button[type=submit]');
    await page.waitForFunction(() => document.querySelector('#signinError').textContent.length > 0);
    check(await page.$eval('#signinError', e => e.textContent) === 'Wrong name or password.', 'a wrong password says so');
    await page.$eval('#password', e => { e.value = ''; });
    await page.type('#password', 'page-test-password');
    await page.click('#signinForm button[type=submit]');
    await page.waitForSelector('#classView:not([hidden]) #children li');
    await page.waitForFunction(() => document.querySelectorAll('#children li').length === 2);
    const names = await page.$$eval('#children .name', es => es.map(e => e.textContent));
    check(names.includes('Mia 小美') && names.includes('Leo'), 'the class shows its children');
    const meta = await page.$$eval('#children li', es => es.map(e => e.textContent));
    check(meta.some(m => m.includes('Mia') && m.includes('2 games')), 'the tablet\'s games show on the child');
    const loaded = await page.waitForFunction(() => [...document.querySelectorAll('#children img')].every(i => i.complete && i.naturalWidth > 0),
      { timeout: 5000 }).then(() => true, () => false);
    check(loaded, 'children\'s pictures load');
    const hard = await page.$eval('#hardest', e => e.textContent);
    check(hard.includes('Animal/2') && hard.includes('4 of 4 wrong'), 'the hardest item of the week comes first');
    if (shots) await page.screenshot({ path: path.join(shots, 'class_page.png') });

    await page.click('#makeCode');
    await page.waitForSelector('#code:not([hidden])');
    check(/^[A-Z2-9]{4}-[A-Z2-9]{4}$/.test(await page.$eval('#code', e => e.textContent)), 'a join code is shown');

    // The other language.
    await page.click('#lang');
    await page.waitForFunction(() => document.querySelector('#makeCode').textContent === '新的加入码');
    await page.waitForFunction(() => document.querySelector('#children').textContent.includes('2 局'), { timeout: 5000 })
      .then(() => check(true, 'the page speaks Chinese'), () => check(false, 'the page speaks Chinese'));
    await page.waitForNetworkIdle();
    if (shots) await page.screenshot({ path: path.join(shots, 'class_page_zh.png') });
    await page.click('#lang');
    await page.waitForFunction(() => document.querySelector('#makeCode').textContent === 'New join code');
    await page.waitForNetworkIdle();

    // Add a child, open Mia, rename, delete the new one.
    await page.type('#newName', 'Ada');
    await page.click('#addChild button[type=submit]');
    await page.waitForFunction(() => document.querySelectorAll('#children li').length === 3);
    check(true, 'a child was added');
    await page.waitForNetworkIdle();
    await page.click(`#children li[data-uid="${mia}"]`);
    await page.waitForSelector('#childView:not([hidden])');
    await page.waitForFunction(() => document.querySelectorAll('#games tbody tr').length === 2);
    check((await page.$$('#days div')).length === 1, 'the child\'s day shows');
    const known = await page.$eval('#known', e => e.textContent);
    check(known.includes('Animal/0') && !known.includes('Animal/2'), 'known items are the ones answered right');
    if (shots) await page.screenshot({ path: path.join(shots, 'class_child.png') });
    await page.$eval('#rename', e => { e.value = ''; });
    await page.type('#rename', 'Mia Li');
    await page.click('#renameForm button[type=submit]');
    await page.waitForFunction(() => document.querySelector('#childName').textContent === 'Mia Li');
    check(true, 'a child was renamed');
    await page.click('#back');
    await page.waitForFunction(() => [...document.querySelectorAll('#children .name')].some(e => e.textContent === 'Ada'));
    await page.waitForNetworkIdle();
    await page.$$eval('#children li', es => es.find(e => e.textContent.includes('Ada')).click());
    await page.waitForSelector('#childView:not([hidden])');
    await page.click('#delete');
    await page.waitForSelector('#confirm[open]');
    await page.click('#confirmYes');
    await page.waitForFunction(() => !document.querySelector('#classView').hidden && document.querySelectorAll('#children li').length === 2);
    check(true, 'a child was deleted');
    check(errors.length === 0, `no script errors${errors.length ? ': ' + errors.join(' | ') : ''}`);
    // A phone-sized screen keeps everything reachable.
    await page.setViewport({ width: 390, height: 800 });
    const wide = await page.evaluate(() => document.documentElement.scrollWidth);
    check(wide <= 390, 'nothing runs off a phone\'s screen');
  } catch (e) {
    console.log(`FAIL ${e.stack || e}`);
    failures++;
  } finally {
    if (browser) await browser.close();
    server.kill('SIGTERM');
  }
  console.log(failures ? `${failures} failed` : 'page: all passed');
  process.exit(failures ? 1 : 0);
})();
