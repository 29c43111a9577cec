// The three browser engines the browser tests drive, each behind the same page driver (a
// "phone"): Chromium (Debian's, headless, through puppeteer-core over CDP), Firefox (Debian's
// firefox-esr, through puppeteer-core over WebDriver BiDi, on a virtual display: headless
// Firefox has no WebGL here) and WebKit (WebKitGTK's MiniBrowser through WebKitWebDriver and
// selenium-webdriver, on a virtual display). A phone:
//
//   goto(url), reload()              navigate, and wait for the page's load
//   read(fn, ...args)                fn evaluated in the page without any user activation; its
//                                    result (awaited) comes back as JSON
//   waitFor(fn, args, { timeout })   read until fn's result is truthy; that result
//   tap(x, y)                        a tap at a point of the page, by touch where the driver has
//                                    it (Chromium, Firefox), else by the mouse (WebKit)
//   touchStart/touchMove/touchEnd    one finger's drag, likewise
//   click(x, y), press(key)          the mouse and the keyboard ("Escape", "Enter", ...)
//   screenshot()                     a PNG of the page's viewport at its device pixels
//   setViewport({ width, height })   the page's size in CSS pixels
//   viewport()                       { width, height, deviceScaleFactor } now
//   init(fn, ...args)                fn runs in every page this phone loads from now on, before
//                                    the page's own scripts (on WebKit, a page its service
//                                    worker answers gets it only once the page has loaded)
//   errors(), warnings()             what reached the console as an error / a warning
//   close()
// and, on Chromium only, `page` (puppeteer's) and `cdp` (a CDP session of it) for the tests that
// need Chromium's own protocol.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';

import puppeteer from 'puppeteer-core';

import { kPhone, launchBrowser } from './browser.mjs';

export const kEngineNames = ['chromium', 'firefox', 'webkit'];
export const kAllEngines = kEngineNames;

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A phone 390 x 844 CSS pixels at a pixel ratio of 3; WebKit's window is no narrower than 447
// (MiniBrowser's toolbar), so there the phone is as tall for its width, at a ratio of 2.
const kWebKitPhone = { width: 447, height: 967, deviceScaleFactor: 2 };

// The expression that runs fn(...args) in the page and hands back its awaited result as JSON.
function expressionOf(fn, args) {
  return `(async () => JSON.stringify(await (${fn})(...${JSON.stringify(args)}) ?? null))()`;
}

// Errors a page's own scripts report, kept in the page, for the engine whose driver does not
// pass the console on (WebKit). The tab's session storage keeps them too, so that what a page
// reported outlives its reloads (the page's own as well), as the other drivers' console does.
function captureConsole() {
  let kept = { errors: [], warnings: [] };
  try {
    kept = JSON.parse(sessionStorage.getItem('__harnessConsole')) || kept;
  } catch (e) {
    // no session storage: this document's alone
  }
  Object.defineProperty(window, '__harnessConsole', { value: kept });
  const add = (list, line) => {
    list.push(line);
    try {
      sessionStorage.setItem('__harnessConsole', JSON.stringify(kept));
    } catch (e) {
      // kept in the page only
    }
  };
  const text = (args) => args.map((a) => (a && a.stack) || String(a)).join(' ');
  const error = console.error.bind(console);
  const warn = console.warn.bind(console);
  console.error = (...args) => { add(kept.errors, text(args)); error(...args); };
  console.warn = (...args) => { add(kept.warnings, text(args)); warn(...args); };
  window.addEventListener('error', (e) => add(kept.errors, 'uncaught: ' + e.message));
  window.addEventListener('unhandledrejection', (e) => add(kept.errors,
      'unhandled rejection: ' + ((e.reason && e.reason.message) || e.reason)));
}

class Phone {
  constructor(name) {
    this.name = name;
    this.consoleErrors = [];
    this.consoleWarnings = [];
  }

  async waitFor(fn, args = [], { timeout = 30000, polling = 100, what } = {}) {
    const deadline = Date.now() + timeout;
    let last;
    for (;;) {
      try {
        const value = await this.read(fn, ...args);
        if (value) return value;
      } catch (e) {
        last = e;  // a page between two documents: try again
      }
      if (Date.now() > deadline) {
        throw new Error('waited in vain for ' + (what || String(fn).slice(0, 80)) +
                        (last ? ` (last: ${last.message})` : ''));
      }
      await sleep(polling);
    }
  }

  async errors() {
    return this.consoleErrors.slice();
  }

  async warnings() {
    return this.consoleWarnings.slice();
  }

