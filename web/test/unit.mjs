// Checks of the site's parts that need no browser: the page's command line from a URL, the
// assembler's output and the test server's answers. run.mjs runs them before the browser tests.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';
import zlib from 'node:zlib';

import { assemble, parseArguments, UsageError } from '../assemble.mjs';
import { acceptedEncodings, startServer } from './server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

function loadShellArguments() {
  const context = { URLSearchParams, BigInt };
  vm.runInNewContext(fs.readFileSync(path.join(here, '../shell/shell.js'), 'utf8'), context);
  return context.meanderArguments;
}

function tempDir(name) {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'meander-' + name + '-'));
}

// A build's outputs as the assembler gets them, small enough to look at.
function buildFixture(wasmText = 'wasm one') {
  const dir = tempDir('build');
  fs.writeFileSync(path.join(dir, 'meander.js'), 'var Module; // ' + 'js '.repeat(200));
  fs.writeFileSync(path.join(dir, 'meander.wasm'), wasmText + ' '.repeat(500));
  fs.writeFileSync(path.join(dir, 'meander.data'), 'data '.repeat(300));
  fs.mkdirSync(path.join(dir, 'icons'));
  for (const icon of ['icon-192.png', 'icon-512.png', 'icon-maskable-512.png']) {
    fs.writeFileSync(path.join(dir, 'icons', icon), 'png ' + icon);
  }
  return {
    dir,
    options: (site) => ({
      site, js: path.join(dir, 'meander.js'), wasm: path.join(dir, 'meander.wasm'),
      data: path.join(dir, 'meander.data'), icons: path.join(dir, 'icons'),
    }),
  };
}

function serviceWorkerOf(site) {
  const text = fs.readFileSync(path.join(site, 'sw.js'), 'utf8');
  const version = JSON.parse(/const VERSION = ("[^"]*");/.exec(text)[1]);
  const files = JSON.parse(/const FILES = (\[[^\]]*\]);/.exec(text)[1]);
  return { version, files };
}

function request(url, { method = 'GET', headers = {}, rawPath } = {}) {
  const u = new URL(url);
  return new Promise((resolve, reject) => {
    const req = http.request({ host: u.hostname, port: u.port, method, headers,
                               path: rawPath ?? u.pathname + u.search }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers,
                                    body: Buffer.concat(chunks) }));
    });
    req.on('error', reject);
    req.end();
  });
}

