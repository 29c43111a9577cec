// What a phone player expects of a game in the browser: a switch into full screen, the screen
// kept on while a stage is played, a buzz on a wreck, and an app's icons. The browser's APIs
// for the screen lock and the buzz are instrumented (the page gets stand-ins that count what
// the game asks of them); full screen is the browser's own, asked by a player's tap.
import fs from 'node:fs';
import path from 'node:path';

import {
  assertNoErrors, decodePng, kAllEngines, pagePoint, requireGame, setBackground, siteDir,
  sleep, tap, tapButton, test, traceFrom, traceLength, url, waitForEvent, withPhone,
} from './harness.mjs';

// Stand-ins for the screen wake lock, the vibration and the storage's keeping, counting every
// call in window.__phoneCalls: `wake` (requests and releases in order, `held` now), `vibrate`
// (the patterns), `persist` and `persisted` (how often).
export function instrumentPhoneApis() {
  const calls = { wake: [], vibrate: [], persist: 0, persisted: 0, held: 0 };
  Object.defineProperty(window, '__phoneCalls', { value: calls });
  class Sentinel extends EventTarget {
    constructor() {
      super();
      this.type = 'screen';
      this.released = false;
    }
    async release() {
      if (this.released) return;
      this.released = true;
      calls.held -= 1;
      calls.wake.push('release');
      this.dispatchEvent(new Event('release'));
    }
  }
  Object.defineProperty(navigator, 'wakeLock', {
    configurable: true,
    value: {
      async request(type) {
        calls.wake.push('request ' + type);
        calls.held += 1;
        return new Sentinel();
      },
    },
  });
  Object.defineProperty(navigator, 'vibrate', {
    configurable: true,
    value(pattern) {
      calls.vibrate.push(pattern);
      return true;
    },
  });
  const storage = navigator.storage || {};
  if (!navigator.storage) Object.defineProperty(navigator, 'storage', { value: storage });
  Object.defineProperty(storage, 'persisted', {
    configurable: true,
    value: async () => {
      calls.persisted += 1;
      return false;
    },
  });
  Object.defineProperty(storage, 'persist', {
    configurable: true,
    value: async () => {
      calls.persist += 1;
      return true;
    },
  });
}

export const phoneCalls = (phone) => phone.read(() => window.__phoneCalls);

async function heldNow(phone, want, what) {
  await phone.waitFor((w) => window.__phoneCalls.held === w, [want], {
    timeout: 5000, what: `the screen lock ${want ? 'held' : 'let go'} ${what}`,
  });
}

const fullscreenNow = (phone) =>
  phone.read(() => !!(document.fullscreenElement || document.webkitFullscreenElement));

// Level 1 stage 7's meander car stops dead ahead early on: a player who does not steer runs
// into it, on every engine, some ten seconds into the stage.
const kWreckStage = '?trace=1&seed=1&level=1&stage=7';

async function waitForWreck(phone, from) {
  const at = await waitForEvent(phone, { event: 'finish' }, { from, timeout: 90000 });
  const [finish] = await traceFrom(phone, at);
  if (finish.won) throw new Error('the stage was cleared without steering round its meander car');
}

