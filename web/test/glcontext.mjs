// The browser taking the game's WebGL context away, as a phone does in the background or short of
// memory, through WEBGL_lose_context: given back during a stage, the stage is there again under
// its pause panel; never given back, the page starts again on the title with the progress kept.
import {
  assertNoErrors, assertTitleShown, decodePng, kAllEngines, kTitleSky, pagePoint, requireGame,
  screenFigures, sleep, tapButton, test, traceFrom, traceLength, url, waitForEvent, withPhone,
} from './harness.mjs';

// The pause panel's cream, the colour most of the screen shows while it is open.
const kPanel = [0xfd, 0xf6, 0xe3];

// Takes the context away. The extension is kept on the page: only the one taken before the loss
// can give the context back.
async function loseContext(phone) {
  const done = await phone.read(() => {
    const gl = document.getElementById('canvas').getContext('webgl2');
    const lose = gl && gl.getExtension('WEBGL_lose_context');
    if (!lose) return false;
    window.meanderLoseContext = lose;
    lose.loseContext();
    return true;
  });
  if (!done) throw new Error('the page has no WebGL 2 context with WEBGL_lose_context');
}

async function restoreContext(phone) {
  await phone.read(() => window.meanderLoseContext.restoreContext());
}

// What the page shows now, as pixels.
async function snap(phone) {
  return decodePng(await phone.screenshot());
}

// The share of the pixels of `b` within `tolerance` (each channel) of the same pixel of `a`.
function sameShare(a, b, tolerance = 16) {
  if (a.width !== b.width || a.height !== b.height) return 0;
  const pa = a.rgba;
  const pb = b.rgba;
  let same = 0;
  for (let i = 0; i < pa.length; i += 4) {
    if (Math.abs(pa[i] - pb[i]) <= tolerance && Math.abs(pa[i + 1] - pb[i + 1]) <= tolerance &&
        Math.abs(pa[i + 2] - pb[i + 2]) <= tolerance) {
      same += 1;
    }
  }
  return same / (pa.length / 4);
}

// The settings file the game itself reads now (its data folder, filled from IndexedDB at start).
async function gameSettings(phone) {
  return phone.read(() => {
    try {
      return window.Module.FS.readFile('/data/settings.json', { encoding: 'utf8' });
    } catch (e) {
      return '';
    }
  });
}

