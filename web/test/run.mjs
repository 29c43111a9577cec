#!/usr/bin/env node
// The web build's tests: the site's parts on their own (unit.mjs), then the game in headless
// Chromium emulating a phone (390 x 844 at a pixel ratio of 3, touch), driven through
// puppeteer-core. One line per test; the exit code is 1 when any fails.
//
//   node web/test/run.mjs SITE_DIR             every test
//   node web/test/run.mjs SITE_DIR --measure   start-up, download and frame-time figures
//   node web/test/run.mjs SITE_DIR --only WORD tests whose name contains WORD
//
// Chromium is the one on PATH, or the CHROMIUM environment variable's.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';


import { assemble } from '../assemble.mjs';
import { kPhone, launchBrowser } from './browser.mjs';
import { register as registerGlContext } from './glcontext.mjs';
import { register as registerLayout } from './layout.mjs';
import { startServer } from './server.mjs';
import { register as registerUnit } from './unit.mjs';

// -- the game's screen, in layout pixels of its 450 x 975 portrait reference ------------------

const kLayout = { width: 450, height: 975 };
// Where the title's pages and the play screen put the buttons a player taps (centres).
const kAt = {
  btnStart: [225, 633],
  btnLevel1: [225, 228],
  btnStage1: [81, 390],
  btnStage2: [179, 390],
  btnPause: [391.7, 62.5],
  btnResume: [225, 287.5],
  btnResume2: [225, 758.3],
  joystick: [225, 800],
};
// The title art's sky, the colour most of the title page shows.
const kTitleSky = [0x5e, 0xc8, 0xf2];

// -- a tiny runner ------------------------------------------------------------------------------

const tests = [];
function test(name, fn) {
  tests.push({ name, fn });
}

async function runAll(only) {
  let failed = 0;
  for (const t of tests) {
    if (only && !t.name.includes(only)) continue;
    const start = Date.now();
    try {
      await t.fn();
      console.log(`ok   ${t.name} (${((Date.now() - start) / 1000).toFixed(1)} s)`);
    } catch (e) {
      failed += 1;
      console.log(`FAIL ${t.name} (${((Date.now() - start) / 1000).toFixed(1)} s)`);
      console.log('     ' + String(e && e.stack || e).split('\n').slice(0, 6).join('\n     '));
    }
  }
  return failed;
}

// -- Chromium -----------------------------------------------------------------------------------

// A phone-sized tab in a storage context of its own (no saved progress, no service worker from
// another test), recording what reaches the console.
async function openPhone(browser) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.emulate(kPhone);
  const errors = [];
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text() + ' @ ' + (m.location()?.url || ''));
  });
  page.on('pageerror', (e) => errors.push('uncaught: ' + e.message));
  return { context, page, errors };
}

async function firstFrame(page, timeout = 90000) {
  noGameHere();
  await page.waitForFunction(() => typeof window.meanderFirstFrame === 'number',
                             { timeout, polling: 100 }).catch(() => {
    throw new Error(`no first frame within ${timeout / 1000} s (Module.meanderFirstFrame never came)`);
  });
}

// The trace event matching every field of `want` (`textIncludes` matches part of a log text),
// at or after index `from`; its index is returned.
async function waitForEvent(page, want, { from = 0, timeout = 30000, what } = {}) {
  const handle = await page.waitForFunction((w, start) => {
    const events = window.meanderTrace || [];
    for (let i = start; i < events.length; ++i) {
      const e = events[i];
      const hit = Object.entries(w).every(([k, v]) =>
        k === 'textIncludes' ? String(e.text || '').includes(v) : e[k] === v);
      if (hit) return i + 1;
    }
    return 0;
  }, { timeout, polling: 100 }, want, from).catch(() => {
    throw new Error(`no trace event ${what || JSON.stringify(want)} within ${timeout / 1000} s`);
  });
  return (await handle.jsonValue()) - 1;
}

async function traceLength(page) {
  return page.evaluate(() => (window.meanderTrace || []).length);
}

// The tests below that play need the real game: a stand-in or a missing meander.js fails here.
let gameFiles = [];
function noGameHere() {
  if (gameFiles.length) throw new Error('the game is not in this site: no ' + gameFiles.join(', '));
}
async function requireGame(page) {
  await firstFrame(page);
  await waitForEvent(page, { event: 'scene' }, { timeout: 20000 }).catch(() => {
    throw new Error('the game is not in this site: its trace never named a scene');
  });
}