export function register() {
  // Over a whole stage, to its wreck: the screen lock, and the buzz of the wreck (a new player's
  // effects are on).
  test('browser: the screen stays on while a stage is played, not paused, hidden or over; a ' +
       'wreck buzzes', () =>
    withPhone(async (phone) => {
      await phone.init(instrumentPhoneApis);
      await phone.goto(url(kWreckStage));
      await requireGame(phone);
      await waitForEvent(phone, { event: 'play_state', state: 'STARTED_GAME' },
                         { timeout: 40000 });
      await heldNow(phone, 1, 'while the stage is played');
      let from = await traceLength(phone);
      await tapButton(phone, 'btnPause');
      await waitForEvent(phone, { event: 'time_scale', value: 0 }, { from, what: '(paused)' });
      await heldNow(phone, 0, 'on the pause panel');
      await sleep(1200);
      from = await traceLength(phone);
      await tapButton(phone, 'btnResume');
      await waitForEvent(phone, { event: 'time_scale', value: 2 }, { from, what: '(resumed)' });
      await heldNow(phone, 1, 'once the stage goes on');
      await setBackground(phone, true);
      await heldNow(phone, 0, 'in the background');
      await setBackground(phone, false);
      await sleep(1500);  // back in front, paused
      await heldNow(phone, 0, 'back in front, paused');
      from = await traceLength(phone);
      await tapButton(phone, 'btnResume');
      await waitForEvent(phone, { event: 'time_scale', value: 2 }, { from, what: '(resumed)' });
      await heldNow(phone, 1, 'once the stage goes on again');
      await waitForWreck(phone, from);
      await heldNow(phone, 0, 'once the stage is over');
      const calls = await phoneCalls(phone);
      if (calls.wake.some((c) => c !== 'request screen' && c !== 'release')) {
        throw new Error('asked for another lock than the screen\'s: ' + calls.wake.join(', '));
      }
      if (JSON.stringify(calls.vibrate) !== '[200]') {
        throw new Error('the wreck buzzed ' + JSON.stringify(calls.vibrate) + ', want [200]');
      }
      await assertNoErrors(phone);
    }), { engines: kAllEngines });

  test('browser: a wreck does not buzz with the effects off in the settings', () =>
    withPhone(async (phone) => {
      await phone.init(instrumentPhoneApis);
      // As a player turns them off: the title's settings panel, its effects switch.
      await phone.goto(url('?trace=1'));
      await requireGame(phone);
      await waitForEvent(phone, { event: 'scene', name: 'Top' });
      await sleep(1000);
      await tapButton(phone, 'btnSettings');
      await sleep(800);
      let from = await traceLength(phone);
      await tap(phone, 'toggleEffect');
      await waitForEvent(phone, { event: 'store', key: 'Effect', value: 0 },
                         { from, what: '(effects switched off)' });
      await tap(phone, 'btnCloseSettings');
      await sleep(500);
      await phone.goto(url(kWreckStage));
      await requireGame(phone);
      from = await waitForEvent(phone, { event: 'play_state', state: 'STARTED_GAME' },
                                { timeout: 40000 });
      await waitForWreck(phone, from);
      await sleep(500);
      const { vibrate } = await phoneCalls(phone);
      if (vibrate.length) throw new Error('buzzed with the effects off: ' + JSON.stringify(vibrate));
      await assertNoErrors(phone);
    }), { engines: kAllEngines });

  test('browser: a tap on the switch goes into full screen and out, on the title and in the pause',
       () => withPhone(async (phone) => {
         await phone.goto(url('?trace=1'));
         await requireGame(phone);
         await waitForEvent(phone, { event: 'scene', name: 'Top' });
         await sleep(1000);
         if (await fullscreenNow(phone)) throw new Error('in full screen before any tap');
         await tapButton(phone, 'btnFullscreen');
         await phone.waitFor(() => !!(document.fullscreenElement ||
                                       document.webkitFullscreenElement), [], {
           timeout: 5000, what: 'full screen after the tap on the title',
         });
         await sleep(1000);
         await tapButton(phone, 'btnFullscreen');
         await phone.waitFor(() => !(document.fullscreenElement ||
                                      document.webkitFullscreenElement), [], {
           timeout: 5000, what: 'out of full screen after the second tap',
         });

         await phone.goto(url('?trace=1&level=1&stage=2'));
         await requireGame(phone);
         const from = await waitForEvent(phone, { event: 'play_state', state: 'STARTED_GAME' },
                                         { timeout: 40000 });
         await tapButton(phone, 'btnPause');
         await waitForEvent(phone, { event: 'time_scale', value: 0 }, { from, what: '(paused)' });
         await sleep(1200);  // the panel slides in
         await tapButton(phone, 'btnFullscreen');
         await phone.waitFor(() => !!(document.fullscreenElement ||
                                       document.webkitFullscreenElement), [], {
           timeout: 5000, what: 'full screen after the tap in the pause panel',
         });
         await assertNoErrors(phone);
       }), { engines: kAllEngines });

  test('browser: no full-screen switch where there is no full screen to go into', async () => {
    const cases = {
      // An iPhone's Safari: the Fullscreen API is for videos only.
      'no Fullscreen API': () => {
        for (const name of ['fullscreenEnabled', 'webkitFullscreenEnabled']) {
          Object.defineProperty(Document.prototype, name, { configurable: true, get: () => false });
        }
      },
      // Started from the home screen: the app has the screen already.
      'an installed app': () => {
        const matchMedia = window.matchMedia.bind(window);
        window.matchMedia = (query) => (/display-mode:\s*standalone/.test(query)
          ? { matches: true, media: query, addEventListener() {}, removeEventListener() {} }
          : matchMedia(query));
      },
    };
    // Where a player taps for the switch: where the title has it when the browser has a full
    // screen to offer, the same place on the same phone.
    let at = null;
    for (const [what, setUp] of Object.entries(cases)) {
      await withPhone(async (phone) => {
        if (!at) {
          await phone.goto(url('?trace=1'));
          await requireGame(phone);
          at = await pagePoint(phone, 'btnFullscreen', { timeout: 20000 });
        }
        await phone.init(setUp);
        await phone.goto(url('?trace=1'));
        await requireGame(phone);
        await waitForEvent(phone, { event: 'scene', name: 'Top' });
        await sleep(1000);
        const listed = await phone.read(() => window.Module.meanderScreen().elements
            .some((e) => e.name === 'btnFullscreen'));
        const from = await traceLength(phone);
        await phone.tap(at.x, at.y);
        await sleep(1500);
        const clicked = (await traceFrom(phone, from)).some(
            (e) => e.event === 'sound' && e.clip === 'se_click');
        const why = [];
        if (listed) why.push('is on the title');
        if (clicked || await fullscreenNow(phone)) why.push('answered the tap');
        if (why.length) throw new Error(`${what}: a full-screen switch ${why.join(' and ')}`);
        await assertNoErrors(phone);
      });
    }
  }, { engines: kAllEngines });

  test('browser: the manifest has an id and a maskable icon, and the home-screen icons are opaque',
       () => withPhone(async (phone) => {
         await phone.goto(url());
         const got = await phone.cdp.send('Page.getAppManifest');
         if (got.errors.length) throw new Error('manifest errors: ' + JSON.stringify(got.errors));
         const manifest = JSON.parse(got.data);
         const base = new URL(got.url);
         if (typeof manifest.id !== 'string') throw new Error('the manifest has no id');
         const id = new URL(manifest.id, new URL(manifest.start_url, base)).href;
         if (id !== new URL('.', base).href) throw new Error('the manifest\'s id is ' + id);
         const maskable = manifest.icons.filter(
             (i) => (i.purpose || '').split(' ').includes('maskable'));
         if (!maskable.length) throw new Error('no maskable icon');
         const apple = await phone.read(
             () => document.querySelector('link[rel="apple-touch-icon"]').getAttribute('href'));
         const opaque = [...maskable.map((i) => [i.src, i.sizes]), [apple, '180x180']];
         for (const [src, sizes] of opaque) {
           const file = path.join(siteDir(), new URL(src, base).pathname.slice(1));
           const { width, height, rgba } = decodePng(fs.readFileSync(file));
           if (`${width}x${height}` !== sizes) throw new Error(`${src} is ${width}x${height}`);
           let clear = 0;
           for (let i = 3; i < rgba.length; i += 4) clear += rgba[i] < 255 ? 1 : 0;
           if (clear) throw new Error(`${src} has ${clear} pixels that are not opaque`);
         }
       }));
}
