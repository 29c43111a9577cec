// A start that fails tells the player: for each way a start fails, the page shows a panel that
// says what happened in plain words with a Retry, the loading bar stops showing progress, and
// the console keeps the technical line.
import fs from 'node:fs';
import path from 'node:path';

import {
  firstFrame, kAllEngines, siteDir, sleep, startSiteServer, test, withPhone,
} from './harness.mjs';

// Server faults, each for one file of the site.
const answer = (status, body = '') => (res) => {
  res.writeHead(status, { 'Content-Type': 'text/plain', 'Cache-Control': 'no-store' });
  res.end(body);
};
const kFaults = {
  unavailable: () => answer(503, 'busy\n'),
  missing: () => answer(404, 'not found\n'),
  // A file that is no WebAssembly at all (an error page a proxy sends as it is, a cut file).
  garbage: () => (res) => {
    res.writeHead(200, { 'Content-Type': 'application/wasm', 'Cache-Control': 'no-store' });
    res.end(Buffer.from('<html>this is not the game</html>'));
  },
  // The first part of the file, then nothing more, the connection left open.
  stalls: (file) => (res) => {
    const bytes = fs.readFileSync(path.join(siteDir(), file));
    res.writeHead(200, { 'Content-Type': 'application/wasm', 'Cache-Control': 'no-store',
                         'Content-Length': bytes.length });
    res.write(bytes.subarray(0, 64 * 1024));
  },
};

function faultFor(file, kind) {
  const respond = kFaults[kind](file);
  const fault = {
    on: true,
    intercept(req, res) {
      if (!fault.on || new URL(req.url, 'http://x').pathname !== '/' + file) return false;
      respond(res);
      return true;
    },
  };
  return fault;
}

// Browsers without WebGL 2, as a page sees them.
function noWebGL2Anywhere() {
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
    return type === 'webgl2' ? null : getContext.call(this, type, ...rest);
  };
}
function noWebGL2ForTheGame() {
  // The page's own look finds one; the game's canvas, asked with the game's attributes, none.
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
    return type === 'webgl2' && this.id === 'canvas' ? null : getContext.call(this, type, ...rest);
  };
}
function shadersThrow() {
  WebGL2RenderingContext.prototype.createShader = function () {
    throw new Error('this GL driver has gone away');
  };
}

// [name, the fault (server: [file, kind]; page: a script run before the page's), the words the
// panel says, the console's technical line, engines]
const kCases = [
  ['there is no WebGL 2', { page: noWebGL2Anywhere },
   /WebGL 2 is off or missing/, /no WebGL 2/, kAllEngines],
  ['the game\'s canvas gets no WebGL 2 context', { page: noWebGL2ForTheGame },
   /WebGL 2 is off or missing/, /cannot open a window with WebGL 2/, kAllEngines],
  ['meander.wasm answers 503', { server: ['meander.wasm', 'unavailable'] },
   /meander\.wasm failed \(the server answered 503\)/, /meander\.wasm: HTTP 503/, kAllEngines],
  ['meander.data answers 503', { server: ['meander.data', 'unavailable'] },
   /meander\.data failed \(the server answered Service Unavailable\)/, /meander\.data/,
   kAllEngines],
  ['meander.js is missing', { server: ['meander.js', 'missing'] },
   /meander\.js failed/, /could not load meander\.js/, kAllEngines],
  ['meander.wasm does not compile', { server: ['meander.wasm', 'garbage'] },
   /could not load the game's code/, /meander\.wasm: .*(CompileError|compil)/i, kAllEngines],
  ['the game throws before its first frame', { page: shadersThrow },
   /stopped while it was starting/, /this GL driver has gone away/, kAllEngines],
  // Waits out the page's patience (15 s) on the two engines of phones.
  ['the download of meander.wasm stops', { server: ['meander.wasm', 'stalls'] },
   /The download has stopped/, null, ['chromium', 'webkit']],
];

const panel = (phone) => phone.read(() => {
  const p = document.getElementById('failed');
  const button = document.getElementById('retry').getBoundingClientRect();
  return {
    shown: !p.hidden && getComputedStyle(p).display !== 'none',
    text: p.innerText,
    retry: [button.left + button.width / 2, button.top + button.height / 2],
    barShown: getComputedStyle(document.querySelector('#loading .bar')).visibility !== 'hidden',
    firstFrame: typeof window.meanderFirstFrame === 'number',
  };
});

export function register() {
  for (const [name, fault, words, line, engines] of kCases) {
    test(`browser: a failed start tells the player when ${name}`, async () => {
      const serverFault = fault.server ? faultFor(...fault.server) : null;
      const server = await startSiteServer(siteDir(), serverFault && serverFault.intercept);
      try {
        await withPhone(async (phone) => {
          if (fault.page) await phone.init(fault.page);
          await phone.goto(server.url);
          const shown = await phone.waitFor(async () => {
            const p = document.getElementById('failed');
            return !p.hidden;
          }, [], { timeout: 40000, what: 'the panel of a failed start' });
          if (!shown) throw new Error('no panel');
          const p = await panel(phone);
          if (!words.test(p.text)) throw new Error('the panel says: ' + JSON.stringify(p.text));
          if (!/Retry/.test(p.text)) throw new Error('the panel has no Retry: ' + p.text);
          if (p.barShown) throw new Error('the loading bar still shows beside the panel');
          if (p.firstFrame) throw new Error('the game drew a frame all the same');
          if (/OpenGL/.test(p.text)) throw new Error('the panel names the desktop\'s API');
          const errors = await phone.errors();
          if (line && !errors.some((e) => /meander: the game could not start: /.test(e) &&
                                            line.test(e))) {
            throw new Error('the console lacks the technical line: ' + JSON.stringify(errors));
          }
          if (errors.some((e) => /OpenGL 3\.3/.test(e))) {
            throw new Error('the web build\'s log names OpenGL 3.3: ' + JSON.stringify(errors));
          }
          if (!serverFault) return;
          // The fault gone, Retry starts the game.
          serverFault.on = false;
          await sleep(300);
          await phone.tap(...p.retry);
          await firstFrame(phone, 60000);
          const after = await panel(phone);
          if (after.shown) throw new Error('the panel stays over the game after Retry');
        });
      } finally {
        await server.close();
      }
    }, { engines });
  }
}
