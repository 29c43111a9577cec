// The game fills every portrait screen of a phone or a tablet, in the browser: on a 360 x 640
// tab, a notched 390 x 844 phone (the safe-area insets Chromium is told of: 47 px at the top, 34
// at the bottom), a 412 x 915 phone and a 768 x 1024 tablet, a player taps through the title, the
// level and stage pages into level 1 stage 1 and closes its tutorial; on the two shortest safe
// areas (the tab and the notched phone), where the end panels fit most tightly, the car then runs
// to the goal and the player taps the cleared button up to the result panel and its ad (the C++
// tests check the end panels on every shape; the panels are the game's own layout, the same on
// every engine, so the long drive there is Chromium's alone). On every screen on the way:
//   - the canvas is the whole viewport, and a screenshot shows the game's picture to every edge
//     and under the notch (no row or column of the page's dark along the border);
//   - the game was told the insets (its safe area, from Module.meanderScreen());
//   - every control and text the game lists lies inside the safe area, every control is at
//     least 44 CSS px and every text at least 11 CSS px as on a 360 x 640 tab (in proportion to
//     the layout's scale elsewhere).
// Taps land on the buttons where the game says they are drawn.
//
// A shape runs on every engine whose driver can give the page that shape: the notch only on
// Chromium (CDP's safe-area override), the shapes narrower than 447 CSS px not on WebKit (its
// window is no narrower), where the tablet gets a pixel ratio of 2 (the display's). With
// MEANDER_LAYOUT_SHOTS=DIR the screenshots the README shows are written there too (Chromium's).
import fs from 'node:fs';
import path from 'node:path';

import {
  assertNoErrors, decodePng, engineName, kAllEngines, requireGame, sleep, tapButton, test,
  traceLength, url, waitForEvent, withPhone,
} from './harness.mjs';

// The page's and the game's dark, along the border where nothing is drawn.
const kDark = [0x12, 0x14, 0x1c];
// The smallest layout (450 x 800 units) fits the safe area; on a 360 x 640 tab a unit is 0.8 CSS
// px, and a control of 55 units is 44 CSS px, a text of 13.75 units 11.
const kLeastControl = 55;
const kLeastText = 13.75;

const kShapes = [
  { name: '360x640 tab', width: 360, height: 640, dpr: 2, engines: ['chromium', 'firefox'],
    toTheEnd: ['chromium'], shot: 'web-tab-360x640.png', shotAt: 'title' },
  { name: 'notched 390x844', width: 390, height: 844, dpr: 3, engines: ['chromium'],
    toTheEnd: ['chromium'], insets: { top: 47, right: 0, bottom: 34, left: 0 },
    shot: 'web-notched-390x844.png', shotAt: 'play' },
  { name: '412x915', width: 412, height: 915, dpr: 2, engines: ['chromium', 'firefox'] },
  { name: '768x1024 tablet', width: 768, height: 1024, dpr: 1, engines: kAllEngines,
    shot: 'web-tablet-768x1024.png', shotAt: 'play' },
];