export function register(test) {
  test('URL parameters: only the whitelisted ones reach the command line', () => {
    const meanderArguments = loadShellArguments();
    const base = ['--data-dir', '/data'];
    const cases = [
      ['', base],
      ['?autopilot=1', ['--autopilot', ...base, '--trace', 'js']],
      ['?trace=1', [...base, '--trace', 'js']],
      ['?level=2&stage=5', ['--level', '2', '--stage', '5', ...base]],
      ['?level=02&stage=016', ['--level', '2', '--stage', '16', ...base]],
      ['?seed=18446744073709551615&stats=1', ['--seed', '18446744073709551615', '--stats', ...base]],
      // Each of these would stop the game with a bad argument, or do more than the page allows.
      ['?level=2', base],
      ['?level=4&stage=1', base],
      ['?level=1&stage=17', base],
      ['?level=0&stage=0', base],
      ['?level=-1&stage=1', base],
      ['?level=1.5&stage=1', base],
      ['?level=0x2&stage=1', base],
      ['?seed=18446744073709551616', base],
      ['?seed=1e3', base],
      ['?autopilot=true&stats=yes&trace=0', base],
      ['?scene=Garage&data-dir=/etc&input=/x&ads=off', base],
      ['?level=1%20--scene%20Garage&stage=1', base],
      ['?level=1&stage=1&level=3', ['--level', '1', '--stage', '1', ...base]],
    ];
    for (const [search, want] of cases) {
      assert.deepEqual([...meanderArguments(search).args], want, search);
    }
  });

  test('Accept-Encoding: q-values and "*" decide what may be sent', () => {
    const cases = [
      ['', { br: false, gzip: false }],
      ['gzip, deflate, br', { br: true, gzip: true }],
      ['br;q=0, gzip', { br: false, gzip: true }],
      ['gzip;q=0.0', { br: false, gzip: false }],
      ['*', { br: true, gzip: true }],
      ['*;q=0, gzip', { br: false, gzip: true }],
      ['identity', { br: false, gzip: false }],
      ['BR', { br: true, gzip: false }],
    ];
    for (const [header, want] of cases) assert.deepEqual(acceptedEncodings(header), want, header);
  });

  test('assembler: every file, compressed copies, and a content-derived version', () => {
    const build = buildFixture();
    const site = path.join(tempDir('site'), 'site');
    const result = assemble(build.options(site), () => {});
    const listed = fs.readdirSync(site).filter((f) => !f.startsWith('.'));
    for (const f of ['index.html', 'shell.js', 'manifest.webmanifest', 'sw.js', 'meander.js',
                     'meander.wasm', 'meander.data', 'icon-192.png', 'icon-512.png',
                     'icon-maskable-512.png']) {
      assert.ok(listed.includes(f), f + ' is in the site');
    }
    const sw = serviceWorkerOf(site);
    // The offline copy holds everything served, except sw.js and the transfer encodings.
    const served = listed.filter((f) => !/\.(gz|br)$/.test(f) && f !== 'sw.js').sort();
    assert.deepEqual([...sw.files].sort(), served);
    assert.equal(sw.version, result.version);
    assert.match(sw.version, /^[0-9a-f]{16}$/);
    for (const f of ['meander.js', 'meander.wasm', 'meander.data', 'index.html',
                     'manifest.webmanifest', 'sw.js']) {
      const raw = fs.readFileSync(path.join(site, f));
      assert.deepEqual(zlib.gunzipSync(fs.readFileSync(path.join(site, f + '.gz'))), raw, f + '.gz');
      assert.deepEqual(zlib.brotliDecompressSync(fs.readFileSync(path.join(site, f + '.br'))), raw,
                       f + '.br');
    }
    assert.ok(!listed.includes('icon-192.png.gz'), 'pictures are not compressed again');
    const appleIcon = () => /rel="apple-touch-icon" href="([^"]*)"/.exec(
        fs.readFileSync(path.join(site, 'index.html'), 'utf8'))[1];
    assert.equal(appleIcon(), 'icon-192.png', 'without a 180 px icon iOS gets the 192 px one');

    // The same build gives the same version; any changed byte a new one, and a new cache.
    assert.equal(assemble(build.options(site), () => {}).version, sw.version);
    const changed = buildFixture('wasm two');
    fs.writeFileSync(path.join(changed.dir, 'icons', 'apple-touch-icon.png'), 'png 180');
    const again = assemble(changed.options(site), () => {});
    assert.notEqual(again.version, sw.version);
    assert.equal(serviceWorkerOf(site).version, again.version);
    assert.equal(appleIcon(), 'apple-touch-icon.png');
    assert.ok(serviceWorkerOf(site).files.includes('apple-touch-icon.png'));
  });

  test('assembler: bad inputs and a directory that is not a site are refused', () => {
    const build = buildFixture();
    const foreign = tempDir('foreign');
    fs.writeFileSync(path.join(foreign, 'notes.md'), 'keep me');
    assert.throws(() => assemble(build.options(foreign), () => {}), UsageError);
    assert.equal(fs.readFileSync(path.join(foreign, 'notes.md'), 'utf8'), 'keep me');

    const site = path.join(tempDir('site'), 'site');
    fs.rmSync(path.join(build.dir, 'icons', 'icon-512.png'));
    assert.throws(() => assemble(build.options(site), () => {}), /icon-512\.png/);
    // Every icon the manifest names, the maskable one too.
    fs.writeFileSync(path.join(build.dir, 'icons', 'icon-512.png'), 'png 512');
    fs.rmSync(path.join(build.dir, 'icons', 'icon-maskable-512.png'));
    assert.throws(() => assemble(build.options(site), () => {}), /icon-maskable-512\.png/);
    assert.throws(() => assemble({ ...build.options(site), js: path.join(build.dir, 'x.js') },
                                 () => {}), /meander\.js/);
    assert.throws(() => parseArguments(['site', '--js', 'a.js']), /--wasm/);
    assert.throws(() => parseArguments(['site', '--js']), /needs a value/);
    assert.throws(() => parseArguments(['site', '--zip', 'x']), /unknown option/);
  });

  test('server: types, pre-compressed copies, caching and paths that leave the site', async () => {
    const build = buildFixture();
    const site = path.join(tempDir('site'), 'site');
    assemble(build.options(site), () => {});
    const outside = path.join(path.dirname(site), 'secret.txt');
    fs.writeFileSync(outside, 'secret');
    fs.symlinkSync(outside, path.join(site, 'link.txt'));
    const server = await startServer(site);
    try {
      const wasm = fs.readFileSync(path.join(site, 'meander.wasm'));
      const cases = [
        // [path, accept-encoding, status, content-type, content-encoding, body file]
        ['/', '', 200, 'text/html; charset=utf-8', undefined, 'index.html'],
        ['/?level=2&stage=5', '', 200, 'text/html; charset=utf-8', undefined, 'index.html'],
        ['/meander.wasm', '', 200, 'application/wasm', undefined, 'meander.wasm'],
        ['/meander.wasm', 'gzip, deflate, br', 200, 'application/wasm', 'br', 'meander.wasm.br'],
        ['/meander.wasm', 'br;q=0, gzip', 200, 'application/wasm', 'gzip', 'meander.wasm.gz'],
        ['/manifest.webmanifest', '', 200, 'application/manifest+json; charset=utf-8', undefined,
         'manifest.webmanifest'],
        ['/icon-192.png', 'br', 200, 'image/png', undefined, 'icon-192.png'],
        ['/meander.data', 'gzip', 200, 'application/octet-stream', 'gzip', 'meander.data.gz'],
        ['/nothing.js', '', 404],
        ['/../secret.txt', '', 400],
        ['/%2e%2e/secret.txt', '', 400],
        ['/a/%2e%2e/%2e%2e/secret.txt', '', 400],
        ['/..%2fsecret.txt', '', 400],
        ['/..%5csecret.txt', '', 400],
        ['/%E0%A4%A', '', 400],
        ['/index.html%00.png', '', 400],
        ['/.meander-site', '', 400],
        ['/link.txt', '', 404],
      ];
      for (const [p, enc, status, type, coding, file] of cases) {
        const r = await request(server.url, { rawPath: p, headers: { 'Accept-Encoding': enc } });
        assert.equal(r.status, status, p + ' ' + enc);
        if (status !== 200) continue;
        assert.equal(r.headers['content-type'], type, p);
        assert.equal(r.headers['content-encoding'], coding, p + ' ' + enc);
        assert.deepEqual(r.body, fs.readFileSync(path.join(site, file)), p + ' ' + enc);
      }
      const first = await request(server.url + 'meander.wasm');
      assert.deepEqual(first.body, wasm);
      const again = await request(server.url + 'meander.wasm',
                                  { headers: { 'If-None-Match': first.headers.etag } });
      assert.equal(again.status, 304);
      assert.equal((await request(server.url, { method: 'POST' })).status, 405);
      const head = await request(server.url + 'meander.wasm', { method: 'HEAD' });
      assert.equal(head.status, 200);
      assert.equal(Number(head.headers['content-length']), wasm.length);
    } finally {
      await server.close();
    }
    // Stopped means stopped: the service worker test relies on it.
    await assert.rejects(request(server.url));
  });
}
