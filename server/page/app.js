// The teacher's page: sign in, the class and its children, one child's progress, join codes.
// Everything goes through the server's JSON API with the session cookie and the CSRF token.
'use strict';

const TEXT = {
  en: {
    title: 'Sprout class', signout: 'Sign out', signinTitle: 'Teacher sign in', login: 'Name', password: 'Password',
    signin: 'Sign in', addChild: 'Add child', childName: "Child's name", joinTitle: 'Join a tablet',
    joinHint: 'In the tablet\u2019s parents\u2019 corner, choose \u201cClass\u201d, type this server\u2019s address and the code.',
    makeCode: 'New join code', tablets: 'Tablets', hardest: 'Hardest this week', className: 'New class',
    addClass: 'Add class', back: '\u2190 Class', rename: 'Rename', move: 'Move', export: 'Export', delete: 'Delete',
    cancel: 'Cancel', days: 'Last days', games: 'Games', game: 'Game', plays: 'Plays', stars: 'Stars', level: 'Level',
    known: 'Knows', children: n => `${n} children`, played: (g, s) => `${g} games \u00b7 ${s}\u2605`,
    validUntil: t => `Works until ${t}`, wrongTries: (w, t, c) => `${w} of ${t} wrong \u00b7 ${c} children`,
    nothingYet: 'Nothing yet this week.', noTablets: 'No tablet has joined yet.', noKnown: 'Nothing known for sure yet.',
    sure: n => `Delete ${n} and everything ${n} played, on the server and on every tablet? This cannot be undone.`,
    seen: t => `seen ${t}`, wrong: 'Wrong name or password.', busy: 'The server is busy; try again.',
    PairGame: 'Pair', MazeGame: 'Maze', FindGame: 'Find', LinkGame: 'Link', ColorGame: 'Color', ReadGame: 'Read',
    TurnGame: 'Turn', PuzzleGame: 'Puzzle', WriteGame: 'Write',
  },
  zh: {
    title: '小芽班级', signout: '退出', signinTitle: '老师登录', login: '名字', password: '密码', signin: '登录',
    addChild: '添加孩子', childName: '孩子的名字', joinTitle: '加入平板', joinHint: '在平板的家长角选择“班级”，输入本服务器地址和加入码。',
    makeCode: '新的加入码', tablets: '平板', hardest: '本周最难', className: '新班级', addClass: '添加班级',
    back: '← 班级', rename: '改名', move: '转班', export: '导出', delete: '删除', cancel: '取消', days: '最近几天',
    games: '游戏', game: '游戏', plays: '次数', stars: '星星', level: '级别', known: '已掌握',
    children: n => `${n} 个孩子`, played: (g, s) => `${g} 局 · ${s}★`, validUntil: t => `有效至 ${t}`,
    wrongTries: (w, t, c) => `${t} 次中错 ${w} 次 · ${c} 个孩子`, nothingYet: '本周还没有。', noTablets: '还没有平板加入。',
    noKnown: '还没有确定掌握的。', sure: n => `删除 ${n} 以及 ${n} 玩过的一切（服务器和所有平板上）？无法撤销。`,
    seen: t => `最近 ${t}`, wrong: '名字或密码不对。', busy: '服务器忙，请再试。',
    PairGame: '配对', MazeGame: '迷宫', FindGame: '找一找', LinkGame: '连线', ColorGame: '涂色', ReadGame: '认读',
    TurnGame: '翻牌', PuzzleGame: '拼图', WriteGame: '写字',
  },
};
const AVATARS = [0, 1, 2, 3, 4, 5, 6, 7].map(i => `cards/Animal/1/${i}`);

let lang = localStorage.getItem('lang') || (navigator.language.startsWith('zh') ? 'zh' : 'en');
let csrf = '';
let me = null;
let classId = 0;
let child = null;
let newPicture = AVATARS[0];

const $ = id => document.getElementById(id);
const t = (key, ...a) => { const v = TEXT[lang][key]; return typeof v === 'function' ? v(...a) : (v || key); };
const el = (tag, props = {}, ...kids) => {
  const e = document.createElement(tag);
  Object.assign(e, props);
  for (const k of kids) e.append(k);
  return e;
};
const picture = p => `/pictures/${p || AVATARS[0]}.png`;
const when = s => new Date(s * 1000).toLocaleString(lang === 'zh' ? 'zh-CN' : 'en', { dateStyle: 'medium', timeStyle: 'short' });

