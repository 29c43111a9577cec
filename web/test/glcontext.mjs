// The browser taking the game's WebGL context away, as a phone does in the background or short of
// memory, through WEBGL_lose_context: given back during a stage, the stage is there again under
// its pause panel; never given back, the page starts again on the title with the progress kept.
// run.mjs registers these with its own helpers.

// The pause panel's cream, the colour most of the screen shows while it is open.
const kPanel = [0xfd, 0xf6, 0xe3];

// Takes the context away. The extension is kept on the page: only the one taken before the loss
// can give the context back.
async function loseContext(page) {
  const done = await page.evaluate(() => {
    const gl = document.getElementById('canvas').getContext('webgl2');
    const lose = gl && gl.getExtension('WEBGL_lose_context');
    if (!lose) return false;
    window.meanderLoseContext = lose;
    lose.loseContext();
    return true;
  });
  if (!done) throw new Error('the page has no WebGL 2 context with WEBGL_lose_context');
}

async function restoreContext(page) {
  await page.evaluate(() => window.meanderLoseContext.restoreContext());
}

// Keeps what the page shows now under `name`, decoded by the browser, in the page itself.
async function snap(page, name) {
  const png = await page.screenshot({ encoding: 'base64' });
  await page.evaluate(async (data, key) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    window.meanderSnaps = window.meanderSnaps || {};
    window.meanderSnaps[key] = g.getImageData(0, 0, img.width, img.height);
  }, png, name);
  return name;
}

// The share of the pixels of snap `b` within `tolerance` (each channel) of the same pixel of
// snap `a`.
async function sameShare(page, a, b, tolerance = 16) {
  return page.evaluate((ka, kb, tol) => {
    const sa = window.meanderSnaps[ka], sb = window.meanderSnaps[kb];
    if (sa.width !== sb.width || sa.height !== sb.height) return 0;
    const pa = sa.data, pb = sb.data;
    let same = 0;
    for (let i = 0; i < pa.length; i += 4) {
      if (Math.abs(pa[i] - pb[i]) <= tol && Math.abs(pa[i + 1] - pb[i + 1]) <= tol &&
          Math.abs(pa[i + 2] - pb[i + 2]) <= tol) {
        same += 1;
      }
    }
    return same / (pa.length / 4);
  }, a, b, tolerance);
}

// The settings file the game itself reads now (its data folder, filled from IndexedDB at start).
async function gameSettings(page) {
  return page.evaluate(() => {
    try {
      return window.Module.FS.readFile('/data/settings.json', { encoding: 'utf8' });
    } catch (e) {
      return '';
    }
  });
}

