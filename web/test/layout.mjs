// The game fills every portrait screen of a phone or a tablet, in the browser: on a 360 x 640
// tab, a notched 390 x 844 phone (the safe-area insets Chromium is told of: 47 px at the top, 34
// at the bottom), a 412 x 915 phone and a 768 x 1024 tablet, a player taps through the title, the
// level and stage pages into level 1 stage 1 and closes its tutorial; on the two shortest safe
// areas (the tab and the notched phone), where the end panels fit most tightly, the car then runs
// to the goal and the player taps the cleared button up to the result panel and its ad (the C++
// tests check the end panels on every shape). On every screen on the way:
//   - the canvas is the whole viewport, and a screenshot shows the game's picture to every edge
//     and under the notch (no row or column of the page's dark along the border);
//   - the game was told the insets (its safe area, from Module.meanderScreen());
//   - every control and text the game lists lies inside the safe area, every control is at
//     least 44 CSS px and every text at least 11 CSS px as on a 360 x 640 tab (in proportion to
//     the layout's scale elsewhere).
// Taps land on the buttons where the game says they are drawn.
//
// register(test, helpers) adds the tests; run.mjs hands it its runner and helpers. With
// MEANDER_LAYOUT_SHOTS=DIR the screenshots the README shows are written there too.
import fs from 'node:fs';
import path from 'node:path';

import { kPhone } from './browser.mjs';

// The page's and the game's dark, along the border where nothing is drawn.
const kDark = [0x12, 0x14, 0x1c];
// The smallest layout (450 x 800 units) fits the safe area; on a 360 x 640 tab a unit is 0.8 CSS
// px, and a control of 55 units is 44 CSS px, a text of 13.75 units 11.
const kLeastControl = 55;
const kLeastText = 13.75;

const kShapes = [
  { name: '360x640 tab', width: 360, height: 640, dpr: 2, toTheEnd: true,
    shot: 'web-tab-360x640.png', shotAt: 'title' },
  { name: 'notched 390x844', width: 390, height: 844, dpr: 3, toTheEnd: true,
    insets: { top: 47, right: 0, bottom: 34, left: 0 }, shot: 'web-notched-390x844.png',
    shotAt: 'play' },
  { name: '412x915', width: 412, height: 915, dpr: 2 },
  { name: '768x1024 tablet', width: 768, height: 1024, dpr: 1, shot: 'web-tablet-768x1024.png',
    shotAt: 'play' },
];

// What the game has on its screen, in CSS px of the page, with the safe area it was given.
async function screenNow(page) {
  return page.evaluate(() => {
    if (typeof window.Module?.meanderScreen !== 'function') return null;
    const s = window.Module.meanderScreen();
    const c = document.getElementById('canvas').getBoundingClientRect();
    const k = c.width / s.width;  // CSS px per screen pixel
    const box = (r) => ({ x: c.left + r.x * k, y: c.top + r.y * k, width: r.width * k,
                          height: r.height * k });
    return {
      scene: s.scene, canvas: { x: c.left, y: c.top, width: c.width, height: c.height },
      safe: box(s.safe),
      elements: s.elements.map((e) => ({ ...e, ...box(e), size: (e.size || 0) * k })),
    };
  });
}

// The shares of the page's dark along each border row and column of a screenshot, and in the
// rows under the top inset.
async function edgeFigures(page, insetTop) {
  const png = await page.screenshot({ encoding: 'base64' });
  return page.evaluate(async (data, dark, top) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, img.width, img.height).data;
    const isDark = (i) => Math.abs(px[i] - dark[0]) <= 6 && Math.abs(px[i + 1] - dark[1]) <= 6 &&
        Math.abs(px[i + 2] - dark[2]) <= 6;
    const row = (y) => {
      let n = 0;
      for (let x = 0; x < img.width; ++x) n += isDark((y * img.width + x) * 4) ? 1 : 0;
      return n / img.width;
    };
    const column = (x) => {
      let n = 0;
      for (let y = 0; y < img.height; ++y) n += isDark((y * img.width + x) * 4) ? 1 : 0;
      return n / img.height;
    };
    const k = img.width / window.innerWidth;
    const notch = [];
    for (let y = 0; y < Math.floor(top * k); y += Math.max(1, Math.floor(8 * k))) notch.push(row(y));
    return { width: img.width, height: img.height,
             edges: { top: row(0), bottom: row(img.height - 1), left: column(0),
                      right: column(img.width - 1) },
             notch: notch.length ? Math.max(...notch) : 0 };
  }, png, kDark, insetTop);
}