async function api(method, path, body) {
  const opts = { method, headers: {}, credentials: 'same-origin' };
  if (method !== 'GET') {
    opts.headers['X-CSRF-Token'] = csrf;
    opts.headers['Content-Type'] = 'application/json';
    opts.body = JSON.stringify(body || {});
  }
  const r = await fetch(path, opts);
  const data = await r.json().catch(() => ({}));
  if (r.status === 401 && path !== '/api/login') { show('signin'); throw new Error(data.error || 'sign in'); }
  if (!r.ok) throw new Error(r.status >= 500 ? t('busy') : (data.error || String(r.status)));
  return data;
}

function translate() {
  document.documentElement.lang = lang === 'zh' ? 'zh-CN' : 'en';
  for (const e of document.querySelectorAll('[data-t]')) e.textContent = t(e.dataset.t);
  for (const e of document.querySelectorAll('[data-tp]')) e.placeholder = t(e.dataset.tp);
  $('lang').textContent = lang === 'zh' ? 'English' : '中文';
}

function show(which) {
  $('signin').hidden = which !== 'signin';
  $('classView').hidden = which !== 'class';
  $('childView').hidden = which !== 'child';
  $('signout').hidden = which === 'signin';
}

function avatarPicker(box, chosen, onPick) {
  box.replaceChildren(...AVATARS.map(p => {
    const b = el('button', { type: 'button', className: p === chosen ? 'on' : '', title: p },
      el('img', { src: picture(p), alt: '' }));
    b.addEventListener('click', () => { onPick(p); avatarPicker(box, p, onPick); });
    return b;
  }));
}

async function loadMe() {
  me = await api('GET', '/api/me');
  csrf = me.csrf;
  if (!classId || !me.classes.some(c => c.id === classId)) classId = me.classes.length ? me.classes[0].id : 0;
}

async function openClass(id) {
  classId = id || classId;
  await loadMe();
  $('classTabs').replaceChildren(...me.classes.map(c => {
    const b = el('button', { type: 'button', className: c.id === classId ? 'on' : '', textContent: c.name });
    b.addEventListener('click', () => openClass(c.id));
    return b;
  }));
  show('class');
  if (!classId) return;
  const [k, hard] = await Promise.all([api('GET', `/api/classes/${classId}`), api('GET', `/api/classes/${classId}/hardest`)]);
  $('className').textContent = k.name;
  $('classCount').textContent = t('children', k.children.length);
  $('children').replaceChildren(...k.children.map(c => {
    const li = el('li', { tabIndex: 0 }, el('img', { src: picture(c.picture), alt: '' }),
      el('span', { className: 'name', textContent: c.name }), el('span', { className: 'meta', textContent: t('played', c.games, c.stars) }));
    li.dataset.uid = c.uid;
    const open = () => openChild(c.uid);
    li.addEventListener('click', open);
    li.addEventListener('keydown', e => { if (e.key === 'Enter') open(); });
    return li;
  }));
  $('tablets').replaceChildren(...(k.tablets.length ? k.tablets.map(d => el('li', { textContent: `${d.label || '—'} · ${t('seen', when(d.seen))}` }))
    : [el('li', { className: 'hint', textContent: t('noTablets') })]));
  const most = Math.max(1, ...hard.map(h => h.tries));
  $('hardest').replaceChildren(...(hard.length ? hard.map(h => {
    const bar = el('i');
    bar.style.width = `${Math.round(100 * h.wrong / h.tries)}%`;
    const wrap = el('span', { className: 'bar' }, bar);
    wrap.style.width = `${Math.round(40 + 60 * h.tries / most)}%`;
    return el('li', {}, el('b', { textContent: `${t(h.game)} · ${h.item}` }), ' ',
      el('span', { className: 'hint', textContent: t('wrongTries', h.wrong, h.tries, h.children) }), wrap);
  }) : [el('li', { className: 'hint', textContent: t('nothingYet') })]));
  avatarPicker($('avatarPick'), newPicture, p => { newPicture = p; });
}

