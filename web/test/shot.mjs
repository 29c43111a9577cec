// Screenshots of the site in the phone emulation the browser tests use, for looking at the game
// as a player would: node shot.mjs SITE_DIR OUT.png [QUERY] [SECONDS...]
// One picture per SECONDS after the first frame (OUT-<s>.png when more than one is asked).
// SHOT_SCALE=0.5 keeps the pictures at half the phone's pixels (the game still draws at all).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { startServer } from './server.mjs';

const [site, out, query = '', ...times] = process.argv.slice(2);
if (!site || !out) {
  console.error('usage: node shot.mjs SITE_DIR OUT.png [QUERY] [SECONDS...]');
  process.exit(2);
}
const seconds = times.length ? times.map(Number) : [2];

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(dir, 'chromium');
    if (fs.existsSync(candidate)) return candidate;
  }
  throw new Error('no Chromium: put chromium on PATH or name it in CHROMIUM');
}

const server = await startServer(site, { port: 0 });
const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'meander-shot-'));
const args = ['--no-first-run', '--disable-background-networking', '--disable-component-update',
  '--disable-sync', '--disable-quic', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true,
  userDataDir, args, protocolTimeout: 240000 });
try {
  const page = await browser.newPage();
  await page.emulate({ viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true,
    hasTouch: true }, userAgent: await browser.userAgent() });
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
  await browser.close();
  await server.close();
  fs.rmSync(userDataDir, { recursive: true, force: true });
}
