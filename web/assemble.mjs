#!/usr/bin/env node
// Puts the web build's static site together: the page shell, the game's emscripten output and
// the app icons, a service worker that knows every file and the site's version, and
// pre-compressed copies for servers that send them as they are. Prints what a first start
// downloads.
//
//   node web/assemble.mjs SITE_DIR --js meander.js --wasm meander.wasm [--data meander.data]
//                         --icons DIR
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

const here = path.dirname(fileURLToPath(import.meta.url));
export const shellDir = path.join(here, 'shell');

// What the server may send compressed; pictures are compressed already.
const kCompressible = new Set(['.js', '.wasm', '.data', '.html', '.json', '.webmanifest']);
// A site directory holds only files like these, so clearing it cannot take anything else.
const kSiteFiles = new Set([...kCompressible, '.png', '.css', '.gz', '.br', '.txt', '.ico']);
const kMarker = '.meander-site';
const kAppleIcon = 'apple-touch-icon.png';

// The icons the manifest names: each must come with the build's icons.
function manifestIcons() {
  const manifest = JSON.parse(fs.readFileSync(path.join(shellDir, 'manifest.webmanifest'), 'utf8'));
  return (manifest.icons || []).map((icon) => icon.src);
}

export class UsageError extends Error {}

export function parseArguments(argv) {
  const options = { site: null, js: null, wasm: null, data: null, icons: null };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    const key = { '--js': 'js', '--wasm': 'wasm', '--data': 'data', '--icons': 'icons' }[a];
    if (key) {
      if (i + 1 >= argv.length) throw new UsageError(a + ' needs a value');
      options[key] = argv[++i];
    } else if (a.startsWith('--')) {
      throw new UsageError('unknown option ' + a);
    } else if (options.site === null) {
      options.site = a;
    } else {
      throw new UsageError('one site directory only, got ' + a);
    }
  }
  for (const need of ['site', 'js', 'wasm', 'icons']) {
    if (!options[need]) throw new UsageError('missing ' + (need === 'site' ? 'SITE_DIR' : '--' + need));
  }
  return options;
}

function sha256(bytes) {
  return createHash('sha256').update(bytes).digest('hex');
}

// Empties SITE_DIR for a new build, refusing a directory that holds anything a site would not.
function prepareSite(site) {
  if (!fs.existsSync(site)) {
    fs.mkdirSync(site, { recursive: true });
  } else {
    if (!fs.statSync(site).isDirectory()) throw new UsageError(site + ' is not a directory');
    const entries = fs.readdirSync(site, { withFileTypes: true });
    const marked = entries.some((e) => e.name === kMarker);
    const foreign = entries.filter((e) => e.name !== kMarker &&
        !(e.isFile() && kSiteFiles.has(path.extname(e.name))));
    if (!marked && foreign.length) {
      throw new UsageError(site + ' holds files that are not a site (' +
          foreign.slice(0, 3).map((e) => e.name).join(', ') + '); give an empty or new directory');
    }
    for (const e of entries) fs.rmSync(path.join(site, e.name), { recursive: true, force: true });
  }
  fs.writeFileSync(path.join(site, kMarker), 'written by web/assemble.mjs; emptied on each run\n');
}

function copyInto(site, from, name) {
  if (!fs.existsSync(from) || !fs.statSync(from).isFile()) throw new UsageError('no file ' + from);
  fs.copyFileSync(from, path.join(site, name));
}

export function siteVersion(site, files) {
  const h = createHash('sha256');
  for (const f of [...files].sort()) {
    h.update(f + '\0' + sha256(fs.readFileSync(path.join(site, f))) + '\n');
  }
  return h.digest('hex').slice(0, 16);
}

export function writeServiceWorker(template, files, version) {
  const versionMark = "'__MEANDER_VERSION__'";
  const filesMark = '[/* __MEANDER_FILES__ */]';
  if (!template.includes(versionMark) || !template.includes(filesMark)) {
    throw new Error('sw.js has lost its version or file-list placeholder');
  }
  return template.replace(versionMark, JSON.stringify(version))
      .replace(filesMark, JSON.stringify(files, null, 2));
}