// During a stage the context goes and comes back: the picture afterwards is the stage under its
// pause panel, as it was drawn before the loss, and the trace shows the pause.
async function lostAndRestored(phone) {
  // Stage 2: no tutorial over the start.
  await phone.goto(url('?trace=1&level=1&stage=2'));
  await requireGame(phone);
  let from = await waitForEvent(phone, { event: 'play_state', state: 'STARTED_GAME' },
                                { timeout: 40000 });
  // The picture to come back to: this stage under its pause panel, drawn before any loss; and
  // the same stage running, which that picture must not be mistaken for.
  await sleep(500);
  const running = await snap(phone);
  await tapButton(phone, 'btnPause');
  from = await waitForEvent(phone, { event: 'time_scale', value: 0 }, { from, what: '(paused)' });
  await sleep(1500);  // the panel slides in
  const paused = await snap(phone);
  // Where a player finds the panel's resume button and the pause button.
  const blind = [await pagePoint(phone, 'btnResume'), await pagePoint(phone, 'btnPause')];
  await tapButton(phone, 'btnResume');
  await waitForEvent(phone, { event: 'time_scale', value: 2 }, { from, what: '(resumed)' });
  await sleep(1000);

  from = await traceLength(phone);
  await loseContext(phone);
  await waitForEvent(phone, { event: 'log', level: 'warning', textIncludes: 'context was lost' },
                     { from, what: '(the loss, logged)' });
  await waitForEvent(phone, { event: 'time_scale', value: 0 },
                     { from, what: '(paused by the loss)' });
  // A player's taps on the blank screen, where the panel's buttons are: not taken.
  await sleep(500);
  for (const p of blind) await phone.tap(p.x, p.y);
  await sleep(1000);
  await restoreContext(phone);
  await waitForEvent(phone, { event: 'log', level: 'info', textIncludes: 'GPU context came back' },
                     { from, what: '(the restore, logged)' });
  await sleep(1500);  // the pictures stream in again

  const figures = await screenFigures(phone, kPanel);
  const back = await snap(phone);
  const percent = (share) => (share * 100).toFixed(1) + ' %';
  const why = [];
  if (figures.mostCommon > 0.9) why.push(`one colour covers ${percent(figures.mostCommon)}`);
  if (figures.distinct < 64) why.push(`only ${figures.distinct} colours`);
  if (figures.sky < 0.2) why.push(`the panel's cream covers ${percent(figures.sky)}`);
  // Measured: 98-99 % of the pixels as the paused stage before the loss, under 1 % as the
  // running one (the panel's backdrop dims the whole screen).
  const likePaused = sameShare(paused, back);
  const likeRunning = sameShare(running, back);
  if (likePaused < 0.8) why.push(`${percent(likePaused)} of the pixels as before the loss`);
  if (likePaused < likeRunning + 0.2) why.push('as near the running stage as the paused one');
  if (why.length) {
    throw new Error('the stage under its pause panel is not drawn again: ' + why.join(', '));
  }

  const events = await traceFrom(phone, from);
  if (events.some((e) => e.event === 'time_scale' && e.value !== 0)) {
    throw new Error('the game went on by itself (or by a blind tap) after the loss');
  }
  if (events.some((e) => e.event === 'sound' && e.clip === 'se_click')) {
    throw new Error('a tap on the blank screen pressed a button');
  }
  // And the player goes on from there.
  from = await traceLength(phone);
  await tapButton(phone, 'btnResume');
  await waitForEvent(phone, { event: 'time_scale', value: 2 }, { from, what: '(resumed)' });
  await assertNoErrors(phone);
}

// The context goes just after a stage is cleared and never comes back: the page reloads on the
// title, without the switches that opened the stage, and the clear is still there.
async function lostForGood(phone) {
  await phone.goto(url('?autopilot=1&level=1&stage=1&trace=1'));
  await requireGame(phone);
  await waitForEvent(phone, { event: 'log', textIncludes: 'autopilot: level 1 stage 1' });
  await waitForEvent(phone, { event: 'store', key: 'key_is_stage_cleared_1_in_1', value: 1 },
                     { timeout: 180000 });
  // Lost at once: the save of the clear may still be on its way to IndexedDB. The page is
  // marked, so that a document without the mark is the one the game reloaded.
  await phone.read(() => { window.meanderBeforeTheLoss = true; });
  await loseContext(phone);
  await phone.waitFor(() => document.readyState !== 'loading' && !window.meanderBeforeTheLoss,
                      [], { timeout: 60000, what: 'the page to reload within 60 s of the loss' });
  await requireGame(phone);
  const search = await phone.read(() => window.location.search);
  if (search !== '?trace=1') throw new Error(`reloaded at "${search}", not at "?trace=1"`);
  await waitForEvent(phone, { event: 'scene', name: 'Top' });
  await sleep(1500);
  assertTitleShown(phone, await screenFigures(phone, kTitleSky));
  const settings = await gameSettings(phone);
  if (!/"key_is_stage_cleared_1_in_1"\s*:\s*1\b/.test(settings)) {
    throw new Error('the cleared stage did not survive the reload: ' + settings.slice(0, 300));
  }
  // The one error is the game's word that it gave up.
  const errors = await phone.errors();
  const gaveUp = errors.filter((e) => e.includes('GPU context has not come back'));
  if (gaveUp.length !== 1) throw new Error(`${gaveUp.length} errors saying that the game gave up`);
  const others = errors.filter((e) => !gaveUp.includes(e));
  if (others.length) throw new Error('console errors:\n  ' + others.join('\n  '));
}

export function register() {
  test('browser: a GPU context lost during a stage comes back, the stage paused under its panel',
       () => withPhone(lostAndRestored), { engines: kAllEngines });
  test('browser: a GPU context that never comes back starts the title again, progress kept',
       () => withPhone(lostForGood), { engines: kAllEngines });
}
