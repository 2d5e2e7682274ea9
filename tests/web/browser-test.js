// The browser build in a real browser: Debian's Chromium, headless, at a phone's size with touch,
// driven through the DevTools protocol. usage: node browser-test.js SITE_DIR [SCREENSHOT.png]
//
// Case "menu, touch, win, progress, offline": the menu appears; touches on the canvas at the places
// the scene dump gives reach Play, the map's level 1 and the intro's Play; autoplay wins level 1; a
// reload shows level 2 open; with the server gone and the network off a reload still shows the menu
// (the service worker); the screenshot is written. Within it, "a new build": the host gets a new page
// and service worker while the browser's HTTP cache still holds the old page; once the new worker
// takes over, a reload shows the new page and only the new cache is left.
// Case "two fingers": a finger holds the right arrow while another taps launch: the paddle moves and
// the ball leaves it.
// Case "level link": a page opened with "#level=" and a level text in base64url starts the editor
// with that level, unsaved; its number fields lie under real numeric inputs that take a touch and
// typed digits; Share says where the link went; a broken link is said on the menu.
// Cases "a hidden tab", "scripts of every size", "touch targets", "no WebGL", "no IndexedDB", "storage
// full": a phone's faults; each says what it checks.
// Prints the figures (first-visit bytes per file, time to the first frame, frame cost during
// autoplay); the first visit sends every file but the PNGs with brotli, and with the icons an install
// fetches it comes to 700 KiB at most.
'use strict';

const CDP = require('chrome-remote-interface');
const fs = require('fs');
const path = require('path');
const chromium = require('../../scripts/web/chromium.js');
const { serve } = require('../../scripts/web/serve.js');

const siteDir = path.resolve(process.argv[2] || 'build-web/site');
const screenshotPath = process.argv[3] ? path.resolve(process.argv[3]) : null;
const Viewport = { width: 390, height: 844, deviceScaleFactor: 3, mobile: true };
const Canvas = { w: 720, h: 1280 };
const StepTimeoutMs = 180000;

let passed = 0;
let failed = 0;
function check(ok, what) {
  if (ok) {
    passed++;
    console.log('  ok    ' + what);
  } else {
    failed++;
    console.log('  FAIL  ' + what);
  }
  return ok;
}

// ---- the site, served on the loopback only as a host should (brotli, cache lifetimes) ----
// `host` can change what the server answers: `next` serves a new build's page and service worker.
const host = { next: false };
const NextMarker = '<meta name="tavrune-next-build" content="1">';
function serveSite() {
  return serve(siteDir, {
    // Many hosts let browsers keep the page a while; the service worker must not take that copy.
    headers: (rel, headers) => (rel === '/index.html' ? { ...headers, 'Cache-Control': 'max-age=3600' } : headers),
    body: (rel, bytes) => {
      if (!host.next) return bytes;
      if (rel === '/index.html') return Buffer.from(bytes.toString().replace('</head>', NextMarker + '\n</head>'));
      if (rel === '/sw.js') return Buffer.from(bytes.toString().replace(/const VERSION = '([^']*)'/, "const VERSION = '$1-next'"));
      return bytes;
    },
  });
}

// ---- Chromium ----
const launchChromium = () => chromium.launch({ flags: ['--disable-gpu'] });

function withTimeout(promise, ms, what) {
  let timer;
  return Promise.race([promise, new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error('timed out: ' + what)), ms);
  })]).finally(() => clearTimeout(timer));
}

async function evaluate(client, expression) {
  const { result, exceptionDetails } = await client.Runtime.evaluate({ expression, awaitPromise: true, returnByValue: true });
  if (exceptionDetails) throw new Error('page: ' + (exceptionDetails.exception && exceptionDetails.exception.description || exceptionDetails.text));
  return result.value;
}

async function runScript(client, text) {
  return withTimeout(evaluate(client, 'window.tavrune.runScript(' + JSON.stringify(text) + ')'), StepTimeoutMs, text);
}

async function dump(client) {
  return JSON.parse(await evaluate(client, 'window.tavrune.dump()'));
}

// The object at a path ("Level1/ButtonPlay": the last names of its chain of ancestors).
function find(scene, wanted) {
  const names = wanted.split('/');
  let hit = null;
  const walk = (object, chain) => {
    const here = chain.concat(object.name);
    const tail = here.slice(-names.length);
    if (!hit && tail.length === names.length && tail.every((n, i) => n === names[i])) hit = object;
    (object.children || []).forEach((c) => walk(c, here));
  };
  scene.objects.forEach((o) => walk(o, []));
  return hit;
}

