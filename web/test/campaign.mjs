// Plays the whole campaign in the browser with the autopilot (from the title, as a demo) and
// prints the wasm heap as it goes: node campaign.mjs SITE_DIR [MINUTES]
// The heap never shrinks, so its size at the end is its peak.
import { kPhone, launchBrowser } from './browser.mjs';
import { startServer } from './server.mjs';

const [site, minutesText = '60'] = process.argv.slice(2);
if (!site) {
  console.error('usage: node campaign.mjs SITE_DIR [MINUTES]');
  process.exit(2);
}
const deadline = Date.now() + Number(minutesText) * 60000;

const server = await startServer(site, { port: 0 });
const launched = await launchBrowser();
const { browser } = launched;
let code = 1;
try {
  const page = await browser.newPage();
  await page.emulate(kPhone);
  page.on('error', (e) => console.log('page crashed: ' + e.message));
  page.on('framenavigated', (f) => {
    if (f === page.mainFrame()) console.log('navigated to ' + f.url());
  });
  page.on('console', (m) => {
    if (m.type() === 'error' || m.type() === 'warn') console.log(`console.${m.type()}: ${m.text()}`);
  });
  await page.goto(`${server.url}/?autopilot=1`);
  for (;;) {
    await new Promise((r) => setTimeout(r, 20000));
    const s = await page.evaluate(() => {
      // Emptied in place as it is read (the page keeps pushing to the same array), so a long
      // run does not grow the page's memory.
      const t = (window.meanderTrace || []).splice(0);
      const wins = t.filter((e) => e.event === 'finish' && e.won).length;
      const losses = t.filter((e) => e.event === 'finish' && !e.won).length;
      const last = t.filter((e) => e.event === 'log' && /autopilot: level/.test(e.text)).pop();
      window.meanderCampaign = window.meanderCampaign || { wins: 0, losses: 0 };
      window.meanderCampaign.wins += wins;
      window.meanderCampaign.losses += losses;
      return { heap: (window.Module?.HEAP8?.length || 0) / 1048576, ...window.meanderCampaign,
               at: last ? last.text : '' };
    });
    console.log(`${new Date().toISOString()} heap ${s.heap.toFixed(1)} MiB, stages cleared ` +
                `${s.wins}, lost ${s.losses} ${s.at}`);
    if (s.wins >= 48) {
      code = 0;
      break;
    }
    if (Date.now() > deadline) break;
  }
} finally {
  await launched.close();
  await server.close();
}
process.exit(code);