  viewport() {
    return { ...this.size };
  }
}

// -- Chromium and Firefox, through puppeteer ----------------------------------------------------

class PuppeteerPhone extends Phone {
  static async open(name, browser, { viewport } = {}) {
    const phone = new PuppeteerPhone(name);
    phone.context = await browser.createBrowserContext();
    phone.page = await phone.context.newPage();
    phone.size = { width: 390, height: 844, deviceScaleFactor: 3 };
    if (name === 'chromium') {
      await phone.page.emulate(kPhone);
      phone.cdp = await phone.page.createCDPSession();
    }
    await phone.setViewport(viewport || {});
    phone.page.on('console', (m) => {
      if (m.type() === 'error') {
        phone.consoleErrors.push(m.text() + ' @ ' + (m.location()?.url || ''));
      } else if (m.type() === 'warn' || m.type() === 'warning') {
        phone.consoleWarnings.push(m.text());
      }
    });
    phone.page.on('pageerror', (e) => phone.consoleErrors.push('uncaught: ' + e.message));
    return phone;
  }

  async goto(u) {
    await this.page.goto(u);
  }

  async reload() {
    await this.page.reload();
  }

  async read(fn, ...args) {
    const expression = expressionOf(fn, args);
    if (this.cdp) {
      const r = await this.cdp.send('Runtime.evaluate', {
        expression, awaitPromise: true, returnByValue: true, userGesture: false,
      });
      if (r.exceptionDetails) {
        throw new Error('in the page: ' + (r.exceptionDetails.exception?.description ||
                                           r.exceptionDetails.text));
      }
      return JSON.parse(r.result.value ?? 'null');
    }
    // WebDriver BiDi's own evaluate, as puppeteer's would be but without the user activation.
    const realm = this.page.mainFrame().browsingContext.defaultRealm;
    const r = await realm.evaluate(expression, true, {
      userActivation: false, resultOwnership: 'none',
    });
    if (r.type === 'exception') {
      throw new Error('in the page: ' + (r.exceptionDetails?.text || 'an exception'));
    }
    return JSON.parse(r.result.value ?? 'null');
  }

  async tap(x, y) {
    await this.page.touchscreen.tap(x, y);
  }

  async touchStart(x, y) {
    await this.page.touchscreen.touchStart(x, y);
  }

  async touchMove(x, y) {
    await this.page.touchscreen.touchMove(x, y);
  }

  async touchEnd() {
    await this.page.touchscreen.touchEnd();
  }

  async click(x, y) {
    await this.page.mouse.click(x, y);
  }

  async press(key) {
    await this.page.keyboard.press(key);
  }

  async screenshot() {
    return Buffer.from(await this.page.screenshot());
  }

  async setViewport({ width = this.size.width, height = this.size.height,
                      deviceScaleFactor = this.size.deviceScaleFactor, ...rest } = {}) {
    await this.page.setViewport({ ...kPhone.viewport, width, height, deviceScaleFactor, ...rest });
    this.size = { width, height, deviceScaleFactor };
  }

  async init(fn, ...args) {
    await this.page.evaluateOnNewDocument(fn, ...args);
  }

  async close() {
    await this.context.close();
  }
}

async function launchChromium() {
  const launched = await launchBrowser();
  return {
    name: 'chromium',
    touch: true,
    browser: launched.browser,
    openPhone: (options) => PuppeteerPhone.open('chromium', launched.browser, options),
    close: () => launched.close(),
  };
}

function findProgram(names, envName) {
  if (process.env[envName]) return process.env[envName];
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of names) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch (e) {
        // not here
      }
    }
  }
  throw new Error(`no ${names[0]}: put it on PATH or name it in ${envName}`);
}