export function register(test, helpers) {
  const { shared, openPhone, requireGame, waitForEvent, traceLength, sleep, assertNoErrors } =
      helpers;
  const shots = process.env.MEANDER_LAYOUT_SHOTS || '';

  for (const shape of kShapes) {
    test(`browser layout: ${shape.name}: filled to every edge, controls and texts in the safe ` +
         'area and large enough', async () => {
      const phone = await openPhone(shared.browser);
      try {
        const { page, errors } = phone;
        await page.setViewport({ ...kPhone.viewport, width: shape.width, height: shape.height,
                                 deviceScaleFactor: shape.dpr });
        const insets = { top: 0, right: 0, bottom: 0, left: 0, ...(shape.insets || {}) };
        if (shape.insets) {
          const cdp = await page.createCDPSession();
          await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
        }
        await page.goto(shared.server.url + '?trace=1');
        await requireGame(page);
        await waitForEvent(page, { event: 'scene', name: 'Top' });

        // Until `name` is on the game's screen, then `settle` ms (slides and fades).
        const waitFor = async (name, { timeout = 20000, settle = 1000 } = {}) => {
          const deadline = Date.now() + timeout;
          for (;;) {
            const s = await screenNow(page);
            if (s && s.elements.some((e) => e.name === name)) break;
            if (Date.now() > deadline) throw new Error(`${name} never came on the screen`);
            await sleep(200);
          }
          await sleep(settle);
        };
        // A finger on the middle of the control where the game draws it, known by its click.
        const tapOn = async (name) => {
          const s = await screenNow(page);
          const e = s.elements.find((x) => x.name === name && x.kind === 'control');
          if (!e) throw new Error(`${name} is not on the screen to tap`);
          const from = await traceLength(page);
          await page.touchscreen.tap(e.x + e.width / 2, e.y + e.height / 2);
          await waitForEvent(page, { event: 'sound', clip: 'se_click' },
                             { from, timeout: 5000, what: `(click of ${name})` });
        };
        const check = async (screen, controls) => {
          const bad = [];
          const s = await screenNow(page);
          const c = s.canvas;
          if (c.x !== 0 || c.y !== 0 || c.width !== shape.width || c.height !== shape.height) {
            bad.push(`the canvas is ${c.width}x${c.height} at ${c.x},${c.y}`);
          }
          // The game's safe area is the viewport less the insets it was told of.
          const safe = s.safe;
          const told = [safe.y, shape.width - safe.x - safe.width,
                        shape.height - safe.y - safe.height, safe.x];
          const want = [insets.top, insets.right, insets.bottom, insets.left];
          if (told.some((v, i) => Math.abs(v - want[i]) > 0.5)) {
            bad.push(`the game's safe area leaves ${told.map((v) => v.toFixed(1))} ` +
                     `(want ${want})`);
          }
          const scale = Math.min(safe.width / 450, safe.height / 800);
          const slack = 0.5;
          for (const e of s.elements) {
            const where = `${e.name} ${e.width.toFixed(1)}x${e.height.toFixed(1)} at ` +
                `${e.x.toFixed(1)},${e.y.toFixed(1)}`;
            if (e.x < safe.x - slack || e.y < safe.y - slack ||
                e.x + e.width > safe.x + safe.width + slack ||
                e.y + e.height > safe.y + safe.height + slack) {
              bad.push(`${where} is outside the safe area`);
            }
            if (e.kind === 'control' && Math.min(e.width, e.height) < kLeastControl * scale - slack) {
              bad.push(`${where} is smaller than ${(kLeastControl * scale).toFixed(1)} CSS px`);
            }
            if (e.kind === 'text' && e.size < kLeastText * scale - 0.01) {
              bad.push(`${where} is written ${e.size.toFixed(1)} CSS px high`);
            }
          }
          for (const name of controls) {
            if (!s.elements.some((e) => e.name === name && e.kind === 'control')) {
              bad.push(`${name} is not on the screen`);
            }
          }
          const f = await edgeFigures(page, insets.top);
          if (f.width !== shape.width * shape.dpr || f.height !== shape.height * shape.dpr) {
            bad.push(`the screenshot is ${f.width}x${f.height}`);
          }
          for (const [edge, share] of Object.entries(f.edges)) {
            if (share > 0.05) bad.push(`the ${edge} edge is ${(share * 100).toFixed(0)} % dark`);
          }
          if (f.notch > 0.05) bad.push(`under the notch ${(f.notch * 100).toFixed(0)} % dark`);
          if (bad.length) throw new Error(`${screen}:\n       ` + bad.join('\n       '));
          if (shots && shape.shot && shape.shotAt === screen) {
            fs.mkdirSync(shots, { recursive: true });
            await page.screenshot({ path: path.join(shots, shape.shot) });
          }
        };

        await waitFor('btnCloseHelp', { settle: 1500 });
        await waitFor('btnAdBanner', { settle: 200 });
        await check('title with its help', ['btnStart', 'btnCloseHelp', 'btnSettings',
                                            'btnAdBanner']);
        await tapOn('btnCloseHelp');
        await sleep(300);
        await check('title', ['btnStart', 'btnSound', 'btnInfo', 'btnTopAds', 'btnTwitter']);
        await tapOn('btnStart');
        await waitFor('btnLevel3', { settle: 2000 });
        await check('level page', ['btnLevel1', 'btnLevel2', 'btnLevel3',
                                   'btnBackOnSelectLevelPage']);
        await tapOn('btnLevel1');
        await waitFor('btnStage16', { settle: 2000 });
        await check('stage page', ['btnStage1', 'btnStage16', 'btnBackOnSelectStagePage']);
        let from = await traceLength(page);
        await tapOn('btnStage1');
        await waitForEvent(page, { event: 'scene', name: 'Desert' }, { from, timeout: 30000 });
        // Level 1 stage 1 opens on the tutorial; the car, left alone, then runs to the goal.
        await waitFor('btnResume2', { timeout: 30000, settle: 1500 });
        await check('tutorial', ['btnResume2', 'btnResume']);
        await tapOn('btnResume2');
        from = await waitForEvent(page, { event: 'play_state', state: 'STARTED_GAME' },
                                  { timeout: 30000 });
        await sleep(1500);
        await check('play', ['btnPause']);
        if (!shape.toTheEnd) {
          assertNoErrors(errors);
          return;
        }
        await waitForEvent(page, { event: 'finish', won: true }, { from, timeout: 120000 });
        await waitFor('btnClear', { timeout: 30000, settle: 1000 });
        await check('cleared', ['btnClear']);
        await tapOn('btnClear');
        await waitFor('btnNext', { settle: 500 });
        await waitFor('btnAdRectangle', { settle: 500 });
        await check('result', ['btnNext', 'btnAdRectangle']);
        assertNoErrors(errors);
      } finally {
        await phone.context.close();
      }
    });
  }
}
