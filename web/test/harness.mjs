// The browser tests' harness: one test body runs on several browser engines through a page
// driver that hides which one it is (a phone-shaped page, taps by touch or by pointer, state read
// without a user gesture, screenshots, trace events), and the helpers the test modules share.
//
//   import { test, withPhone, url, firstFrame, ... } from './harness.mjs';
//   test('browser: ...', () => withPhone(async (phone) => { ... }), { engines: kAllEngines });
//
// A test names the engines it runs on (Chromium alone unless it says otherwise); run.mjs runs
// each engine's tests with one browser of that engine, which `withPhone` and `openPhone` use.
//
// Reading the page never carries a user activation: puppeteer's evaluate does (on CDP and on
// WebDriver BiDi alike), and a test that read the page that way would grant the page what only a
// player's tap may (starting the sound, going full screen). `phone.read` evaluates over CDP with
// `userGesture: false`, over BiDi with `userActivation: false`, and through WebDriver's Execute
// Script, which grants none. Only `tap`, `click`, `press` and the touch drags are a player's.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { launchEngine } from './engines.mjs';
import { startServer } from './server.mjs';

export { kAllEngines, kEngineNames } from './engines.mjs';

// -- the game's screen ------------------------------------------------------------------------

// The places a player touches that are no control of the game's, in pixels of its 450 x 975
// reference screen (from the top-left corner): the game fits that screen into the safe area as
// it does its 3D view and its joystick, centred across and up from the safe area's bottom edge.
// Every control a test taps is tapped where the game says it draws it (Module.meanderScreen()).
const kReference = { width: 450, height: 975 };
const kAt = {
  // The road under the car, where the steering finger lands (the pad follows a finger that lands
  // on no control).
  joystick: [225, 800],
};
// The title art's sky, the colour most of the title page shows.
export const kTitleSky = [0x5e, 0xc8, 0xf2];

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// -- tests and the engine they run on ---------------------------------------------------------

const tests = [];

/// Registers a test; `engines` lists the engines it runs on (default: Chromium).
export function test(name, fn, { engines = ['chromium'] } = {}) {
  tests.push({ name, fn, engines });
}

// What the test running now runs against: its engine's browser and the site's server.
const current = { engine: null, server: null, site: null };

export function setCurrent(values) {
  Object.assign(current, values);
}

/// The engine the test running now drives ("chromium", "firefox", "webkit").
export function engineName() {
  return current.engine.name;
}

/// An address on the shared server of the site under test.
export function url(query = '') {
  return current.server.url + query;
}

/// The site's folder.
export function siteDir() {
  return current.site;
}

/// The site served by a server of the test's own (stopping it leaves the other tests theirs);
/// its pages get the harness's init scripts as the shared server's do. `intercept(req, res,
/// root)` may answer a request first (a fault), returning true when it did.
export function startSiteServer(dir, intercept = null) {
  return startServer(dir, {
    intercept: (req, res, root) => (intercept && intercept(req, res, root)) ||
                                   injectInitScripts(req, res, root),
  });
}

// -- phones -----------------------------------------------------------------------------------

/// A phone-sized page in a storage context of its own (no saved progress, no service worker from
/// another test) on the engine of the test running now, recording what reaches the console as an
/// error. `{ viewport }` picks another size than the phone's.
export async function openPhone(options = {}) {
  return current.engine.openPhone(options);
}

/// Runs `fn(phone)` on a new phone and closes it after, whatever happens.
export async function withPhone(fn, options) {
  const phone = await openPhone(options);
  try {
    return await fn(phone);
  } finally {
    await phone.close();
  }
}

// Pages of WebKit (whose WebDriver has no way to run a script before the page's own) get their
// init scripts from the server, inlined at the top of index.html when the address names the
// phone. A page a service worker answers from its copy gets none.
const initScripts = new Map();  // phone id -> [script source]
let nextPhoneId = 1;

export function registerInitScripts(scripts) {
  const id = String(nextPhoneId++);
  initScripts.set(id, scripts);
  return id;
}

export function forgetInitScripts(id) {
  initScripts.delete(id);
}

export function injectInitScripts(req, res, root) {
  const u = new URL(req.url, 'http://localhost');
  const id = u.searchParams.get('harness');
  if (!id || !(u.pathname === '/' || u.pathname === '/index.html')) return false;
  const scripts = initScripts.get(id);
  if (!scripts) return false;
  const html = fs.readFileSync(path.join(root, 'index.html'), 'utf8');
  const inline = scripts
      .map((s) => '<script>' + s.replace(/<\/script/gi, '<\\/script') + '</script>').join('\n');
  const body = html.replace('<meta charset="utf-8">', '<meta charset="utf-8">\n' + inline);
  res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8', 'Cache-Control': 'no-store' });
  res.end(body);
  return true;
}

// -- the game through the page ----------------------------------------------------------------

// The tests that play need the real game: a stand-in or a missing meander.js fails here.
export function noGameHere() {
  const missing = ['meander.js', 'meander.wasm'].filter(
      (f) => !fs.existsSync(path.join(current.site, f)));
  if (missing.length) throw new Error('the game is not in this site: no ' + missing.join(', '));
}

