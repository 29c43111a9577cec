// The sound starts with the player's first activation of the page, and not before: browsers
// hold a page's audio until then. The page is read without any user activation of the test's
// own (harness.mjs), so only the player's tap or key can start it.
import {
  assertNoErrors, audioState, kAllEngines, requireGame, sleep, tap, tapButton, test, traceFrom,
  traceLength, url, waitForEvent, withPhone,
} from './harness.mjs';

async function titleWithSilence(phone) {
  await phone.goto(url('?trace=1'));
  await requireGame(phone);
  await waitForEvent(phone, { event: 'scene', name: 'Top' });
  await phone.waitFor(() => window.Module?.SDL2?.audioContext, [], {
    timeout: 20000, what: 'the game\'s audio context',
  });
  await sleep(1000);
  // Before any tap the browser holds the sound, and reading the page did not activate it.
  const before = await phone.read(() => ({
    state: window.Module.SDL2.audioContext.state,
    activated: navigator.userActivation ? navigator.userActivation.hasBeenActive : null,
  }));
  if (before.activated) throw new Error('reading the page gave it a user activation');
  if (before.state !== 'suspended') {
    throw new Error(`the sound is ${before.state} before any tap: this browser does not hold it, ` +
                    'so the test cannot tell');
  }
}

const waitForSound = (phone, what) =>
  phone.waitFor(() => window.Module.SDL2.audioContext.state === 'running', [],
                { timeout: 5000, what });

export function register() {
  test('browser: the sound starts with the first tap or key, not before', async () => {
    const firsts = [
      ['a tap on START', (phone) => tapButton(phone, 'btnStart')],
      ['a key', (phone) => phone.press('a')],
    ];
    for (const [what, activate] of firsts) {
      await withPhone(async (phone) => {
        await titleWithSilence(phone);
        await activate(phone);
        await waitForSound(phone, `the sound to start after ${what}` +
                           (what.includes('tap') && phone.name === 'webkit' ? ' (pointer)' : ''));
        await assertNoErrors(phone);
      });
    }
  }, { engines: kAllEngines });

  test('browser: the sound switch, tapped first, turns the music off and on again', () =>
    withPhone(async (phone) => {
      await titleWithSilence(phone);
      let from = await traceLength(phone);
      await tap(phone, 'btnSound');
      const off = await waitForEvent(phone, { event: 'sound', action: 'stop' },
                                     { from, what: '(the music stopped by the switch)' });
      const [stopped] = await traceFrom(phone, off);
      // The tap that turned the music off was an activation all the same: the page's audio runs,
      // silent, ready for the music to come back.
      await waitForSound(phone, 'the page\'s audio to run after the first tap');
      await sleep(500);
      from = await traceLength(phone);
      await tap(phone, 'btnSound');
      await waitForEvent(phone, { event: 'sound', action: 'play', clip: stopped.clip },
                         { from, what: `(${stopped.clip} back on with the switch)` });
      if ((await audioState(phone)) !== 'running') {
        throw new Error('the page\'s audio stopped under the switch');
      }
      await assertNoErrors(phone);
    }), { engines: kAllEngines });
}