// The page point (CSS pixels) of a canvas point: the game letterboxes its 720 x 1280 canvas.
async function canvasToPage(client, cx, cy) {
  const size = await evaluate(client, '[innerWidth, innerHeight]');
  const scale = Math.min(size[0] / Canvas.w, size[1] / Canvas.h);
  const w = Math.round(Canvas.w * scale);
  const h = Math.round(Canvas.h * scale);
  return { x: (size[0] - w) / 2 + cx * scale, y: (size[1] - h) / 2 + cy * scale };
}

async function centreOf(client, wanted) {
  const object = find(await dump(client), wanted);
  if (!object || !object.rect) throw new Error('no widget at ' + wanted + ' in the dump');
  const [x, y, w, h] = object.rect;
  return canvasToPage(client, x + w / 2, y + h / 2);
}

async function tap(client, point) {
  await client.Input.dispatchTouchEvent({ type: 'touchStart', touchPoints: [{ x: point.x, y: point.y, id: 1 }] });
  await runScript(client, 'wait 2');
  await client.Input.dispatchTouchEvent({ type: 'touchEnd', touchPoints: [] });
}

// Keys as the browser delivers them to the page.
const Keys = {
  space: { key: ' ', code: 'Space', windowsVirtualKeyCode: 32 },
  enter: { key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13 },
  escape: { key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27 },
};
async function key(client, type, which) {
  await client.Input.dispatchKeyEvent(Object.assign({ type, nativeVirtualKeyCode: which.windowsVirtualKeyCode },
    which, type === 'keyDown' && which.key.length === 1 ? { text: which.key } : {}));
}

async function tapAndWait(client, wanted, next) {
  await tap(client, await centreOf(client, wanted));
  const outcome = await runScript(client, 'until ' + next + ' 600');
  return check(outcome.ok, 'a touch on ' + wanted + ' leads to ' + next + (outcome.ok ? '' : ' (' + outcome.message + ')'));
}

async function load(client, url) {
  const started = Date.now();
  await client.Page.navigate({ url });
  await withTimeout(evaluate(client, 'new Promise(r => { const go = () => window.tavrune ? r() : setTimeout(go, 20); go(); })'),
    60000, 'the page script');
  const firstFrameMs = await withTimeout(evaluate(client, 'window.tavrune.ready.then(() => performance.now())'), 60000,
    'the first frame');
  return { firstFrameMs, wallMs: Date.now() - started };
}

async function reload(client) {
  const url = await evaluate(client, 'location.href');
  // By way of a blank page: a navigation to the same address with a "#..." would stay in the page.
  await client.Page.navigate({ url: 'about:blank' });
  return load(client, url);
}

// ---- a phone's faults: a hidden tab, storage missing or full, huge scripts, no WebGL, small controls ----

function setHidden(client, hidden) {
  return evaluate(client, hidden
    ? `(() => { for (const [k, v] of [['visibilityState', 'hidden'], ['hidden', true]])
          Object.defineProperty(document, k, { value: v, configurable: true });
        document.dispatchEvent(new Event('visibilitychange')); return true; })()`
    : `(() => { delete document.visibilityState; delete document.hidden;
        document.dispatchEvent(new Event('visibilitychange')); return true; })()`);
}

// A level in play (the ball launched) when another tab comes to the front.
async function hiddenTab(client) {
  console.log('case: a hidden tab');
  const before = await evaluate(client, 'window.tavrune.page()');
  check(before.awake.wanted, 'the screen is kept on during play');
  await setHidden(client, true);
  // The browser suspends the sound a moment later: up to 5 s on a loaded machine.
  const sound = await evaluate(client, `new Promise(r => { const started = performance.now(); const go = () => {
    const ctx = window.Module && Module.SDL2 && Module.SDL2.audioContext;
    if (!ctx || ctx.state !== 'running' || performance.now() - started > 5000) r(ctx ? ctx.state : 'none');
    else setTimeout(go, 50); }; go(); })`);
  await setHidden(client, false);
  const ball = find(await dump(client), 'Ball').position;
  const outcome = await runScript(client, 'wait 30');
  const scene = await dump(client);
  const pause = find(scene, 'GuiPause');
  const ballLater = find(scene, 'Ball').position;
  const after = await evaluate(client, 'window.tavrune.page()');
  check(outcome.ok && pause && pause.activeInHierarchy && ballLater[0] === ball[0] && ballLater[1] === ball[1],
    'the level paused behind its pause panel, the ball still');
  check(sound !== 'running', 'the sound stopped while hidden (' + sound + ')');
  check(after.announced.includes('Paused') && !after.awake.wanted, 'the pause is announced and the screen may sleep');
}