async function openChild(uid) {
  const c = await api('GET', `/api/children/${uid}`);
  child = c;
  show('child');
  $('childPic').src = picture(c.picture);
  $('childName').textContent = c.name;
  $('rename').value = c.name;
  $('export').href = `/api/children/${uid}/export`;
  $('moveTo').replaceChildren(...me.classes.map(k => el('option', { value: k.id, textContent: k.name, selected: k.id === c.class })));
  avatarPicker($('picPick'), c.picture, async p => { await change({ picture: p }); });
  const days = [...c.days].reverse();
  const most = Math.max(1, ...days.map(d => d.games));
  $('days').replaceChildren(...days.map(d => {
    const b = el('div', { title: `${d.day}: ${t('played', d.games, d.stars)}` }, el('span', { textContent: d.day.slice(5) }));
    b.style.height = `${Math.round(120 * d.games / most)}px`;
    return b;
  }));
  $('games').tBodies[0].replaceChildren(...c.games.map(g => el('tr', {},
    el('td', { textContent: t(g.game) }), el('td', { textContent: g.plays }), el('td', { textContent: `${g.stars}★` }),
    el('td', { textContent: g.level }))));
  $('known').replaceChildren(...(c.known.length ? c.known.map(k => el('li', { textContent: `${t(k.game)} · ${k.item}` }))
    : [el('li', { className: 'hint', textContent: t('noKnown') })]));
  $('childError').textContent = '';
}

async function change(what) {
  try {
    await api('POST', `/api/children/${child.uid}`, what);
    await loadMe();
    await openChild(child.uid);
  } catch (e) { $('childError').textContent = e.message; }
}

function wire() {
  $('lang').addEventListener('click', () => {
    lang = lang === 'zh' ? 'en' : 'zh';
    localStorage.setItem('lang', lang);
    translate();
    if (!$('classView').hidden) openClass();
    if (!$('childView').hidden && child) openChild(child.uid);
  });
  $('signinForm').addEventListener('submit', async e => {
    e.preventDefault();
    $('signinError').textContent = '';
    try {
      const r = await api('POST', '/api/login', { login: $('login').value, password: $('password').value });
      csrf = r.csrf;
      $('password').value = '';
      await openClass();
    } catch (err) { $('signinError').textContent = err.message.includes('wrong') ? t('wrong') : err.message; }
  });
  $('signout').addEventListener('click', async () => { await api('POST', '/api/logout').catch(() => {}); show('signin'); });
  $('addChild').addEventListener('submit', async e => {
    e.preventDefault();
    try {
      await api('POST', `/api/classes/${classId}/children`, { name: $('newName').value, picture: newPicture });
      $('newName').value = '';
      $('classError').textContent = '';
      await openClass();
    } catch (err) { $('classError').textContent = err.message; }
  });
  $('addClass').addEventListener('submit', async e => {
    e.preventDefault();
    try {
      const k = await api('POST', '/api/classes', { name: $('newClass').value });
      $('newClass').value = '';
      await openClass(k.id);
    } catch (err) { $('classError').textContent = err.message; }
  });
  $('makeCode').addEventListener('click', async () => {
    try {
      const c = await api('POST', `/api/classes/${classId}/codes`);
      $('code').hidden = false;
      $('code').textContent = c.code;
      $('codeExpires').textContent = t('validUntil', when(c.expires));
    } catch (err) { $('classError').textContent = err.message; }
  });
  $('back').addEventListener('click', () => openClass());
  $('renameForm').addEventListener('submit', e => { e.preventDefault(); change({ name: $('rename').value }); });
  $('moveForm').addEventListener('submit', async e => {
    e.preventDefault();
    await change({ class: Number($('moveTo').value) });
  });
  $('delete').addEventListener('click', () => {
    $('confirmText').textContent = t('sure', child.name);
    $('confirm').showModal();
  });
  $('confirmNo').addEventListener('click', () => $('confirm').close());
  $('confirmYes').addEventListener('click', async () => {
    $('confirm').close();
    try {
      await api('DELETE', `/api/children/${child.uid}`);
      child = null;
      await openClass();
    } catch (err) { $('childError').textContent = err.message; }
  });
}

addEventListener('DOMContentLoaded', async () => {
  wire();
  translate();
  try { await openClass(); } catch { show('signin'); }
});
