// The offline copy: the site plays with its server gone, and a rebuilt site takes its place.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { assemble } from '../assemble.mjs';
import {
  assertNoErrors, assertTitleShown, firstFrame, kTitleSky, noGameHere, openPhone, screenFigures,
  siteDir, sleep, startSiteServer, test, waitForEvent,
} from './harness.mjs';

const versionOf = (dir) =>
  /const VERSION = "([^"]*)"/.exec(fs.readFileSync(path.join(dir, 'sw.js'), 'utf8'))?.[1];

export function register() {
  test('browser: after one visit the site loads and renders with the server stopped', async () => {
    // A server of its own, so stopping it leaves the other tests theirs.
    const server = await startSiteServer(siteDir());
    let stopped = false;
    const phone = await openPhone();
    try {
      await phone.goto(server.url + '?trace=1');
      await firstFrame(phone);
      const version = versionOf(siteDir());
      await phone.waitFor(async (v) => {
        if (!navigator.serviceWorker.controller) return false;
        return (await caches.keys()).includes('meander-' + v);
      }, [version], { timeout: 60000, polling: 250,
                      what: `a service worker in control with cache meander-${version}` });
      await server.close();
      stopped = true;
      await phone.reload();
      await firstFrame(phone);
      await waitForEvent(phone, { event: 'scene', name: 'Top' }, { timeout: 20000 });
      await sleep(1500);
      assertTitleShown(phone, await screenFigures(phone, kTitleSky));
      await assertNoErrors(phone);
    } finally {
      await phone.close();
      if (!stopped) await server.close();
    }
  });

  test('browser: a rebuilt site replaces the offline copy', async () => {
    noGameHere();
    const site = siteDir();
    // A copy of the site to rebuild, from the site's own game files and icons.
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'meander-rebuild-'));
    const inputs = path.join(work, 'in');
    fs.mkdirSync(path.join(inputs, 'icons'), { recursive: true });
    for (const f of fs.readdirSync(site)) {
      if (/^meander\.(js|wasm|data)$/.test(f)) fs.copyFileSync(path.join(site, f), path.join(inputs, f));
      if (f.endsWith('.png')) fs.copyFileSync(path.join(site, f), path.join(inputs, 'icons', f));
    }
    const copy = path.join(work, 'site');
    const build = () => assemble({
      site: copy, js: path.join(inputs, 'meander.js'), wasm: path.join(inputs, 'meander.wasm'),
      data: fs.existsSync(path.join(inputs, 'meander.data')) ? path.join(inputs, 'meander.data') : null,
      icons: path.join(inputs, 'icons'),
    }, () => {}).version;
    const server = await startSiteServer((build(), copy));
    const phone = await openPhone();
    const waitForCaches = (want) => phone.waitFor(async (w) =>
      JSON.stringify((await caches.keys()).sort()) === JSON.stringify(w), [want],
    { timeout: 60000, polling: 250, what: `the caches ${want}` });
    try {
      const first = versionOf(copy);
      await phone.goto(server.url);
      await firstFrame(phone);
      await waitForCaches(['meander-' + first]);
      fs.appendFileSync(path.join(inputs, 'meander.js'), '\n// rebuilt\n');
      const second = build();
      if (second === first) throw new Error('a changed meander.js kept the version ' + first);
      // The visit after the rebuild finds the new service worker; it takes over at once and
      // drops the old copy, so the next visit runs the new build.
      await phone.reload();
      await firstFrame(phone);
      await waitForCaches(['meander-' + second]);
      await phone.reload();
      await firstFrame(phone);
      const tail = await phone.read(async () => (await (await fetch('meander.js')).text()).slice(-12));
      if (!tail.includes('rebuilt')) throw new Error('the page still gets the old meander.js');
      await assertNoErrors(phone);
    } finally {
      await phone.close();
      await server.close();
      fs.rmSync(work, { recursive: true, force: true });
    }
  });
}