export async function firstFrame(phone, timeout = 90000) {
  noGameHere();
  await phone.waitFor(() => typeof window.meanderFirstFrame === 'number', [], {
    timeout, what: `a first frame within ${timeout / 1000} s (Module.meanderFirstFrame never came)`,
  });
}

/// The trace event matching every field of `want` (`textIncludes` matches part of a log text),
/// at or after index `from`; its index is returned.
export async function waitForEvent(phone, want, { from = 0, timeout = 30000, what } = {}) {
  const found = await phone.waitFor((w, start) => {
    const events = window.meanderTrace || [];
    for (let i = start; i < events.length; ++i) {
      const e = events[i];
      const hit = Object.entries(w).every(([k, v]) =>
        k === 'textIncludes' ? String(e.text || '').includes(v) : e[k] === v);
      if (hit) return i + 1;
    }
    return 0;
  }, [want, from], { timeout, what: `trace event ${what || JSON.stringify(want)} within ` +
                                    `${timeout / 1000} s` });
  return found - 1;
}

export async function traceLength(phone) {
  return phone.read(() => (window.meanderTrace || []).length);
}

/// The trace events from index `from` on.
export async function traceFrom(phone, from = 0) {
  return phone.read((f) => (window.meanderTrace || []).slice(f), from);
}

export async function requireGame(phone) {
  await firstFrame(phone);
  await waitForEvent(phone, { event: 'scene' }, { timeout: 20000 }).catch(() => {
    throw new Error('the game is not in this site: its trace never named a scene');
  });
}

/// Where a player touches the named control of the game's screen: the middle of the rectangle
/// the game draws it in now (Module.meanderScreen()), as a point of the page in CSS px. Waits
/// up to `timeout` ms for the control to be on the screen and taking taps. A name of kAt (no
/// control: the joystick's road) is its place on the reference screen as the game fits it.
export async function pagePoint(phone, name, { timeout = 5000 } = {}) {
  const p = await phone.waitFor((n, at, ref) => {
    const s = window.Module && typeof window.Module.meanderScreen === 'function' &&
              window.Module.meanderScreen();
    if (!s) return null;
    const b = document.getElementById('canvas').getBoundingClientRect();
    const k = b.width / s.width;  // CSS px per canvas pixel
    if (at) {
      const fit = Math.min(s.safe.width / ref.width, s.safe.height / ref.height);
      return { x: b.left + (s.safe.x + s.safe.width / 2 + (at[0] - ref.width / 2) * fit) * k,
               y: b.top + (s.safe.y + s.safe.height - (ref.height - at[1]) * fit) * k };
    }
    const hits = s.elements.filter((e) => e.kind === 'control' && e.name === n);
    if (hits.length > 1) return { twice: hits.length };
    if (!hits.length) return null;
    const e = hits[0];
    return { x: b.left + (e.x + e.width / 2) * k, y: b.top + (e.y + e.height / 2) * k };
  }, [name, kAt[name] || null, kReference], {
    timeout, what: `${name} on the game's screen, taking taps`,
  });
  if (p.twice) throw new Error(`${p.twice} controls named ${name} on the game's screen`);
  return p;
}

/// A tap on the named control where the game draws it (or on a place of kAt), as a finger gives
/// it where the engine's driver has touch, else by the pointer.
export async function tap(phone, name, options) {
  const p = await pagePoint(phone, name, options);
  await phone.tap(p.x, p.y);
}

/// A tap on a button, known by the click sound that the game plays for it.
export async function tapButton(phone, name, options) {
  const from = await traceLength(phone);
  await tap(phone, name, options);
  await waitForEvent(phone, { event: 'sound', clip: 'se_click' },
                     { from, timeout: 5000, what: `(click of ${name})` });
}

export async function assertNoErrors(phone) {
  const errors = await phone.errors();
  if (errors.length) throw new Error('console errors:\n  ' + errors.join('\n  '));
}

/// The saved-progress file as IndexedDB holds it (what survives a reload), or ''.
export async function storedSettings(phone) {
  return phone.read(() => new Promise((resolve) => {
    const open = indexedDB.open('/data');
    open.onerror = () => resolve('');
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) return resolve('');
      const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get('/data/settings.json');
      get.onerror = () => resolve('');
      get.onsuccess = () => {
        const c = get.result && get.result.contents;
        db.close();
        resolve(c ? new TextDecoder().decode(c) : '');
      };
    };
  }));
}

/// Going to the background as a phone does: the tab hidden and its window unfocused, as the
/// events SDL's emscripten backend listens to (visibilitychange, blur) tell it. Read without a
/// gesture, so the page's return is not helped by one.
export async function setBackground(phone, hidden) {
  await phone.read((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true,
                                                         get: () => (h ? 'hidden' : 'visible') });
    if (h) window.dispatchEvent(new FocusEvent('blur'));
    document.dispatchEvent(new Event('visibilitychange'));
    if (!h) window.dispatchEvent(new FocusEvent('focus'));
  }, hidden);
}