async function phoneCases(client, base, consoleLines) {
  const { Page, Emulation, Storage, Network } = client;
  await Page.navigate({ url: 'about:blank' });
  await load(client, base);

  console.log('case: scripts of every size');
  const lines = `'# ' + 'x'.repeat(77) + '\\n'`; // 80 bytes a line
  const scripts = [
    { what: 'a 3.9 MiB script runs', text: `${lines}.repeat(${Math.floor(3.9 * 1024 * 1024 / 80)}) + 'wait 1'`, ok: true },
    { what: 'a script over 4 MiB is refused', text: `'wait 1\\n' + '#'.repeat(${4 * 1024 * 1024})`, ok: false, line: 0,
      message: /more than/ },
    { what: 'a NUL byte is a bad line', text: `'wait 1\\nclick A\\u0000B\\nwait 1'`, ok: false, line: 2, message: /NUL/ },
    { what: 'the page lives on', text: `'wait 1'`, ok: true },
  ];
  for (const c of scripts) {
    const outcome = await withTimeout(evaluate(client, 'window.tavrune.runScript(' + c.text + ')'), StepTimeoutMs, c.what);
    check(outcome.ok === c.ok && (c.ok || (outcome.line === c.line && c.message.test(outcome.message))),
      c.what + (outcome.ok ? '' : ' (line ' + outcome.line + ': ' + outcome.message + ')'));
  }

  console.log('case: touch targets');
  const screens = ['until GUI/ButtonPlay 600', 'click GUI/ButtonOptions\nuntil Options/ButtonClose 600',
    'click Options/ButtonClose\nclick GUI/ButtonPlay\nuntil Level1/ButtonPlay 600',
    'click Level1/ButtonPlay\nuntil GuiPlay/ButtonPlay 600', 'click GuiPlay/ButtonPlay\nuntil Controls/PressRight 600',
    'click HUD/ButtonPause\nuntil GuiPause/ButtonContinue 600',
    // The editor: as it opens, then with every control shown (a new level number opens with Clear,
    // Save, Try, Copy and Share; a save brings Play).
    'click GuiPause/ButtonMap\nwait 5\nuntil HomeButton 600\nclick HomeButton\nuntil GUI/ButtonLevelEditor 600\n' +
      'click GUI/ButtonLevelEditor\nuntil Top/ButtonLoad 600',
    'type Top/InputLevel 76\nclick Top/ButtonLoad\nuntil Actions/ButtonSave 60\nclick Actions/ButtonSave\n' +
      'until Actions/ButtonPlay 60'];
  const editorSteps = 2; // the last ones
  const play = /(^|\/)(HUD\/ButtonPause|Controls\/Press\w+)$/;
  for (const [width, height] of [[390, 844], [844, 390]]) {
    await Emulation.setDeviceMetricsOverride({ width, height, deviceScaleFactor: 3, mobile: true });
    await reload(client);
    const scale = Math.min(width / Canvas.w, height / Canvas.h);
    let smallest = null;
    let smallestPlay = null;
    let smallestEditor = null;
    let reached = null;
    for (const [index, step] of screens.entries()) {
      if (!(await runScript(client, step)).ok) reached = step;
      const walk = (object, chain) => {
        const here = chain.concat(object.name).join('/');
        if (!object.activeInHierarchy) return;
        if (object.rect && (object.components.includes('Button') || object.components.includes('InputField') ||
            /Controls\/Press/.test(here))) {
          const size = { path: here, css: Math.min(object.rect[2], object.rect[3]) * scale };
          if (!smallest || size.css < smallest.css) smallest = size;
          if (play.test(here) && (!smallestPlay || size.css < smallestPlay.css)) smallestPlay = size;
          if (index >= screens.length - editorSteps && (!smallestEditor || size.css < smallestEditor.css))
            smallestEditor = size;
        }
        (object.children || []).forEach((c) => walk(c, chain.concat(object.name)));
      };
      (await dump(client)).objects.forEach((o) => walk(o, []));
    }
    const at = width + ' x ' + height;
    check(!reached && smallest.css >= 24, 'at ' + at + ' every control is at least 24 CSS px (smallest ' +
      smallest.path + ', ' + smallest.css.toFixed(1) + '; in the editor ' +
      (smallestEditor ? smallestEditor.path + ', ' + smallestEditor.css.toFixed(1) : 'none') + (reached ? '; this step failed: ' + reached : '') + ')');
    check(smallestPlay && smallestPlay.css >= 44, 'at ' + at + ' the play controls are at least 44 CSS px (smallest ' +
      (smallestPlay && smallestPlay.path + ', ' + smallestPlay.css.toFixed(1)) + ')');
  }
  await Emulation.setDeviceMetricsOverride(Viewport);

  console.log('case: no WebGL');
  let injected = await Page.addScriptToEvaluateOnNewDocument({ source: `(() => {
    const get = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, options) {
      return /webgl/.test(kind) ? null : get.call(this, kind, options); }; })();` });
  await reload(client);
  let outcome = await runScript(client, 'until GUI/ButtonPlay 600\nwait 5');
  // The field's bottom right corner is drawn (the menu's backdrop), not left black.
  const drawn = await evaluate(client, `(() => {
    const field = Math.min(innerHeight, innerWidth * 16 / 9);
    const y = (innerHeight + field) / 2 - 8;
    const p = canvas.getContext('2d').getImageData(canvas.width - 8, Math.floor(y * canvas.height / innerHeight), 1, 1).data;
    return [canvas.width, canvas.height, p[0] + p[1] + p[2]]; })()`);
  check(outcome.ok && drawn[0] === Viewport.width && drawn[1] === Viewport.height && drawn[2] > 30 &&
    consoleLines.some((l) => /drawing with the software renderer/.test(l)),
  'without WebGL the software renderer fills a 2D canvas (' + drawn.join(', ') + ')');
  await Page.removeScriptToEvaluateOnNewDocument(injected);

  // Keys moving the focus: the live region names the control it lands on.
  await evaluate(client, 'window.tavrune.page()');
  outcome = await runScript(client, 'key tap Down\nwait 2\nkey tap Down\nwait 2');
  const focusSaid = (await evaluate(client, 'window.tavrune.page()')).announced;
  const labels = ['Play', 'Level Editor', 'How to play', 'Quit', 'Options'];
  check(outcome.ok && focusSaid.length >= 1 && focusSaid.every((t) => labels.includes(t)),
    'the live region names the control the keys move to (' + focusSaid.join(' | ') + ')');

  // A script that saves (a new level in the editor: the stored data grows) must end, and saved() must
  // answer, whatever the storage does.
  const saving = (level) => 'until GUI/ButtonLevelEditor 600\nclick GUI/ButtonLevelEditor\nuntil Top/ButtonLoad 600\n' +
    'type InputLevel ' + level + '\nclick Top/ButtonLoad\nuntil Actions/ButtonSave 60\nclick Actions/ButtonSave\nwait 10\nclick Top/ButtonHome\nuntil GUI/ButtonPlay 600\nwait 5';
  const notice = async () => {
    const line = find(await dump(client), 'StorageNotice');
    return line && line.activeInHierarchy ? line.text : '';
  };

  console.log('case: no IndexedDB');
  injected = await Page.addScriptToEvaluateOnNewDocument({ source:
    'Object.defineProperty(window, "indexedDB", { value: undefined, configurable: true });' });
  await reload(client);
  outcome = await runScript(client, saving(77));
  let said = await notice();
  check(outcome.ok && /will not be kept/.test(said), 'the game plays and the menu says progress is not kept ("' + said + '")');
  check(await evaluate(client, 'window.tavrune.saved()') === false, 'saved() answers false');
  await Page.removeScriptToEvaluateOnNewDocument(injected);

  console.log('case: storage full');
  // Chromium holds to the quota an origin had when it first used IndexedDB: the case takes an origin
  // of its own (a second server), shrunk before its first visit.
  await Network.emulateNetworkConditions({ offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  const { server } = await serveSite();
  const fresh = 'http://localhost:' + server.address().port + '/';
  const origin = new URL(fresh).origin;
  await Storage.overrideQuotaForOrigin({ origin, quotaSize: 1 });
  await load(client, fresh);
  outcome = await runScript(client, saving(78));
  said = await notice();
  const savedFull = await evaluate(client, 'window.tavrune.saved()');
  check(outcome.ok && savedFull === false && /could not be saved/.test(said),
    'a save into a full storage ends, saved() answers false, the menu says so (' + savedFull + ', "' + said + '")');
  await Storage.overrideQuotaForOrigin({ origin });
  await setHidden(client, false); // the page coming back retries the save
  const retried = await withTimeout(evaluate(client, `new Promise(r => { const go = () => window.tavrune.saved()
    .then(ok => ok ? r(true) : setTimeout(go, 200)); go(); })`), 60000, 'the retried save').catch(() => false);
  await runScript(client, 'wait 2');
  said = await notice();
  check(retried && said === '', 'with room again the save lands and the line goes');
  return server;
}

// ---- the level maker's link ----
function levelText(level, lives, cells) {
  let text = 'Level ' + level + '\r\nLife ' + lives + '\r\n';
  for (let row = 1; row <= 7; row++)
    for (const column of 'ABCDEFGH') text += column + '_' + row + ' ' + (cells[column + '_' + row] || 0) + '\r\n';
  return text;
}

async function levelLinkCase(client, base) {
  console.log('case: level link');
  const text = levelText(57, 4, { A_1: 1, D_3: 3, H_7: 6 });
  const link = base + '#level=' + Buffer.from(text, 'utf8').toString('base64url');
  await client.Page.navigate({ url: 'about:blank' });
  await load(client, link);
  let outcome = await runScript(client, 'until Grid/A_1 600\nwait 5');
  check(outcome.ok, 'the link opens the editor' + (outcome.ok ? '' : ' (' + outcome.message + ')'));
  let scene = await dump(client);
  const field = (name) => { const o = find(scene, name); return o && o.text; };
  check(field('Top/InputLevel') === '57' && field('Top/InputLife') === '4', 'with the link\'s number and lives (' +
    field('Top/InputLevel') + ', ' + field('Top/InputLife') + ')');
  const cell = (name) => { const o = find(scene, name); return o && o.image; };
  check(cell('Grid/A_1') === 'Wire' && cell('Grid/D_3') === 'Solid' && cell('Grid/H_7') === 'StarBlock2' &&
    cell('Grid/B_1') === 'EmptyCell', 'and its grid');
  check(/taken from the link/.test(field('Actions/Status') || ''), 'not saved, as the status line says (' +
    field('Actions/Status') + ')');
  if (process.env.TAVRUNE_EDITOR_SHOT) {
    const shot = await client.Page.captureScreenshot({ format: 'png' });
    fs.writeFileSync(process.env.TAVRUNE_EDITOR_SHOT, Buffer.from(shot.data, 'base64'));
  }

  // The phone's keyboard: a real numeric input over each number field, which a touch focuses.
  const inputs = await evaluate(client, `Array.from(document.querySelectorAll('#tavrune-number-inputs input'))
    .map(i => { const r = i.getBoundingClientRect(); return { mode: i.getAttribute('inputmode'), path: i.dataset.path,
      x: r.left + r.width / 2, y: r.top + r.height / 2 }; })`);
  const over = inputs.find((i) => /InputLife$/.test(i.path));
  const lifeCentre = await centreOf(client, 'Top/InputLife');
  check(inputs.length === 2 && inputs.every((i) => i.mode === 'numeric') && over &&
    Math.abs(over.x - lifeCentre.x) < 2 && Math.abs(over.y - lifeCentre.y) < 2,
    'two numeric inputs lie over the number fields');
  await client.Input.dispatchTouchEvent({ type: 'touchStart', touchPoints: [{ x: lifeCentre.x, y: lifeCentre.y, id: 1 }] });
  await client.Input.dispatchTouchEvent({ type: 'touchEnd', touchPoints: [] });
  await runScript(client, 'wait 2');
  check(await evaluate(client, `document.activeElement && document.activeElement.getAttribute('inputmode') === 'numeric' &&
    /InputLife$/.test(document.activeElement.dataset.path)`), 'a touch on the lives field focuses its numeric input');
  await evaluate(client, `(() => { const i = document.activeElement; i.select(); return true; })()`);
  await client.Input.insertText({ text: '7' });
  await runScript(client, 'wait 2');
  scene = await dump(client);
  check(field('Top/InputLife') === '7', 'digits typed there go into the field (' + field('Top/InputLife') + ')');
  await client.Input.insertText({ text: 'x' });
  await runScript(client, 'wait 2');
  scene = await dump(client);
  check(field('Top/InputLife') === '7', 'and a letter does not');
  await evaluate(client, 'document.activeElement.blur(), true');

  outcome = await runScript(client, 'click Actions/ButtonShare\nwait 2');
  scene = await dump(client);
  const sheet = await evaluate(client, '!!navigator.share');
  check(outcome.ok && new RegExp(sheet ? 'share sheet' : 'copied to the clipboard').test(field('Actions/Status') || ''),
    'Share says where the link went (' + field('Actions/Status') + ')');

  // A broken link: a word on the menu, and nothing else.
  await client.Page.navigate({ url: 'about:blank' });
  await load(client, base + '#level=not*base64');
  outcome = await runScript(client, 'until GUI/ButtonPlay 600\nwait 5');
  scene = await dump(client);
  check(outcome.ok && /This level link cannot be opened/.test(field('GUI/Notice') || ''),
    'a broken link is said on the menu (' + field('GUI/Notice') + ')');
}

async function main() {
  if (!fs.existsSync(path.join(siteDir, 'index.html'))) throw new Error('no site in ' + siteDir + ' (bash scripts/web.sh build)');
  const { server, served, url } = await serveSite();
  const base = url.replace('127.0.0.1', 'localhost');
  const browser = await launchChromium();
  let client;
  const consoleLines = [];
  let finished = false;
  let second = null;
  try {
    client = await CDP({ port: browser.port });
    const { Page, Runtime, Emulation, Network } = client;
    await Promise.all([Page.enable(), Runtime.enable(), Network.enable()]);
    Runtime.consoleAPICalled(({ type, args }) => consoleLines.push(type + ': ' + args.map((a) => a.value).join(' ')));
    Runtime.exceptionThrown(({ exceptionDetails }) => consoleLines.push('exception: ' + exceptionDetails.text + ' ' +
      (exceptionDetails.exception && exceptionDetails.exception.description || '')));
    await Emulation.setDeviceMetricsOverride(Viewport);
    await Emulation.setTouchEmulationEnabled({ enabled: true, maxTouchPoints: 5 });

    console.log('case: menu, touch, win, progress, offline');
    const first = await load(client, base);
    check(await evaluate(client, 'innerWidth === 390 && innerHeight === 844 && devicePixelRatio === 3'), 'a 390 x 844 phone at scale 3');
    let outcome = await runScript(client, 'until GUI/ButtonPlay 600\nwait 10');
    check(outcome.ok, 'the menu appears');
    // Sound waits for the player's first gesture: no sound device, no song made, before it.
    check(await evaluate(client, '!(Module.SDL2 && Module.SDL2.audioContext)'), 'no sound device before the first gesture');
    // The field (9:16, letterboxed) gets its 1280 canvas units tall in pixels, never more than 2 per CSS pixel.
    const canvasSize = await evaluate(client, '[canvas.width, canvas.height]');
    const fieldPixels = Math.min(canvasSize[1], canvasSize[0] * 16 / 9);
    check(canvasSize[0] <= 2 * Viewport.width && fieldPixels >= Canvas.h - 1 && fieldPixels <= Canvas.h + 2,
      'the canvas holds the field at 1280 pixels tall (' + canvasSize.join(' x ') + ')');
    check(await evaluate(client, `canvas.getAttribute('role') === 'application' && !!canvas.getAttribute('aria-label') &&
      document.getElementById('announce').getAttribute('aria-live') === 'polite'`), 'the canvas has a role and a label, and a live region');
    check(await evaluate(client, 'getComputedStyle(canvas).touchAction === "none" && document.scrollingElement.scrollHeight <= innerHeight'),
      'the page neither scrolls nor takes touch gestures');

    await tapAndWait(client, 'GUI/ButtonPlay', 'Level1/ButtonPlay');
    await tapAndWait(client, 'Level1/ButtonPlay', 'GuiPlay/ButtonPlay');
    await tapAndWait(client, 'GuiPlay/ButtonPlay', 'Paddle');
    // Space held down from play (it launches the ball) and still down when the win panel appears.
    await key(client, 'keyDown', Keys.space);
    await evaluate(client, 'window.tavrune.frameCost()'); // the record starts with autoplay
    outcome = await runScript(client, 'autoplay on\nuntil GuiWin/ButtonMap 20000\nautoplay off');
    const cost = await evaluate(client, 'window.tavrune.frameCost()');
    check(outcome.ok, 'autoplay wins level 1' + (outcome.ok ? '' : ' (' + outcome.message + ')'));
    const seen = await evaluate(client, 'window.tavrune.page()');
    check(['Main menu', 'Level map', 'Level 1'].every((t) => seen.announced.includes(t)) &&
      seen.announced.some((t) => /^Level complete: \d stars?, score \d+$/.test(t)) &&
      await evaluate(client, 'document.getElementById("announce").textContent') === seen.announced[seen.announced.length - 1],
    'the live region named each screen (' + seen.announced.join(' | ') + ')');
    check(seen.vibrations.includes(120), 'the win vibrated (' + seen.vibrations.join(', ') + ' ms)');

    console.log('case: keys on the win panel, Next, the map focus');
    await runScript(client, 'wait 60');
    await key(client, 'keyUp', Keys.space);
    await runScript(client, 'wait 2');
    let shown = await dump(client);
    check(find(shown, 'GuiWin').activeInHierarchy && !find(shown, 'GuiPlay').activeInHierarchy,
      'the Space held from play presses nothing on the win panel');
    check(find(shown, 'GuiWin/ButtonNext').focused === true, 'the dump marks Next as focused');
    await key(client, 'keyDown', Keys.enter);
    await key(client, 'keyUp', Keys.enter);
    outcome = await runScript(client, 'until GuiPlay/ButtonPlay 600\nwait 2');
    shown = await dump(client);
    check(outcome.ok && find(shown, 'GuiPlay/Level').text === '2', 'Return on Next opens the intro of level 2');
    await key(client, 'keyDown', Keys.escape);
    await key(client, 'keyUp', Keys.escape);
    outcome = await runScript(client, 'wait 3');
    shown = await dump(client);
    check(!find(shown, 'GuiPlay').activeInHierarchy && find(shown, 'Level2/ButtonPlay').focused === true,
      'back on the map the focus is on level 2, just opened');

    await evaluate(client, 'navigator.serviceWorker.ready.then(() => true)');
    const firstVisit = served.slice(); // the page's requests and the service worker's
    await reload(client);
    outcome = await runScript(client, 'until GUI/ButtonPlay 600\nclick GUI/ButtonPlay\nuntil Level2/ButtonPlay 600');
    const level2 = outcome.ok ? find(await dump(client), 'Level2/ButtonLock') : null;
    const level2Play = outcome.ok ? find(await dump(client), 'Level2/ButtonPlay') : null;
    check(outcome.ok && level2Play && level2Play.activeInHierarchy && (!level2 || !level2.activeInHierarchy),
      'after a reload level 2 is open');

    console.log('case: a new build');
    // The host gets a new page and service worker; the page it has already is kept an hour by the
    // browser's HTTP cache, which the worker must go past.
    const firstCache = await evaluate(client, 'caches.keys()');
    host.next = true;
    await evaluate(client, `new Promise((resolve) => {
      navigator.serviceWorker.addEventListener('controllerchange', () => resolve(true));
      navigator.serviceWorker.getRegistration().then((r) => r.update());
    })`);
    await reload(client);
    check(await evaluate(client, '!!document.querySelector("meta[name=tavrune-next-build]")'),
      'after the new service worker takes over, a reload shows the new page');
    const nextCache = await evaluate(client, 'caches.keys()');
    check(nextCache.length === 1 && firstCache.length === 1 && nextCache[0] !== firstCache[0],
      'the new build has its own cache and the old one is gone (' + firstCache + ' -> ' + nextCache + ')');
    outcome = await runScript(client, 'until GUI/ButtonPlay 600');
    check(outcome.ok, 'the new build starts');

    // The network off: no server at all, and the browser offline.
    await new Promise((resolve) => server.close(resolve));
    server.closeAllConnections && server.closeAllConnections();
    await Network.emulateNetworkConditions({ offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await withTimeout(reload(client), 60000, 'the offline reload');
    outcome = await runScript(client, 'until GUI/ButtonPlay 600\nwait 30');
    check(outcome.ok, 'offline, a reload still shows the menu');
    if (screenshotPath) {
      const shot = await Page.captureScreenshot({ format: 'png' });
      fs.mkdirSync(path.dirname(screenshotPath), { recursive: true });
      fs.writeFileSync(screenshotPath, Buffer.from(shot.data, 'base64'));
      check(fs.statSync(screenshotPath).size > 1000, 'the screenshot is written to ' + path.relative(process.cwd(), screenshotPath));
    }
    outcome = await runScript(client, 'screenshot shot.png');
    check(outcome.ok && outcome.screenshots.length === 1 && outcome.screenshots[0].startsWith('data:image/png;base64,'),
      'a script screenshot comes back as a PNG data URL');
    outcome = await runScript(client, 'wait 1\nbogus step');
    check(!outcome.ok && outcome.line === 2 && /bogus/.test(outcome.message), 'a bad script line is reported with its number');

    console.log('case: two fingers');
    outcome = await runScript(client, 'click GUI/ButtonPlay\nuntil Level1/ButtonPlay 600\nclick Level1/ButtonPlay\n' +
      'until GuiPlay/ButtonPlay 600\nclick GuiPlay/ButtonPlay\nuntil Controls/PressRight 600\nwait 30');
    check(outcome.ok, 'level 1 is on');
    let scene = await dump(client);
    const paddleBefore = find(scene, 'Paddle').position[0];
    const ballBefore = find(scene, 'Ball').position[1];
    const right = await centreOf(client, 'Controls/PressRight');
    const launch = await centreOf(client, 'Controls/PressStart');
    await client.Input.dispatchTouchEvent({ type: 'touchStart', touchPoints: [{ x: right.x, y: right.y, id: 1 }] });
    await runScript(client, 'wait 10');
    await client.Input.dispatchTouchEvent({ type: 'touchStart',
      touchPoints: [{ x: right.x, y: right.y, id: 1 }, { x: launch.x, y: launch.y, id: 2 }] });
    await runScript(client, 'wait 3');
    await client.Input.dispatchTouchEvent({ type: 'touchMove', touchPoints: [{ x: right.x, y: right.y, id: 1 }] });
    await runScript(client, 'wait 20');
    scene = await dump(client);
    const paddleAfter = find(scene, 'Paddle').position[0];
    const ballAfter = find(scene, 'Ball').position[1];
    await client.Input.dispatchTouchEvent({ type: 'touchEnd', touchPoints: [] });
    await hiddenTab(client);
    check(paddleAfter > paddleBefore + 0.5, 'the held right arrow moved the paddle (x ' + paddleBefore + ' -> ' + paddleAfter + ')');
    check(ballAfter > ballBefore + 0.5, 'the tap on launch sent the ball off (y ' + ballBefore + ' -> ' + ballAfter + ')');

    await levelLinkCase(client, base);
    second = await phoneCases(client, base, consoleLines);

    console.log('case: quit');
    await reload(client);
    outcome = await runScript(client, 'until GUI/ButtonQuit 600');
    await tap(client, await centreOf(client, 'GUI/ButtonQuit')).catch(() => {}); // the loop stops mid-tap
    const ended = await withTimeout(evaluate(client, `new Promise(r => { const go = () => {
      const s = document.getElementById('status');
      s && !s.hidden && /ended/.test(s.textContent) ? r(true) : setTimeout(go, 50); }; go(); })`), 20000, 'the end notice')
      .catch(() => false);
    check(ended, 'Quit stops the game and the page offers to start again');

    // Figures: what the first visit sent (the page's own requests and the service worker's, which
    // takes the versioned files from the HTTP cache), file by file, and the manifest's icons the
    // browser fetches when the game is installed.
    const sent = firstVisit.filter((f) => f.status === 200);
    const manifest = JSON.parse(fs.readFileSync(path.join(siteDir, 'manifest.webmanifest'), 'utf8'));
    for (const icon of manifest.icons) {
      const rel = '/' + icon.src.replace(/\?.*/, '');
      if (!sent.some((f) => f.rel === rel)) {
        const size = fs.statSync(path.join(siteDir, rel)).size;
        sent.push({ rel, raw: size, bytes: size, encoding: null, install: true });
      }
    }
    const bytes = sent.reduce((sum, f) => sum + f.bytes, 0);
    const raw = sent.reduce((sum, f) => sum + f.raw, 0);
    console.log('figures:');
    console.log('  first visit and install: ' + sent.length + ' responses, ' + raw + ' bytes of files, ' + bytes +
      ' bytes sent (' + (bytes / 1024).toFixed(1) + ' KiB)');
    for (const f of sent) {
      console.log('    ' + f.rel + ': ' + f.raw + ' -> ' + f.bytes + (f.encoding ? ' ' + f.encoding : '') +
        (f.install ? ' (on install)' : ''));
    }
    console.log('  navigation to the first drawn frame: ' + Math.round(first.firstFrameMs) + ' ms');
    console.log('  frame cost during autoplay: ' + JSON.stringify(cost));
    check(sent.every((f) => f.encoding === 'br' || f.rel.endsWith('.png')), 'every file but the PNGs came with brotli');
    check(bytes <= 700 * 1024, 'the first visit and an install send at most 700 KiB (' + (bytes / 1024).toFixed(1) + ' KiB)');
    finished = true;
  } finally {
    if ((failed || !finished) && consoleLines.length) console.log('page console:\n  ' + consoleLines.slice(-40).join('\n  '));
    if (client) await client.close().catch(() => {});
    await chromium.stop(browser);
    server.close();
    if (second) second.close();
  }
}

main().then(() => {
  console.log(passed + ' passed, ' + failed + ' failed');
  process.exit(failed ? 1 : 0);
}, (e) => {
  console.log('FAIL  ' + (e && e.stack || e));
  console.log(passed + ' passed, ' + (failed + 1) + ' failed');
  process.exit(1);
});