// What the game has on its screen, in CSS px of the page, with the safe area it was given; null
// before the game offers it.
async function screenNow(phone) {
  return phone.read(() => {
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

// The shares of the page's dark along each border row and column of a screenshot, and the
// largest in the rows under the top inset (`insetTop` CSS px, `k` device px each).
function edgeFigures({ width, height, rgba }, insetTop, k) {
  const isDark = (i) => Math.abs(rgba[i] - kDark[0]) <= 6 &&
      Math.abs(rgba[i + 1] - kDark[1]) <= 6 && Math.abs(rgba[i + 2] - kDark[2]) <= 6;
  const row = (y) => {
    let n = 0;
    for (let x = 0; x < width; ++x) n += isDark((y * width + x) * 4) ? 1 : 0;
    return n / width;
  };
  const column = (x) => {
    let n = 0;
    for (let y = 0; y < height; ++y) n += isDark((y * width + x) * 4) ? 1 : 0;
    return n / height;
  };
  let notch = 0;
  for (let y = 0; y < Math.floor(insetTop * k); y += Math.max(1, Math.floor(8 * k))) {
    notch = Math.max(notch, row(y));
  }
  return { edges: { top: row(0), bottom: row(height - 1), left: column(0),
                    right: column(width - 1) },
           notch };
}

async function playThrough(phone, shape) {
  const shots = engineName() === 'chromium' ? process.env.MEANDER_LAYOUT_SHOTS || '' : '';
  const insets = { top: 0, right: 0, bottom: 0, left: 0, ...(shape.insets || {}) };
  if (shape.insets) await phone.cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
  await phone.goto(url('?trace=1'));
  await requireGame(phone);
  await waitForEvent(phone, { event: 'scene', name: 'Top' });

  // Until `name` is on the game's screen, then `settle` ms (slides and fades).
  const waitFor = async (name, { timeout = 20000, settle = 1000 } = {}) => {
    await phone.waitFor((n) => window.Module?.meanderScreen?.()?.elements
        .some((e) => e.name === n), [name], { timeout, polling: 200,
                                              what: `${name} on the screen` });
    await sleep(settle);
  };
  const check = async (screen, controls) => {
    const bad = [];
    const s = await screenNow(phone);
    const c = s.canvas;
    if (c.x !== 0 || c.y !== 0 || c.width !== shape.width || c.height !== shape.height) {
      bad.push(`the canvas is ${c.width}x${c.height} at ${c.x},${c.y}`);
    }
    // The game's safe area is the viewport less the insets it was told of.
    const safe = s.safe;
    const told = [safe.y, shape.width - safe.x - safe.width, shape.height - safe.y - safe.height,
                  safe.x];
    const want = [insets.top, insets.right, insets.bottom, insets.left];
    if (told.some((v, i) => Math.abs(v - want[i]) > 0.5)) {
      bad.push(`the game's safe area leaves ${told.map((v) => v.toFixed(1))} (want ${want})`);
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
    const png = await phone.screenshot();
    const picture = decodePng(png);
    const { deviceScaleFactor: k } = phone.viewport();
    if (picture.width !== Math.round(shape.width * k) ||
        picture.height !== Math.round(shape.height * k)) {
      bad.push(`the screenshot is ${picture.width}x${picture.height}`);
    }
    const f = edgeFigures(picture, insets.top, k);
    for (const [edge, share] of Object.entries(f.edges)) {
      if (share > 0.05) bad.push(`the ${edge} edge is ${(share * 100).toFixed(0)} % dark`);
    }
    if (f.notch > 0.05) bad.push(`under the notch ${(f.notch * 100).toFixed(0)} % dark`);
    if (bad.length) throw new Error(`${screen}:\n       ` + bad.join('\n       '));
    if (shots && shape.shot && shape.shotAt === screen) {
      fs.mkdirSync(shots, { recursive: true });
      fs.writeFileSync(path.join(shots, shape.shot), png);
    }
  };

  await waitFor('btnCloseHelp', { settle: 1500 });
  await waitFor('btnAdBanner', { settle: 200 });
  await check('title with its help', ['btnStart', 'btnCloseHelp', 'btnSettings', 'btnAdBanner']);
  await tapButton(phone, 'btnCloseHelp');
  await sleep(300);
  await check('title', ['btnStart', 'btnSound', 'btnInfo', 'btnTopAds', 'btnTwitter']);
  await tapButton(phone, 'btnStart');
  await waitFor('btnLevel3', { settle: 2000 });
  await check('level page', ['btnLevel1', 'btnLevel2', 'btnLevel3', 'btnBackOnSelectLevelPage']);
  await tapButton(phone, 'btnLevel1');
  await waitFor('btnStage16', { settle: 2000 });
  await check('stage page', ['btnStage1', 'btnStage16', 'btnBackOnSelectStagePage']);
  let from = await traceLength(phone);
  await tapButton(phone, 'btnStage1');
  await waitForEvent(phone, { event: 'scene', name: 'Desert' }, { from, timeout: 30000 });
  // Level 1 stage 1 opens on the tutorial; the car, left alone, then runs to the goal.
  await waitFor('btnResume2', { timeout: 30000, settle: 1500 });
  await check('tutorial', ['btnResume2', 'btnResume']);
  await tapButton(phone, 'btnResume2');
  from = await waitForEvent(phone, { event: 'play_state', state: 'STARTED_GAME' },
                            { timeout: 30000 });
  await sleep(1500);
  await check('play', ['btnPause']);
  if ((shape.toTheEnd || []).includes(engineName())) {
    await waitForEvent(phone, { event: 'finish', won: true }, { from, timeout: 120000 });
    await waitFor('btnClear', { timeout: 30000, settle: 1000 });
    await check('cleared', ['btnClear']);
    await tapButton(phone, 'btnClear');
    await waitFor('btnNext', { settle: 500 });
    await waitFor('btnAdRectangle', { settle: 500 });
    await check('result', ['btnNext', 'btnAdRectangle']);
  }
  await assertNoErrors(phone);
}

export function register() {
  for (const shape of kShapes) {
    test(`browser layout: ${shape.name}: filled to every edge, controls and texts in the safe ` +
         'area and large enough', () => withPhone((phone) => playThrough(phone, shape), {
      viewport: { width: shape.width, height: shape.height, deviceScaleFactor: shape.dpr },
    }), { engines: shape.engines });
  }
}