// A point of the game's layout as a point of the page: the game keeps its shape centred in the
// canvas, as in a desktop window.
async function pagePoint(page, [x, y]) {
  const r = await page.$eval('#canvas', (c) => {
    const b = c.getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  const scale = Math.min(r.width / kLayout.width, r.height / kLayout.height);
  const left = r.left + (r.width - kLayout.width * scale) / 2;
  const top = r.top + (r.height - kLayout.height * scale) / 2;
  return { x: left + x * scale, y: top + y * scale };
}

async function tap(page, name) {
  const p = await pagePoint(page, kAt[name]);
  await page.touchscreen.tap(p.x, p.y);
}

// A tap on a button, known by the click sound that the game plays for it.
async function tapButton(page, name) {
  const from = await traceLength(page);
  await tap(page, name);
  await waitForEvent(page, { event: 'sound', clip: 'se_click' },
                     { from, timeout: 5000, what: `(click of ${name})` });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Pixel figures of what the page shows, decoded by the browser itself.
async function screenFigures(page, target) {
  const png = await page.screenshot({ encoding: 'base64' });
  return page.evaluate(async (data, sky) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, img.width, img.height).data;
    const counts = new Map();
    let nearSky = 0;
    for (let i = 0; i < px.length; i += 4) {
      const key = (px[i] << 16) | (px[i + 1] << 8) | px[i + 2];
      counts.set(key, (counts.get(key) || 0) + 1);
      if (Math.abs(px[i] - sky[0]) <= 12 && Math.abs(px[i + 1] - sky[1]) <= 12 &&
          Math.abs(px[i + 2] - sky[2]) <= 12) {
        nearSky += 1;
      }
    }
    const total = px.length / 4;
    let most = 0;
    for (const n of counts.values()) most = Math.max(most, n);
    return { width: img.width, height: img.height, distinct: counts.size,
             mostCommon: most / total, sky: nearSky / total };
  }, png, target);
}

function assertTitleShown(f) {
  const why = [];
  if (f.width !== 390 * 3 || f.height !== 844 * 3) why.push(`size ${f.width}x${f.height}`);
  if (f.mostCommon > 0.9) why.push(`one colour covers ${(f.mostCommon * 100).toFixed(0)} %`);
  if (f.distinct < 64) why.push(`only ${f.distinct} colours`);
  if (f.sky < 0.05) why.push(`the title's sky covers ${(f.sky * 100).toFixed(1)} %`);
  if (why.length) throw new Error('the title page is not drawn: ' + why.join(', '));
}

function assertNoErrors(errors) {
  if (errors.length) throw new Error('console errors:\n  ' + errors.join('\n  '));
}

// The saved-progress file as IndexedDB holds it (what survives a reload), or ''.
async function storedSettings(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const open = indexedDB.open('/data');
    open.onerror = () => resolve('');
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) return resolve('');
      const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get('/data/settings.json');
      get.onerror = () => resolve('');
      get.onsuccess = () => {
        const c = get.result && get.result.contents;
        resolve(c ? new TextDecoder().decode(c) : '');
      };
    };
  }));
}

// Going to the background as a phone does: the tab hidden and its window unfocused, as the
// events SDL's emscripten backend listens to (visibilitychange, blur) tell it.
async function setBackground(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true,
                                                         get: () => (h ? 'hidden' : 'visible') });
    if (h) window.dispatchEvent(new FocusEvent('blur'));
    document.dispatchEvent(new Event('visibilitychange'));
    if (!h) window.dispatchEvent(new FocusEvent('focus'));
  }, hidden);
}

// -- the browser tests --------------------------------------------------------------------------