function compress(site, name) {
  const bytes = fs.readFileSync(path.join(site, name));
  const gz = zlib.gzipSync(bytes, { level: 9 });
  const text = ['.html', '.js', '.json', '.webmanifest'].includes(path.extname(name));
  const br = zlib.brotliCompressSync(bytes, {
    params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
      [zlib.constants.BROTLI_PARAM_MODE]:
          text ? zlib.constants.BROTLI_MODE_TEXT : zlib.constants.BROTLI_MODE_GENERIC,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
    },
  });
  fs.writeFileSync(path.join(site, name + '.gz'), gz);
  fs.writeFileSync(path.join(site, name + '.br'), br);
  return { raw: bytes.length, gzip: gz.length, brotli: br.length };
}

export function assemble(options, log = console.log) {
  const site = path.resolve(options.site);
  if (path.basename(options.js) !== 'meander.js') {
    // index.html loads it by that name, and emscripten's loader finds the rest by theirs.
    throw new UsageError('--js must be the build\'s meander.js, got ' + options.js);
  }
  prepareSite(site);

  for (const entry of fs.readdirSync(shellDir)) {
    if (entry !== 'sw.js') copyInto(site, path.join(shellDir, entry), entry);
  }
  copyInto(site, options.js, 'meander.js');
  copyInto(site, options.wasm, path.basename(options.wasm));
  if (options.data) copyInto(site, options.data, path.basename(options.data));
  for (const icon of manifestIcons()) {
    if (!fs.existsSync(path.join(options.icons, icon))) {
      throw new UsageError('no ' + icon + ' in ' + options.icons);
    }
  }
  for (const entry of fs.readdirSync(options.icons)) {
    if (entry.endsWith('.png')) copyInto(site, path.join(options.icons, entry), entry);
  }
  // iOS takes its home-screen icon from this link; a 180 px one is sharper where there is one.
  if (fs.existsSync(path.join(site, kAppleIcon))) {
    const page = path.join(site, 'index.html');
    const html = fs.readFileSync(page, 'utf8');
    const link = '<link rel="apple-touch-icon" href="icon-192.png">';
    if (!html.includes(link)) throw new Error('index.html has lost its apple-touch-icon link');
    fs.writeFileSync(page, html.replace(link, `<link rel="apple-touch-icon" href="${kAppleIcon}">`));
  }

  // Everything the site serves is cached; sw.js itself is kept by the browser's own machinery.
  const files = fs.readdirSync(site).filter((f) => !f.startsWith('.')).sort();
  const version = siteVersion(site, files);
  const template = fs.readFileSync(path.join(shellDir, 'sw.js'), 'utf8');
  fs.writeFileSync(path.join(site, 'sw.js'), writeServiceWorker(template, files, version));

  const totals = { raw: 0, gzip: 0, brotli: 0 };
  for (const f of [...files, 'sw.js']) {
    let sizes;
    if (kCompressible.has(path.extname(f))) {
      sizes = compress(site, f);
    } else {
      const raw = fs.statSync(path.join(site, f)).size;
      sizes = { raw, gzip: raw, brotli: raw };
    }
    for (const k of Object.keys(totals)) totals[k] += sizes[k];
  }
  const kb = (n) => (n / 1024).toFixed(1) + ' KiB';
  log(`site ${site}: version ${version}, ${files.length + 1} files`);
  log(`first start download: raw ${kb(totals.raw)}, gzip ${kb(totals.gzip)}, ` +
      `brotli ${kb(totals.brotli)}`);
  return { site, files, version, totals };
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  try {
    assemble(parseArguments(process.argv.slice(2)));
  } catch (e) {
    console.error('assemble: ' + e.message);
    if (e instanceof UsageError) {
      console.error('usage: node web/assemble.mjs SITE_DIR --js F --wasm F [--data F] --icons DIR');
    }
    process.exit(e instanceof UsageError ? 2 : 1);
  }
}
