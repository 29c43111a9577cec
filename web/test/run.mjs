#!/usr/bin/env node
// The web build's tests: the site's parts on their own (unit.mjs), then the game in the browser
// as a phone, on three engines (harness.mjs, engines.mjs): Chromium, Firefox and WebKit. Each test
// module below registers its tests and names the engines each runs on. One line per test; the
// exit code is 1 when any fails.
//
//   node web/test/run.mjs SITE_DIR                   every test, on every engine
//   node web/test/run.mjs SITE_DIR --only WORD       tests whose name contains WORD
//   node web/test/run.mjs SITE_DIR --engine NAME     on these engines only (chromium, firefox,
//                                                    webkit; several with commas)
//   node web/test/run.mjs SITE_DIR --measure         start-up, download and frame-time figures
//                                                    (Chromium)
//
// The browsers are the ones on PATH, or those the environment names: CHROMIUM, FIREFOX,
// MINIBROWSER and WEBKITWEBDRIVER; XVFB for the virtual display Firefox and WebKit draw on.
import fs from 'node:fs';
import path from 'node:path';

import {
  firstFrame, injectInitScripts, kEngineNames, openPhone, requireGame, runTests, setCurrent,
  sleep, tap, test, waitForEvent,
} from './harness.mjs';
import { launchEngine } from './engines.mjs';
import { startServer } from './server.mjs';
import { register as registerUnit } from './unit.mjs';
import { register as registerPage } from './page.mjs';
import { register as registerPlay } from './play.mjs';
import { register as registerOffline } from './offline.mjs';
import { register as registerSound } from './sound.mjs';
import { register as registerStartup } from './startup.mjs';
import { register as registerPhone } from './phone.mjs';
import { register as registerLayout } from './layout.mjs';
import { register as registerGlContext } from './glcontext.mjs';

// Every topic's tests, in the order they run on each engine.
const kModules = [registerPage, registerStartup, registerPlay, registerSound, registerPhone,
                  registerLayout, registerGlContext, registerOffline];

// -- measurements -------------------------------------------------------------------------------

function percentile(sorted, p) {
  if (!sorted.length) return NaN;
  return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
}

async function measure(server) {
  const phone = await openPhone();
  try {
    const { cdp } = phone;
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    let transferred = 0;
    cdp.on('Network.loadingFinished', (e) => { transferred += e.encodedDataLength; });
    await phone.goto(server.url);
    await firstFrame(phone);
    const first = await phone.read(() => window.meanderFirstFrame);
    console.log(`first frame: ${first.toFixed(0)} ms from navigation`);
    console.log(`first start download (to the first frame): ${(transferred / 1024).toFixed(1)} KiB`);
  } finally {
    await phone.close();
  }

  // The title's first interactive frame: START tapped again and again from the first frame on
  // (from when the game lists it taking taps), until the game answers one with its click.
  const title = await openPhone();
  try {
    await title.goto(server.url + '?trace=1');
    await firstFrame(title);
    let answered = null;
    for (let i = 0; i < 200 && answered === null; ++i) {
      await tap(title, 'btnStart', { timeout: 30000 });
      answered = await title.read(() => {
        const click = (window.meanderTrace || []).find(
            (e) => e.event === 'sound' && e.clip === 'se_click');
        return click ? performance.now() : null;
      });
      await sleep(50);
    }
    console.log(`the title's first tap taken: ${(answered ?? NaN).toFixed(0)} ms from navigation`);
  } finally {
    await title.close();
  }

  const run = await openPhone();
  try {
    await run.init(() => {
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
    await run.goto(server.url + '?autopilot=1&level=1&stage=1&stats=1');
    await requireGame(run);
    await waitForEvent(run, { event: 'finish' }, { timeout: 240000 });
    const r = await run.read(() => ({
      deltas: window.meanderFrameDeltas,
      heap: window.Module && window.Module.HEAP8 ? window.Module.HEAP8.length : null,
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
    console.log(`wasm heap at the end: ${((r.heap ?? NaN) / 1048576).toFixed(1)} MiB`);
    for (const line of r.stats) console.log('game: ' + line);
  } finally {
    await run.close();
  }
}

// -- main ---------------------------------------------------------------------------------------

const argv = process.argv.slice(2);
const measureMode = argv.includes('--measure');
const valueOf = (flag) => {
  const at = argv.indexOf(flag);
  return at >= 0 ? argv[at + 1] : null;
};
const only = valueOf('--only');
const engineNames = (valueOf('--engine') || kEngineNames.join(',')).split(',').filter(Boolean);
const site = argv.find((a, i) => !a.startsWith('--') && !['--only', '--engine'].includes(argv[i - 1]));
const unknown = engineNames.filter((n) => !kEngineNames.includes(n));
if (!site || !fs.existsSync(path.join(site, 'index.html')) || unknown.length) {
  console.error('usage: node web/test/run.mjs SITE_DIR [--measure] [--only WORD] ' +
      '[--engine chromium,firefox,webkit]' +
      (unknown.length ? `\nno engine ${unknown.join(', ')}` : '') +
      (site && !fs.existsSync(path.join(site, 'index.html'))
        ? `\n${site} has no index.html: build the site first (scripts/web)` : ''));
  process.exit(2);
}

let server = null;
let failed = 0;
try {
  server = await startServer(site, { intercept: injectInitScripts });
  if (measureMode) {
    const engine = await launchEngine('chromium');
    try {
      setCurrent({ engine, server, site: path.resolve(site) });
      await measure(server);
    } finally {
      await engine.close();
    }
  } else {
    registerUnit((name, fn) => test(name, fn, { engines: [] }));
    for (const register of kModules) register();
    failed = await runTests({ site: path.resolve(site), server, engineNames, only });
    console.log(failed ? `${failed} failed` : 'all passed');
  }
} catch (e) {
  console.error(String(e && e.stack || e));
  failed = failed || 1;
} finally {
  if (server) await server.close();
}
process.exit(failed ? 1 : 0);
