// Playing the game in the page as a player does: the title, the taps to a stage, a stage by
// touch with its pause, the autopilot's clear kept across a reload, the pause on going to the
// background, and the desktop's keyboard and mouse.
import {
  assertNoErrors, assertTitleShown, audioState, kAllEngines, kTitleSky, pagePoint,
  requireGame, screenFigures, setBackground, sleep, storedSettings, tap, tapButton, test,
  traceFrom, traceLength, url, waitForEvent, withPhone,
} from './harness.mjs';
import { instrumentPhoneApis, phoneCalls } from './phone.mjs';

export function register() {
  test('browser: the title page renders and nothing reaches the console as an error', () =>
    withPhone(async (phone) => {
      await phone.goto(url('?trace=1'));
      await requireGame(phone);
      await waitForEvent(phone, { event: 'scene', name: 'Top' });
      await sleep(1500);  // the title's pictures and music settle in
      const { width, height, deviceScaleFactor } = phone.viewport();
      const size = await phone.read(() => {
        const c = document.getElementById('canvas');
        return [c.width, c.height];
      });
      if (size[0] !== width * deviceScaleFactor || size[1] !== height * deviceScaleFactor) {
        throw new Error('canvas is ' + size.join('x'));
      }
      assertTitleShown(phone, await screenFigures(phone, kTitleSky));
      const hidden = await phone.read(
          () => getComputedStyle(document.getElementById('loading')).display === 'none');
      if (!hidden) throw new Error('the loading bar is still up after the first frame');
      await assertNoErrors(phone);
    }), { engines: kAllEngines });

  test('browser: a player taps START, level 1 and stage 1 to open the stage', () =>
    withPhone(async (phone) => {
      await phone.goto(url('?trace=1'));
      await requireGame(phone);
      await waitForEvent(phone, { event: 'scene', name: 'Top' });
      await sleep(1000);
      await tapButton(phone, 'btnStart');
      await sleep(2200);  // the level buttons slide in a second after the tap
      await tapButton(phone, 'btnLevel1');
      await sleep(2500);  // then the stage buttons fade in
      const from = await traceLength(phone);
      await tapButton(phone, 'btnStage1');
      await waitForEvent(phone, { event: 'scene', name: 'Desert' }, { from, timeout: 20000 });
      await assertNoErrors(phone);
    }), { engines: kAllEngines });

  test('browser: level 1 stage 1 by touch: tutorial closed, steering, pause and resume', () =>
    withPhone(async (phone) => {
      await phone.goto(url('?trace=1&level=1&stage=1'));
      await requireGame(phone);
      // Level 1 stage 1 opens on the tutorial, with the game frozen under it.
      let from = await waitForEvent(phone, { event: 'play_state', state: 'SHOW_START_GAME' },
                                    { timeout: 20000 });
      await sleep(1500);
      await tapButton(phone, 'btnResume2');
      await waitForEvent(phone, { event: 'time_scale', value: 2 },
                         { from, what: '(tutorial closed)' });
      from = await waitForEvent(phone, { event: 'play_state', state: 'STARTED_GAME' },
                                { from, timeout: 30000 });
      // Steering: a finger lands, drags right, holds, drags left, lifts.
      const p = await pagePoint(phone, 'joystick');
      await phone.touchStart(p.x, p.y);
      for (const dx of [20, 40, 60, 70]) {
        await phone.touchMove(p.x + dx, p.y);
        await sleep(50);
      }
      await sleep(1200);
      for (const dx of [40, 0, -40, -70]) {
        await phone.touchMove(p.x + dx, p.y);
        await sleep(50);
      }
      await sleep(1200);
      await phone.touchEnd();
      const afterDrive = await traceLength(phone);
      const events = await traceFrom(phone, from);
      const complaints = events.filter((e) => e.event === 'log' && e.level !== 'info');
      if (complaints.length) throw new Error('driving logged: ' + JSON.stringify(complaints[0]));
      if (events.some((e) => e.event === 'time_scale' && e.value === 0)) {
        throw new Error('the drag froze the game (a button under the finger?)');
      }
      await tapButton(phone, 'btnPause');
      from = await waitForEvent(phone, { event: 'time_scale', value: 0 },
                                { from: afterDrive, what: '(paused)' });
      await sleep(1200);  // the panel slides in
      await tapButton(phone, 'btnResume');
      await waitForEvent(phone, { event: 'time_scale', value: 2 }, { from, what: '(resumed)' });
      await assertNoErrors(phone);
    }), { engines: kAllEngines });

  // One clear serves all three: the slowest thing the tests do, on every engine.
  test('browser: the autopilot clears level 1 stage 1, the browser is asked to keep the ' +
       'progress, and it survives a reload', () =>
    withPhone(async (phone) => {
      await phone.init(instrumentPhoneApis);
      await phone.goto(url('?autopilot=1&level=1&stage=1'));
      await requireGame(phone);
      await waitForEvent(phone, { event: 'log', textIncludes: 'autopilot: level 1 stage 1' });
      if ((await phoneCalls(phone)).persist) throw new Error('asked to keep nothing worth it yet');
      const at = await waitForEvent(phone, { event: 'finish' }, { timeout: 180000 });
      const [finish] = await traceFrom(phone, at);
      if (finish.won !== true) throw new Error('the autopilot lost: ' + JSON.stringify(finish));
      await waitForEvent(phone, { event: 'store', key: 'key_is_stage_cleared_1_in_1', value: 1 });
      // After the first clear, once: navigator.storage.persist().
      await phone.waitFor(() => window.__phoneCalls.persist === 1, [], {
        timeout: 5000, what: 'navigator.storage.persist() after the first clear',
      });
      await waitForEvent(phone, { event: 'store', key: 'key_is_stage_unlocked_2_in_1', value: 1 },
                         { timeout: 60000 });
      // The save reaches IndexedDB a moment after the store changes.
      const deadline = Date.now() + 15000;
      while (!(await storedSettings(phone)).includes('key_is_stage_unlocked_2_in_1')) {
        if (Date.now() > deadline) {
          throw new Error('the cleared stage never reached IndexedDB (/data/settings.json)');
        }
        await sleep(250);
      }
      // Started on the title, the autopilot plays the first stage unlocked and not cleared.
      await phone.goto(url('?autopilot=1'));
      await requireGame(phone);
      const i = await waitForEvent(phone,
                                   { event: 'log', textIncludes: 'autopilot: level 1 stage ' },
                                   { timeout: 60000 });
      const [started] = await traceFrom(phone, i);
      if (!started.text.startsWith('autopilot: level 1 stage 2')) {
        throw new Error('after the reload the autopilot chose "' + started.text + '"');
      }
      await assertNoErrors(phone);
    }), { engines: kAllEngines });

  test('browser: going to the background opens the pause menu and stops the sound', () =>
    withPhone(async (phone) => {
      // Stage 2: no tutorial over the start.
      await phone.goto(url('?trace=1&level=1&stage=2'));
      await requireGame(phone);
      let from = await waitForEvent(phone, { event: 'play_state', state: 'STARTED_GAME' },
                                    { timeout: 40000 });
      // A touch first, as a player's, so the browser lets the sound start.
      await tap(phone, 'joystick');
      await phone.waitFor(() => window.Module.SDL2?.audioContext?.state === 'running', [], {
        timeout: 5000, what: 'the sound to start after a touch',
      });
      await sleep(500);
      from = await traceLength(phone);
      await setBackground(phone, true);
      await waitForEvent(phone, { event: 'time_scale', value: 0 }, { from, what: '(paused)' });
      if ((await audioState(phone)) !== 'suspended') {
        throw new Error('the sound plays on in the background');
      }
      await sleep(500);
      await setBackground(phone, false);
      await phone.waitFor(() => window.Module.SDL2?.audioContext?.state === 'running', [], {
        timeout: 5000, what: 'the sound to come back with the page',
      });
      await sleep(1000);
      // Back in front the game stays paused until the player resumes it from the panel.
      const resumedByItself = (await traceFrom(phone, from)).some(
          (e) => e.event === 'time_scale' && e.value !== 0);
      if (resumedByItself) throw new Error('the game went on by itself');
      from = await traceLength(phone);
      await tapButton(phone, 'btnResume');
      await waitForEvent(phone, { event: 'time_scale', value: 2 }, { from, what: '(resumed)' });
      await assertNoErrors(phone);
    }), { engines: kAllEngines });

  test('browser: the keyboard and a mouse work as on the desktop (Escape pauses, a click resumes)',
       () => withPhone(async (phone) => {
         await phone.goto(url('?trace=1&level=1&stage=2'));
         await requireGame(phone);
         await waitForEvent(phone, { event: 'play_state', state: 'STARTED_GAME' },
                            { timeout: 40000 });
         let from = await traceLength(phone);
         await phone.press('Escape');
         await waitForEvent(phone, { event: 'time_scale', value: 0 }, { from, what: '(Escape)' });
         from = await traceLength(phone);
         await sleep(1200);  // the panel slides in
         const p = await pagePoint(phone, 'btnResume');
         await phone.click(p.x, p.y);
         await waitForEvent(phone, { event: 'time_scale', value: 2 }, { from, what: '(click)' });
         await assertNoErrors(phone);
       }), { engines: kAllEngines });
}