function registerBrowser(site, shared) {
  const withPhone = async (fn) => {
    const phone = await openPhone(shared.browser);
    try {
      await fn(phone);
    } finally {
      await phone.context.close();
    }
  };
  const url = (query = '') => shared.server.url + query;
  gameFiles = ['meander.js', 'meander.wasm'].filter((f) => !fs.existsSync(path.join(site, f)));

  test('browser: a landscape screen keeps the portrait shape centred, with a hint', () =>
    withPhone(async ({ page }) => {
      await page.goto(url());
      const shape = () => page.evaluate(() => {
        const c = document.getElementById('canvas');
        const b = c.getBoundingClientRect();
        return { css: [b.left, b.top, b.width, b.height], px: [c.width, c.height],
                 hint: !document.getElementById('upright').hidden };
      });
      const cases = [
        // [viewport, canvas in CSS px (left, top, width, height), hint shown]
        [{ width: 390, height: 844 }, [0, 0, 390, 844], false],
        [{ width: 844, height: 390, isLandscape: true }, [332, 0, 180, 390], true],
        [{ width: 390, height: 844 }, [0, 0, 390, 844], false],
      ];
      for (const [viewport, css, hint] of cases) {
        await page.setViewport({ ...kPhone.viewport, ...viewport });
        const want = { css, px: [css[2] * 3, css[3] * 3], hint };
        // The page lays out on its resize event, which a loaded machine delivers late: wait for
        // the shape, up to a few seconds, rather than for a fixed time.
        let got = await shape();
        for (let waited = 0; JSON.stringify(got) !== JSON.stringify(want) && waited < 5000;
             waited += 100) {
          await sleep(100);
          got = await shape();
        }
        if (JSON.stringify(got) !== JSON.stringify(want)) {
          throw new Error(`${viewport.width}x${viewport.height}: got ${JSON.stringify(got)}, ` +
                          `want ${JSON.stringify(want)}`);
        }
      }
    }));

  test('browser: the page keeps long-press menus, selection and zoom gestures to itself', () =>
    withPhone(async ({ page }) => {
      await page.goto(url());
      const r = await page.evaluate(() => {
        const canvas = document.getElementById('canvas');
        const cancelled = (type) => !canvas.dispatchEvent(new Event(type, { bubbles: true,
                                                                            cancelable: true }));
        const style = getComputedStyle(document.body);
        return {
          contextmenu: cancelled('contextmenu'), gesturestart: cancelled('gesturestart'),
          selectstart: cancelled('selectstart'), touchAction: getComputedStyle(canvas).touchAction,
          overscroll: style.overscrollBehaviorY, userSelect: style.userSelect,
          viewport: document.querySelector('meta[name=viewport]').content,
          scrollable: document.scrollingElement.scrollHeight > window.innerHeight,
        };
      });
      const bad = [];
      for (const k of ['contextmenu', 'gesturestart', 'selectstart']) if (!r[k]) bad.push(k);
      if (r.touchAction !== 'none') bad.push('touch-action ' + r.touchAction);
      if (r.overscroll !== 'none') bad.push('overscroll-behavior ' + r.overscroll);
      if (r.userSelect !== 'none') bad.push('user-select ' + r.userSelect);
      if (!/user-scalable=no/.test(r.viewport) || !/viewport-fit=cover/.test(r.viewport)) {
        bad.push('viewport ' + r.viewport);
      }
      if (r.scrollable) bad.push('the page scrolls');
      if (bad.length) throw new Error('left to the browser: ' + bad.join(', '));
    }));

  test('browser: without IndexedDB the game starts on an in-memory folder after one warning', () =>
    (async () => {
      const refusals = {
        // Firefox's private windows and a full quota: the open request fails.
        'open fails': () => {
          indexedDB.open = function () {
            const request = { error: new DOMException('The user denied permission', 'InvalidStateError') };
            setTimeout(() => request.onerror &&
                request.onerror.call(request, { target: request, preventDefault() {} }));
            return request;
          };
        },
        // A store turned off by policy: touching it throws.
        'access throws': () => {
          Object.defineProperty(window, 'indexedDB', {
            configurable: true, get() { throw new DOMException('denied', 'SecurityError'); },
          });
        },
      };
      for (const [name, refuse] of Object.entries(refusals)) {
        await withPhone(async ({ page, errors }) => {
          const warnings = [];
          page.on('console', (m) => { if (m.type() === 'warn') warnings.push(m.text()); });
          await page.evaluateOnNewDocument(refuse);
          await page.goto(url());
          await firstFrame(page);
          const ours = warnings.filter((w) => w.includes('saved progress unavailable'));
          if (ours.length !== 1) {
            throw new Error(`${name}: ${ours.length} warnings about saved progress: ` +
                            JSON.stringify(warnings));
          }
          const writable = await page.evaluate(() => {
            const fs = window.Module.FS || window.FS;
            fs.writeFile('/data/probe.txt', 'x');
            return fs.readFile('/data/probe.txt', { encoding: 'utf8' }) === 'x';
          });
          if (!writable) throw new Error(name + ': /data cannot be written');
          assertNoErrors(errors);
        });
      }
    })());

  test('browser: the title page renders and nothing reaches the console as an error', () =>
    withPhone(async ({ page, errors }) => {
      await page.goto(url('?trace=1'));
      await requireGame(page);
      await waitForEvent(page, { event: 'scene', name: 'Top' });
      await sleep(1500);  // the title's pictures and music settle in
      const size = await page.$eval('#canvas', (c) => [c.width, c.height]);
      if (size[0] !== 1170 || size[1] !== 2532) throw new Error('canvas is ' + size.join('x'));
      assertTitleShown(await screenFigures(page, kTitleSky));
      const hidden = await page.$eval('#loading', (e) => getComputedStyle(e).display === 'none');
      if (!hidden) throw new Error('the loading bar is still up after the first frame');
      assertNoErrors(errors);
    }));

  test('browser: a player taps START, level 1 and stage 1 to open the stage', () =>
    withPhone(async ({ page, errors }) => {
      await page.goto(url('?trace=1'));
      await requireGame(page);
      await waitForEvent(page, { event: 'scene', name: 'Top' });
      await sleep(1000);
      await tapButton(page, 'btnStart');
      await sleep(2200);  // the level buttons slide in a second after the tap
      await tapButton(page, 'btnLevel1');
      await sleep(2500);  // then the stage buttons fade in
      const from = await traceLength(page);
      await tapButton(page, 'btnStage1');
      await waitForEvent(page, { event: 'scene', name: 'Desert' }, { from, timeout: 20000 });
      assertNoErrors(errors);
    }));

  test('browser: level 1 stage 1 by touch: tutorial closed, steering, pause and resume', () =>
    withPhone(async ({ page, errors }) => {
      await page.goto(url('?trace=1&level=1&stage=1'));
      await requireGame(page);
      // Level 1 stage 1 opens on the tutorial, with the game frozen under it.
      let from = await waitForEvent(page, { event: 'play_state', state: 'SHOW_START_GAME' },
                                    { timeout: 20000 });
      await sleep(1500);
      await tapButton(page, 'btnResume2');
      await waitForEvent(page, { event: 'time_scale', value: 2 }, { from, what: '(tutorial closed)' });
      from = await waitForEvent(page, { event: 'play_state', state: 'STARTED_GAME' },
                                { from, timeout: 30000 });
      // Steering: a finger lands, drags right, holds, drags left, lifts.
      const p = await pagePoint(page, kAt.joystick);
      await page.touchscreen.touchStart(p.x, p.y);
      for (const dx of [20, 40, 60, 70]) {
        await page.touchscreen.touchMove(p.x + dx, p.y);
        await sleep(50);
      }
      await sleep(1200);
      for (const dx of [40, 0, -40, -70]) {
        await page.touchscreen.touchMove(p.x + dx, p.y);
        await sleep(50);
      }
      await sleep(1200);
      await page.touchscreen.touchEnd();
      const afterDrive = await traceLength(page);
      const events = await page.evaluate((f) => window.meanderTrace.slice(f), from);
      const complaints = events.filter((e) => e.event === 'log' && e.level !== 'info');
      if (complaints.length) throw new Error('driving logged: ' + JSON.stringify(complaints[0]));
      if (events.some((e) => e.event === 'time_scale' && e.value === 0)) {
        throw new Error('the drag froze the game (a button under the finger?)');
      }
      await tapButton(page, 'btnPause');
      from = await waitForEvent(page, { event: 'time_scale', value: 0 },
                                { from: afterDrive, what: '(paused)' });
      await sleep(1200);  // the panel slides in
      await tapButton(page, 'btnResume');
      await waitForEvent(page, { event: 'time_scale', value: 2 }, { from, what: '(resumed)' });
      assertNoErrors(errors);
    }));

  test('browser: ?autopilot=1&level=1&stage=1 clears level 1 stage 1', () =>
    withPhone(async ({ page, errors }) => {
      await page.goto(url('?autopilot=1&level=1&stage=1'));
      await requireGame(page);
      await waitForEvent(page, { event: 'log', textIncludes: 'autopilot: level 1 stage 1' });
      const at = await waitForEvent(page, { event: 'finish' }, { timeout: 180000 });
      const finish = await page.evaluate((i) => window.meanderTrace[i], at);
      if (finish.won !== true) throw new Error('the autopilot lost: ' + JSON.stringify(finish));
      await waitForEvent(page, { event: 'store', key: 'key_is_stage_cleared_1_in_1', value: 1 });
      assertNoErrors(errors);
    }));

  test('browser: progress survives a reload (stage 2 unlocked after a clear)', () =>
    withPhone(async ({ page, errors }) => {
      await page.goto(url('?autopilot=1&level=1&stage=1'));
      await requireGame(page);
      await waitForEvent(page, { event: 'log', textIncludes: 'autopilot: level 1 stage 1' });
      await waitForEvent(page, { event: 'store', key: 'key_is_stage_unlocked_2_in_1', value: 1 },
                         { timeout: 180000 });
      // The save reaches IndexedDB a moment after the store changes.
      const deadline = Date.now() + 15000;
      while (!(await storedSettings(page)).includes('key_is_stage_unlocked_2_in_1')) {
        if (Date.now() > deadline) {
          throw new Error('the cleared stage never reached IndexedDB (/data/settings.json)');
        }
        await sleep(250);
      }
      // Started on the title, the autopilot plays the first stage unlocked and not cleared.
      await page.goto(url('?autopilot=1'));
      await requireGame(page);
      await waitForEvent(page, { event: 'log', textIncludes: 'autopilot: level 1 stage ' },
                         { timeout: 60000 });
      const started = await page.evaluate(() => window.meanderTrace.find(
          (e) => e.event === 'log' && String(e.text).startsWith('autopilot: level ')).text);
      if (!started.startsWith('autopilot: level 1 stage 2')) {
        throw new Error('after the reload the autopilot chose "' + started + '"');
      }
      assertNoErrors(errors);
    }));

  test('browser: going to the background opens the pause menu', () =>
    withPhone(async ({ page, errors }) => {
      // Stage 2: no tutorial over the start.
      await page.goto(url('?trace=1&level=1&stage=2'));
      await requireGame(page);
      let from = await waitForEvent(page, { event: 'play_state', state: 'STARTED_GAME' },
                                    { timeout: 40000 });
      // A touch first, as a player's, so the browser lets the sound start.
      await tap(page, 'joystick');
      const audio = () => page.evaluate(() => window.Module.SDL2?.audioContext?.state);
      await page.waitForFunction(() => window.Module.SDL2?.audioContext?.state === 'running',
                                 { timeout: 5000 }).catch(() => {
        throw new Error('the sound never started after a touch');
      });
      await sleep(500);
      from = await traceLength(page);
      await setBackground(page, true);
      await waitForEvent(page, { event: 'time_scale', value: 0 }, { from, what: '(paused)' });
      if ((await audio()) !== 'suspended') throw new Error('the sound plays on in the background');
      await sleep(500);
      await setBackground(page, false);
      await sleep(1500);
      if ((await audio()) !== 'running') throw new Error('the sound did not come back with the page');
      // Back in front the game stays paused until the player resumes it from the panel.
      const resumedByItself = await page.evaluate((f) => window.meanderTrace.slice(f).some(
          (e) => e.event === 'time_scale' && e.value !== 0), from);
      if (resumedByItself) throw new Error('the game went on by itself');
      from = await traceLength(page);
      await tapButton(page, 'btnResume');
      await waitForEvent(page, { event: 'time_scale', value: 2 }, { from, what: '(resumed)' });
      assertNoErrors(errors);
    }));

  test('browser: the keyboard and a mouse work as on the desktop (Escape pauses, a click resumes)',
       () => withPhone(async ({ page, errors }) => {
         await page.goto(url('?trace=1&level=1&stage=2'));
         await requireGame(page);
         await waitForEvent(page, { event: 'play_state', state: 'STARTED_GAME' },
                            { timeout: 40000 });
         let from = await traceLength(page);
         await page.keyboard.press('Escape');
         await waitForEvent(page, { event: 'time_scale', value: 0 }, { from, what: '(Escape)' });
         from = await traceLength(page);
         const p = await pagePoint(page, kAt.btnResume);
         await page.mouse.click(p.x, p.y);
         await waitForEvent(page, { event: 'time_scale', value: 2 }, { from, what: '(click)' });
         assertNoErrors(errors);
       }));

  test('browser: after one visit the site loads and renders with the server stopped', async () => {
    // A server of its own, so stopping it leaves the other tests theirs.
    const server = await startServer(site);
    let stopped = false;
    const phone = await openPhone(shared.browser);
    try {
      const { page, errors } = phone;
      await page.goto(server.url + '?trace=1');
      await firstFrame(page);
      const version = /const VERSION = "([^"]*)"/.exec(fs.readFileSync(path.join(site, 'sw.js'),
                                                                        'utf8'))?.[1];
      await page.waitForFunction(async (v) => {
        if (!navigator.serviceWorker.controller) return false;
        const names = await caches.keys();
        return names.includes('meander-' + v);
      }, { timeout: 60000, polling: 250 }, version).catch(() => {
        throw new Error(`no service worker in control with cache meander-${version}`);
      });
      await server.close();
      stopped = true;
      await page.reload();
      await firstFrame(page);
      await waitForEvent(page, { event: 'scene', name: 'Top' }, { timeout: 20000 });
      await sleep(1500);
      assertTitleShown(await screenFigures(page, kTitleSky));
      assertNoErrors(errors);
    } finally {
      await phone.context.close();
      if (!stopped) await server.close();
    }
  });

  test('browser: a rebuilt site replaces the offline copy', async () => {
    noGameHere();
    // A copy of the site to rebuild, from the site's own game files and icons.
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'meander-rebuild-'));
    const inputs = path.join(work, 'in');
    fs.mkdirSync(path.join(inputs, 'icons'), { recursive: true });
    for (const f of fs.readdirSync(site)) {
      if (/^meander\.(js|wasm|data)$/.test(f)) fs.copyFileSync(path.join(site, f), path.join(inputs, f));
      if (f.endsWith('.png')) fs.copyFileSync(path.join(site, f), path.join(inputs, 'icons', f));
    }
    const copy = path.join(work, 'site');
    const build = () => assemble({
      site: copy, js: path.join(inputs, 'meander.js'), wasm: path.join(inputs, 'meander.wasm'),
      data: fs.existsSync(path.join(inputs, 'meander.data')) ? path.join(inputs, 'meander.data') : null,
      icons: path.join(inputs, 'icons'),
    }, () => {}).version;
    const server = await startServer((build(), copy));
    const phone = await openPhone(shared.browser);
    const cachesNow = () => phone.page.evaluate(async () => (await caches.keys()).sort());
    const waitForCaches = async (want) => {
      const deadline = Date.now() + 60000;
      let got;
      while (JSON.stringify(got = await cachesNow()) !== JSON.stringify(want)) {
        if (Date.now() > deadline) throw new Error(`caches ${got}, want ${want}`);
        await sleep(250);
      }
    };
    try {
      const { page, errors } = phone;
      const first = /const VERSION = "([^"]*)"/.exec(fs.readFileSync(path.join(copy, 'sw.js'), 'utf8'))[1];
      await page.goto(server.url);
      await firstFrame(page);
      await waitForCaches(['meander-' + first]);
      fs.appendFileSync(path.join(inputs, 'meander.js'), '\n// rebuilt\n');
      const second = build();
      if (second === first) throw new Error('a changed meander.js kept the version ' + first);
      // The visit after the rebuild finds the new service worker; it takes over at once and
      // drops the old copy, so the next visit runs the new build.
      await page.reload();
      await firstFrame(page);
      await waitForCaches(['meander-' + second]);
      await page.reload();
      await firstFrame(page);
      const tail = await page.evaluate(async () => (await (await fetch('meander.js')).text()).slice(-12));
      if (!tail.includes('rebuilt')) throw new Error('the page still gets the old meander.js');
      assertNoErrors(errors);
    } finally {
      await phone.context.close();
      await server.close();
      fs.rmSync(work, { recursive: true, force: true });
    }
  });

  registerGlContext(test, { withPhone, url, requireGame, waitForEvent, traceLength, tap, tapButton,
                            sleep, screenFigures, assertTitleShown, assertNoErrors, kTitleSky });
  registerLayout(test, { shared, openPhone, requireGame, waitForEvent, traceLength, sleep,
                         assertNoErrors });
}