// During a stage the context goes and comes back: the picture afterwards is the stage under its
// pause panel, as it was drawn before the loss, and the trace shows the pause.
async function lostAndRestored(h, { page, errors }) {
  // Stage 2: no tutorial over the start.
  await page.goto(h.url('?trace=1&level=1&stage=2'));
  await h.requireGame(page);
  let from = await h.waitForEvent(page, { event: 'play_state', state: 'STARTED_GAME' },
                                  { timeout: 40000 });
  // The picture to come back to: this stage under its pause panel, drawn before any loss; and
  // the same stage running, which that picture must not be mistaken for.
  await h.sleep(500);
  const running = await snap(page, 'running');
  await h.tapButton(page, 'btnPause');
  from = await h.waitForEvent(page, { event: 'time_scale', value: 0 }, { from, what: '(paused)' });
  await h.sleep(1500);  // the panel slides in
  const paused = await snap(page, 'paused');
  await h.tapButton(page, 'btnResume');
  await h.waitForEvent(page, { event: 'time_scale', value: 2 }, { from, what: '(resumed)' });
  await h.sleep(1000);

  from = await h.traceLength(page);
  await loseContext(page);
  await h.waitForEvent(page, { event: 'log', level: 'warning', textIncludes: 'context was lost' },
                       { from, what: '(the loss, logged)' });
  await h.waitForEvent(page, { event: 'time_scale', value: 0 },
                       { from, what: '(paused by the loss)' });
  // A player's taps on the blank screen, where the panel's buttons are: not taken.
  await h.sleep(500);
  await h.tap(page, 'btnResume');
  await h.tap(page, 'btnPause');
  await h.sleep(1000);
  await restoreContext(page);
  await h.waitForEvent(page, { event: 'log', level: 'info', textIncludes: 'GPU context came back' },
                       { from, what: '(the restore, logged)' });
  await h.sleep(1500);  // the pictures stream in again

  const figures = await h.screenFigures(page, kPanel);
  const back = await snap(page, 'back');
  const percent = (share) => (share * 100).toFixed(1) + ' %';
  const why = [];
  if (figures.mostCommon > 0.9) why.push(`one colour covers ${percent(figures.mostCommon)}`);
  if (figures.distinct < 64) why.push(`only ${figures.distinct} colours`);
  if (figures.sky < 0.2) why.push(`the panel's cream covers ${percent(figures.sky)}`);
  // Measured: 98-99 % of the pixels as the paused stage before the loss, under 1 % as the
  // running one (the panel's backdrop dims the whole screen).
  const likePaused = await sameShare(page, paused, back);
  const likeRunning = await sameShare(page, running, back);
  if (likePaused < 0.8) why.push(`${percent(likePaused)} of the pixels as before the loss`);
  if (likePaused < likeRunning + 0.2) why.push('as near the running stage as the paused one');
  if (why.length) {
    throw new Error('the stage under its pause panel is not drawn again: ' + why.join(', '));
  }

  const events = await page.evaluate((f) => window.meanderTrace.slice(f), from);
  if (events.some((e) => e.event === 'time_scale' && e.value !== 0)) {
    throw new Error('the game went on by itself (or by a blind tap) after the loss');
  }
  if (events.some((e) => e.event === 'sound' && e.clip === 'se_click')) {
    throw new Error('a tap on the blank screen pressed a button');
  }
  // And the player goes on from there.
  from = await h.traceLength(page);
  await h.tapButton(page, 'btnResume');
  await h.waitForEvent(page, { event: 'time_scale', value: 2 }, { from, what: '(resumed)' });
  h.assertNoErrors(errors);
}

// The context goes just after a stage is cleared and never comes back: the page reloads on the
// title, without the switches that opened the stage, and the clear is still there.
async function lostForGood(h, { page, errors }) {
  await page.goto(h.url('?autopilot=1&level=1&stage=1&trace=1'));
  await h.requireGame(page);
  await h.waitForEvent(page, { event: 'log', textIncludes: 'autopilot: level 1 stage 1' });
  await h.waitForEvent(page, { event: 'store', key: 'key_is_stage_cleared_1_in_1', value: 1 },
                       { timeout: 180000 });
  // Lost at once: the save of the clear may still be on its way to IndexedDB.
  const reloaded = page.waitForNavigation({ timeout: 60000 });
  await loseContext(page);
  await reloaded.catch(() => {
    throw new Error('the page did not reload within 60 s of the loss');
  });
  await h.requireGame(page);
  const search = await page.evaluate(() => window.location.search);
  if (search !== '?trace=1') throw new Error(`reloaded at "${search}", not at "?trace=1"`);
  await h.waitForEvent(page, { event: 'scene', name: 'Top' });
  await h.sleep(1500);
  h.assertTitleShown(await h.screenFigures(page, h.kTitleSky));
  const settings = await gameSettings(page);
  if (!/"key_is_stage_cleared_1_in_1"\s*:\s*1\b/.test(settings)) {
    throw new Error('the cleared stage did not survive the reload: ' + settings.slice(0, 300));
  }
  // The one error is the game's word that it gave up.
  const gaveUp = errors.filter((e) => e.includes('GPU context has not come back'));
  if (gaveUp.length !== 1) throw new Error(`${gaveUp.length} errors saying that the game gave up`);
  h.assertNoErrors(errors.filter((e) => !gaveUp.includes(e)));
}

// `h`: run.mjs's helpers (withPhone, url, requireGame, waitForEvent, traceLength, tap, tapButton,
// sleep, screenFigures, assertTitleShown, assertNoErrors, kTitleSky).
export function register(test, h) {
  test('browser: a GPU context lost during a stage comes back, the stage paused under its panel',
       () => h.withPhone((phone) => lostAndRestored(h, phone)));
  test('browser: a GPU context that never comes back starts the title again, progress kept',
       () => h.withPhone((phone) => lostForGood(h, phone)));
}
