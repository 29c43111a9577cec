// The page around the game: its shape on the screen, the browser gestures it keeps to itself,
// and a start where the browser refuses the saved-progress store.
import {
  assertNoErrors, firstFrame, kAllEngines, sleep, test, url, withPhone,
} from './harness.mjs';

export function register() {
  test('browser: a landscape screen keeps the portrait shape centred, with a hint', () =>
    withPhone(async (phone) => {
      await phone.goto(url());
      const shape = () => phone.read(() => {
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
        await phone.setViewport(viewport);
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
    withPhone(async (phone) => {
      await phone.goto(url());
      const r = await phone.read(() => {
        const canvas = document.getElementById('canvas');
        const cancelled = (type) => !canvas.dispatchEvent(new Event(type, { bubbles: true,
                                                                            cancelable: true }));
        const style = getComputedStyle(document.body);
        return {
          contextmenu: cancelled('contextmenu'), gesturestart: cancelled('gesturestart'),
          selectstart: cancelled('selectstart'), touchAction: getComputedStyle(canvas).touchAction,
          overscroll: style.overscrollBehaviorY,
          userSelect: style.userSelect || style.webkitUserSelect,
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
    }), { engines: kAllEngines });

  test('browser: without IndexedDB the game starts on an in-memory folder after one warning',
       async () => {
         const refusals = {
           // Firefox's private windows and a full quota: the open request fails.
           'open fails': () => {
             indexedDB.open = function () {
               const request = { error: new DOMException('The user denied permission',
                                                         'InvalidStateError') };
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
           await withPhone(async (phone) => {
             await phone.init(refuse);
             await phone.goto(url());
             await firstFrame(phone);
             const warnings = await phone.warnings();
             const ours = warnings.filter((w) => w.includes('saved progress unavailable'));
             if (ours.length !== 1) {
               throw new Error(`${name}: ${ours.length} warnings about saved progress: ` +
                               JSON.stringify(warnings));
             }
             const writable = await phone.read(() => {
               const fs = window.Module.FS || window.FS;
               fs.writeFile('/data/probe.txt', 'x');
               return fs.readFile('/data/probe.txt', { encoding: 'utf8' }) === 'x';
             });
             if (!writable) throw new Error(name + ': /data cannot be written');
             await assertNoErrors(phone);
           });
         }
       }, { engines: kAllEngines });
}