// A virtual X display of its own for the engines that need one, gone with close().
async function startDisplay(width, height) {
  const xvfb = findProgram(['Xvfb'], 'XVFB');
  const child = spawn(xvfb, ['-displayfd', '3', '-screen', '0', `${width}x${height}x24`,
                             '-nolisten', 'tcp'], { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
  let errText = '';
  child.stderr.on('data', (d) => { errText += d; });
  const display = await new Promise((resolve, reject) => {
    let text = '';
    child.stdio[3].on('data', (d) => {
      text += d;
      if (text.includes('\n')) resolve(':' + text.trim());
    });
    child.on('exit', (code) => reject(new Error(`Xvfb stopped (${code}): ${errText.trim()}`)));
    setTimeout(() => reject(new Error('Xvfb gave no display within 10 s')), 10000);
  });
  return {
    display,
    close() {
      return new Promise((resolve) => {
        if (child.exitCode !== null) return resolve();
        child.once('exit', () => resolve());
        child.kill();
      });
    },
  };
}

async function launchFirefox() {
  const screen = await startDisplay(1280, 1024);
  try {
    const browser = await puppeteer.launch({
      browser: 'firefox',
      executablePath: findProgram(['firefox-esr', 'firefox'], 'FIREFOX'),
      headless: false,
      env: { ...process.env, DISPLAY: screen.display },
      extraPrefsFirefox: {
        // Software GL counts as a "major performance caveat", which Firefox refuses WebGL for.
        'webgl.force-enabled': true,
        'webgl.disable-fail-if-major-performance-caveat': true,
        // A desktop Firefox gives touch events only for a touch screen it knows of.
        'dom.w3c_touch_events.enabled': 1,
        // No sound device here: Firefox's stand-in for one, so that an audio context can run
        // (its autoplay rule is Firefox's own all the same).
        'media.cubeb.force_mock_context': true,
      },
      protocolTimeout: 240000,
    });
    return {
      name: 'firefox',
      touch: true,
      browser,
      openPhone: (options) => PuppeteerPhone.open('firefox', browser, options),
      async close() {
        await browser.close();
        await screen.close();
      },
    };
  } catch (e) {
    await screen.close();
    throw e;
  }
}

// -- WebKit, through WebKitWebDriver -------------------------------------------------------------

async function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.once('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

// MiniBrowser lives beside the WebKitGTK library, not on PATH.
function findMiniBrowser() {
  if (process.env.MINIBROWSER) return process.env.MINIBROWSER;
  for (const lib of ['/usr/lib', '/usr/local/lib']) {
    let dirs = [];
    try {
      dirs = fs.readdirSync(lib).map((d) => path.join(lib, d)).concat([lib]);
    } catch (e) {
      continue;
    }
    for (const dir of dirs) {
      for (const api of ['webkit2gtk-4.1', 'webkitgtk-6.0', 'webkit2gtk-4.0']) {
        const candidate = path.join(dir, api, 'MiniBrowser');
        if (fs.existsSync(candidate)) return candidate;
      }
    }
  }
  return findProgram(['MiniBrowser'], 'MINIBROWSER');
}

class WebKitPhone extends Phone {
  static async open(driverUrl, hooks, { viewport } = {}) {
    const { Builder } = await import('selenium-webdriver');
    const phone = new WebKitPhone('webkit');
    phone.hooks = hooks;
    phone.scripts = [`(${captureConsole})();`];
    phone.scriptsId = hooks.register(phone.scripts);
    phone.driver = await new Builder().usingServer(driverUrl).withCapabilities({
      browserName: 'MiniBrowser',
      'webkitgtk:browserOptions': {
        binary: findMiniBrowser(),
        // Safari's own rule: sound only after a user activation.
        args: ['--automation', '--autoplay-policy=allow-without-sound'],
      },
    }).build();
    await phone.driver.manage().setTimeouts({ script: 240000, pageLoad: 120000 });
    phone.size = { ...kWebKitPhone };
    await phone.setViewport(viewport || {});
    return phone;
  }

  async goto(u) {
    // The server inlines this phone's init scripts into a page whose address names it.
    const address = new URL(u);
    address.searchParams.set('harness', this.scriptsId);
    await this.driver.get(address.href);
    await this.lateInit();
  }

  async reload() {
    await this.driver.navigate().refresh();
    await this.lateInit();
  }

  // A page that never reached the server (the service worker answered it from its copy, or
  // the page reloaded itself without the phone's address) gets its init scripts late: once it
  // has loaded, before the game is far into its start (its first frame is a second away), or at
  // the first read of it.
  lateScripts() {
    return `if (!window.__harnessConsole) {\n${this.scripts.join('\n')}\n}`;
  }

  async lateInit() {
    await this.driver.executeScript(this.lateScripts());
  }

  async read(fn, ...args) {
    // Execute Script gives the page no user activation (navigator.userActivation stays false).
    const json = await this.driver.executeAsyncScript(
        `${this.lateScripts()}
         const done = arguments[arguments.length - 1];
         ${expressionOf(fn, args)}.then(done,
             (e) => done(JSON.stringify({ __error: String(e && e.stack || e) })));`);
    const value = JSON.parse(json ?? 'null');
    if (value && typeof value === 'object' && '__error' in value) {
      throw new Error('in the page: ' + value.__error);
    }
    return value;
  }

  // WebKitGTK's WebDriver takes touch actions but hands the page mouse events for them: the
  // pointer it is, honestly.
  async pointer(steps) {
    const { Origin } = await import('selenium-webdriver');
    let actions = this.driver.actions();
    for (const [kind, x, y] of steps) {
      if (kind === 'move') {
        actions = actions.move({ x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT,
                                 duration: 0 });
      } else if (kind === 'down') {
        actions = actions.press();
      } else if (kind === 'up') {
        actions = actions.release();
      } else if (kind === 'pause') {
        actions = actions.pause(x);
      }
    }
    await actions.perform();
  }

  async tap(x, y) {
    await this.pointer([['move', x, y], ['down'], ['pause', 30], ['up']]);
  }

  async touchStart(x, y) {
    await this.pointer([['move', x, y], ['down']]);
  }

  async touchMove(x, y) {
    await this.pointer([['move', x, y]]);
  }

  async touchEnd() {
    await this.pointer([['up']]);
  }

  async click(x, y) {
    await this.tap(x, y);
  }

  async press(key) {
    const { Key } = await import('selenium-webdriver');
    const code = { Escape: Key.ESCAPE, Enter: Key.ENTER, Space: Key.SPACE }[key] || key;
    await this.driver.actions().keyDown(code).keyUp(code).perform();
  }

  async screenshot() {
    return Buffer.from(await this.driver.takeScreenshot(), 'base64');
  }

  async setViewport({ width = this.size.width, height = this.size.height } = {}) {
    // The window's size less what the page gets is MiniBrowser's toolbar and frame.
    const window = this.driver.manage().window();
    await window.setRect({ width, height });
    for (let i = 0; i < 3; ++i) {
      const inner = await this.read(() => [innerWidth, innerHeight]).catch(() => null);
      if (!inner || (inner[0] === width && inner[1] === height)) break;
      const rect = await window.getRect();
      await window.setRect({ width: rect.width + width - inner[0],
                             height: rect.height + height - inner[1] });
    }
    this.size = { width, height, deviceScaleFactor: kWebKitPhone.deviceScaleFactor };
  }

  async init(fn, ...args) {
    this.scripts.push(`(${fn})(...${JSON.stringify(args)});`);
  }

  async errors() {
    const kept = await this.read(() => window.__harnessConsole || null).catch(() => null);
    return this.consoleErrors.concat(kept ? kept.errors : []);
  }

  async warnings() {
    const kept = await this.read(() => window.__harnessConsole || null).catch(() => null);
    return this.consoleWarnings.concat(kept ? kept.warnings : []);
  }

  async close() {
    this.hooks.forget(this.scriptsId);
    await this.driver.quit().catch(() => {});
  }
}

async function launchWebKit(hooks) {
  // Twice the CSS pixels, as a phone's screen has them.
  const screen = await startDisplay(1400, 2200);
  const port = await freePort();
  const driver = spawn(findProgram(['WebKitWebDriver'], 'WEBKITWEBDRIVER'),
                       ['--host=127.0.0.1', `--port=${port}`], {
    stdio: ['ignore', 'ignore', 'pipe'],
    env: { ...process.env, DISPLAY: screen.display, GDK_SCALE: '2' },
  });
  let errText = '';
  driver.stderr.on('data', (d) => { errText = (errText + d).slice(-2000); });
  const driverUrl = `http://127.0.0.1:${port}`;
  const deadline = Date.now() + 10000;
  for (;;) {
    const up = await fetch(driverUrl + '/status').then((r) => r.ok).catch(() => false);
    if (up) break;
    if (Date.now() > deadline || driver.exitCode !== null) {
      driver.kill();
      await screen.close();
      throw new Error('WebKitWebDriver did not start: ' + errText.trim());
    }
    await sleep(100);
  }
  return {
    name: 'webkit',
    touch: false,
    openPhone: (options) => WebKitPhone.open(driverUrl, hooks, options),
    async close() {
      await new Promise((resolve) => {
        if (driver.exitCode !== null) return resolve();
        driver.once('exit', () => resolve());
        driver.kill();
      });
      await screen.close();
    },
  };
}

export async function launchEngine(name, hooks) {
  if (name === 'chromium') return launchChromium();
  if (name === 'firefox') return launchFirefox();
  if (name === 'webkit') return launchWebKit(hooks);
  throw new Error('no engine ' + name + ' (there are ' + kEngineNames.join(', ') + ')');
}
