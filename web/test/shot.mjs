// Screenshots of the site in the phone emulation the browser tests use, for looking at the game
// as a player would: node shot.mjs SITE_DIR OUT.png [QUERY] [SECONDS...]
// One picture per SECONDS after the first frame (OUT-<s>.png when more than one is asked).
// SHOT_SCALE=0.5 keeps the pictures at half the phone's pixels (the game still draws at all).
import { kPhone, launchBrowser } from './browser.mjs';
import { startServer } from './server.mjs';

const [site, out, query = '', ...times] = process.argv.slice(2);
if (!site || !out) {
  console.error('usage: node shot.mjs SITE_DIR OUT.png [QUERY] [SECONDS...]');
  process.exit(2);
}
const seconds = times.length ? times.map(Number) : [2];

const server = await startServer(site, { port: 0 });
const launched = await launchBrowser();
const { browser } = launched;
try {
  const page = await browser.newPage();
  await page.emulate(kPhone);
  page.on('console', (m) => console.log(`console.${m.type()}: ${m.text()}`));
  await page.goto(`${server.url}/${query ? '?' + query : ''}`);
  await page.waitForFunction(() => typeof window.meanderFirstFrame === 'number',
    { timeout: 90000, polling: 100 });
  const first = await page.evaluate(() => window.meanderFirstFrame);
  console.log(`first frame ${first.toFixed(0)} ms`);
  let waited = 0;
  for (const s of seconds) {
    await new Promise((r) => setTimeout(r, (s - waited) * 1000));
    waited = s;
    const file = seconds.length > 1 ? out.replace(/\.png$/, `-${s}.png`) : out;
    const scale = Number(process.env.SHOT_SCALE || 1);
    await page.screenshot({ path: file, clip: { x: 0, y: 0, width: 390, height: 844, scale } });
    console.log(`wrote ${file} at ${s} s`);
  }
  const heap = await page.evaluate(() => (window.Module?.HEAP8?.length || 0) / 1048576);
  console.log(`wasm heap ${heap.toFixed(1)} MiB`);
} finally {
  await launched.close();
  await server.close();
}