// -- measurements -------------------------------------------------------------------------------

function percentile(sorted, p) {
  if (!sorted.length) return NaN;
  return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
}

async function measure(shared) {
  const phone = await openPhone(shared.browser);
  try {
    const { page } = phone;
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    let transferred = 0;
    cdp.on('Network.loadingFinished', (e) => { transferred += e.encodedDataLength; });
    await page.goto(shared.server.url);
    await firstFrame(page);
    const first = await page.evaluate(() => window.meanderFirstFrame);
    console.log(`first frame: ${first.toFixed(0)} ms from navigation`);
    console.log(`first start download (to the first frame): ${(transferred / 1024).toFixed(1)} KiB`);
  } finally {
    await phone.context.close();
  }

  // The title's first interactive frame: START tapped again and again from the first frame on,
  // until the game answers one with its click.
  const title = await openPhone(shared.browser);
  try {
    const { page } = title;
    await page.goto(shared.server.url + '?trace=1');
    await firstFrame(page);
    let answered = NaN;
    for (let i = 0; i < 200 && Number.isNaN(answered); ++i) {
      await tap(page, 'btnStart');
      answered = await page.evaluate(() => {
        const click = (window.meanderTrace || []).find(
            (e) => e.event === 'sound' && e.clip === 'se_click');
        return click ? performance.now() : NaN;
      });
      await sleep(50);
    }
    console.log(`the title's first tap taken: ${answered.toFixed(0)} ms from navigation`);
  } finally {
    await title.context.close();
  }

  const run = await openPhone(shared.browser);
  try {
    const { page } = run;
    await page.evaluateOnNewDocument(() => {
      window.meanderFrameDeltas = [];
      let last = 0;
      const tick = (t) => {
        if (typeof window.meanderFirstFrame === 'number') {
          if (last) window.meanderFrameDeltas.push(t - last);
          last = t;
        }
        requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    });
    await page.goto(shared.server.url + '?autopilot=1&level=1&stage=1&stats=1');
    await requireGame(page);
    await waitForEvent(page, { event: 'finish' }, { timeout: 240000 });
    const r = await page.evaluate(() => ({
      deltas: window.meanderFrameDeltas,
      heap: window.Module && window.Module.HEAP8 ? window.Module.HEAP8.length : NaN,
      stats: window.meanderOutput.stdout.concat(window.meanderOutput.stderr)
          .filter((l) => /frame|memory|first/i.test(l)).slice(-8),
    }));
    const sorted = [...r.deltas].sort((a, b) => a - b);
    // The intervals come in whole refreshes, so the median hides how many frames were late:
    // the mean and the share of intervals over one and a half refreshes show it.
    const period = percentile(sorted, 0.05);
    const mean = sorted.reduce((a, b) => a + b, 0) / Math.max(1, sorted.length);
    const late = sorted.filter((d) => d > 1.5 * period).length / Math.max(1, sorted.length);
    console.log(`autopilot level 1 stage 1: ${sorted.length} frames, median ` +
        `${percentile(sorted, 0.5).toFixed(1)} ms, p99 ${percentile(sorted, 0.99).toFixed(1)} ms, ` +
        `mean ${mean.toFixed(1)} ms, ${(late * 100).toFixed(0)}% of frames missed a refresh`);
    console.log(`wasm heap at the end: ${(r.heap / 1048576).toFixed(1)} MiB`);
    for (const line of r.stats) console.log('game: ' + line);
  } finally {
    await run.context.close();
  }
}

// -- main ---------------------------------------------------------------------------------------

const argv = process.argv.slice(2);
const measureMode = argv.includes('--measure');
const onlyAt = argv.indexOf('--only');
const only = onlyAt >= 0 ? argv[onlyAt + 1] : null;
const site = argv.find((a, i) => !a.startsWith('--') && argv[i - 1] !== '--only');
if (!site || !fs.existsSync(path.join(site, 'index.html'))) {
  console.error('usage: node web/test/run.mjs SITE_DIR [--measure] [--only WORD]' +
      (site ? `\n${site} has no index.html: build the site first (scripts/web)` : ''));
  process.exit(2);
}

const shared = { browser: null, server: null };
let failed = 0;
try {
  shared.server = await startServer(site);
  const launched = await launchBrowser();
  shared.browser = launched.browser;
  try {
    if (measureMode) {
      await measure(shared);
    } else {
      registerUnit(test);
      registerBrowser(path.resolve(site), shared);
      failed = await runAll(only);
      console.log(failed ? `${failed} failed` : 'all passed');
    }
  } finally {
    await launched.close();
  }
} catch (e) {
  console.error(String(e && e.stack || e));
  failed = failed || 1;
} finally {
  if (shared.server) await shared.server.close();
}
process.exit(failed ? 1 : 0);