/// The state of the audio context the game plays through ("suspended", "running", ...), or null
/// before it has one.
export async function audioState(phone) {
  return phone.read(() => window.Module?.SDL2?.audioContext?.state ?? null);
}

// -- pictures ---------------------------------------------------------------------------------

/// The pixels of a PNG (8 bits per channel, grey, RGB, or either with alpha, not interlaced) as
/// { width, height, rgba } with four bytes a pixel. Every engine's screenshot is such a PNG.
export function decodePng(png) {
  if (png.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let at = 8;
  let width = 0;
  let height = 0;
  let type = 0;
  const data = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const kind = png.toString('latin1', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      type = body[9];
      if (body[8] !== 8 || body[12] !== 0 || ![0, 2, 4, 6].includes(type)) {
        throw new Error(`a PNG this decoder does not read (depth ${body[8]}, type ${type})`);
      }
    } else if (kind === 'IDAT') {
      data.push(body);
    } else if (kind === 'IEND') {
      break;
    }
    at += 12 + length;
  }
  const channels = { 0: 1, 2: 3, 4: 2, 6: 4 }[type];
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rgba = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0;
      const b = previous[i];
      const c = i >= channels ? previous[i - channels] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = b;
      else if (filter === 3) add = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + add) & 0xff;
    }
    for (let x = 0; x < width; ++x) {
      const s = x * channels;
      const d = (y * width + x) * 4;
      if (channels <= 2) {
        rgba[d] = rgba[d + 1] = rgba[d + 2] = line[s];
        rgba[d + 3] = channels === 2 ? line[s + 1] : 255;
      } else {
        rgba[d] = line[s];
        rgba[d + 1] = line[s + 1];
        rgba[d + 2] = line[s + 2];
        rgba[d + 3] = channels === 4 ? line[s + 3] : 255;
      }
    }
    previous = line;
  }
  return { width, height, rgba };
}

/// Pixel figures of what the page shows: its size in device pixels, how many colours, the share
/// of the most common one, and the share near `target` (an [r, g, b] colour).
export async function screenFigures(phone, target) {
  const { width, height, rgba } = decodePng(await phone.screenshot());
  const counts = new Map();
  let near = 0;
  for (let i = 0; i < rgba.length; i += 4) {
    const key = (rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2];
    counts.set(key, (counts.get(key) || 0) + 1);
    if (Math.abs(rgba[i] - target[0]) <= 12 && Math.abs(rgba[i + 1] - target[1]) <= 12 &&
        Math.abs(rgba[i + 2] - target[2]) <= 12) {
      near += 1;
    }
  }
  const total = rgba.length / 4;
  let most = 0;
  for (const n of counts.values()) most = Math.max(most, n);
  return { width, height, distinct: counts.size, mostCommon: most / total, sky: near / total };
}

export function assertTitleShown(phone, f) {
  const why = [];
  const { width, height, deviceScaleFactor } = phone.viewport();
  const want = [Math.round(width * deviceScaleFactor), Math.round(height * deviceScaleFactor)];
  if (Math.abs(f.width - want[0]) > 1 || Math.abs(f.height - want[1]) > 1) {
    why.push(`size ${f.width}x${f.height}, want ${want.join('x')}`);
  }
  if (f.mostCommon > 0.9) why.push(`one colour covers ${(f.mostCommon * 100).toFixed(0)} %`);
  if (f.distinct < 64) why.push(`only ${f.distinct} colours`);
  if (f.sky < 0.05) why.push(`the title's sky covers ${(f.sky * 100).toFixed(1)} %`);
  if (why.length) throw new Error('the title page is not drawn: ' + why.join(', '));
}

// -- running ------------------------------------------------------------------------------------

/// Runs the registered tests whose name contains `only` (all when null) on the engines in
/// `engineNames` (each test on those of its own engines that are among them), one engine's
/// browser at a time. One line per test; returns the number that failed.
export async function runTests({ site, server, engineNames, only }) {
  let failed = 0;
  const line = (ok, label, start) =>
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${label} (${((Date.now() - start) / 1000).toFixed(1)} s)`);
  const run = async (label, fn) => {
    const start = Date.now();
    try {
      await fn();
      line(true, label, start);
    } catch (e) {
      failed += 1;
      line(false, label, start);
      console.log('     ' + String(e && e.stack || e).split('\n').slice(0, 6).join('\n     '));
    }
  };
  const chosen = tests.filter((t) => !only || t.name.includes(only));
  for (const t of chosen.filter((t) => t.engines.length === 0)) await run(t.name, t.fn);
  for (const name of engineNames) {
    const own = chosen.filter((t) => t.engines.includes(name));
    if (!own.length) continue;
    let engine;
    try {
      engine = await launchEngine(name, { register: registerInitScripts,
                                         forget: forgetInitScripts });
    } catch (e) {
      failed += own.length;
      console.log(`FAIL [${name}] could not start the browser: ${e.message}`);
      continue;
    }
    try {
      setCurrent({ engine, server, site });
      for (const t of own) await run(`[${name}] ${t.name}`, t.fn);
    } finally {
      await engine.close();
    }
  }
  return failed;
}
