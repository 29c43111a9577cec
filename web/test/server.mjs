#!/usr/bin/env node
// A static server for the web build's site, for the browser tests and for trying the site on
// this machine: 127.0.0.1 only, the MIME types the browser insists on (application/wasm for
// streaming compilation), the assembler's pre-compressed copies when the browser accepts them,
// and nothing outside the site's folder.
//
//   node web/test/server.mjs SITE_DIR [--port N]
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.webmanifest': 'application/manifest+json; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
  '.ttf': 'font/ttf',
  '.gz': 'application/gzip',
  '.br': 'application/octet-stream',
};

// The codings the request accepts, by RFC 9110's rules: q=0 refuses one, "*" stands for the rest.
export function acceptedEncodings(header) {
  const q = new Map();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    if (!name) continue;
    let weight = 1;
    for (const p of params) {
      const m = /^\s*q\s*=\s*([0-9.]+)\s*$/.exec(p);
      if (m) weight = Number(m[1]);
    }
    q.set(name, weight);
  }
  const ok = (coding) => (q.has(coding) ? q.get(coding) > 0 : q.has('*') && q.get('*') > 0);
  return { br: ok('br'), gzip: ok('gzip') || ok('x-gzip') };
}

// The file a request path names inside root, or null for anything that could leave it: "..",
// encoded slashes or backslashes, NUL, undecodable escapes, dot files.
export function resolveInside(root, rawPath) {
  const pathname = String(rawPath).split('?')[0].split('#')[0];
  if (/%(2f|5c|00)/i.test(pathname) || pathname.includes('\\')) return null;
  let decoded;
  try {
    decoded = decodeURIComponent(pathname);
  } catch (e) {
    return null;
  }
  if (!decoded.startsWith('/') || decoded.includes('\0')) return null;
  const segments = decoded.split('/').filter((s) => s !== '');
  if (segments.some((s) => s === '..' || s.startsWith('.'))) return null;
  let file = path.join(root, ...segments);
  if (decoded.endsWith('/')) file = path.join(file, 'index.html');
  const rel = path.relative(root, file);
  if (rel.startsWith('..') || path.isAbsolute(rel)) return null;
  return file;
}

function realInside(root, file) {
  try {
    const real = fs.realpathSync(file);
    const rel = path.relative(root, real);
    return !rel.startsWith('..') && !path.isAbsolute(rel) ? real : null;
  } catch (e) {
    return null;
  }
}

function send(res, status, text) {
  res.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', 'Cache-Control': 'no-store' });
  res.end(text + '\n');
}

function handle(root, req, res, stats) {
  if (req.method !== 'GET' && req.method !== 'HEAD') {
    res.setHeader('Allow', 'GET, HEAD');
    return send(res, 405, 'method not allowed');
  }
  const target = resolveInside(root, req.url);
  if (!target) return send(res, 400, 'bad path');
  let file = realInside(root, target);
  let stat = file && fs.statSync(file);
  if (stat && stat.isDirectory()) {
    // A folder without the trailing slash: the page's relative links need it.
    res.writeHead(301, { Location: req.url.split('?')[0] + '/' });
    return res.end();
  }
  if (!stat || !stat.isFile()) return send(res, 404, 'not found');

  const type = kTypes[path.extname(file)] || 'application/octet-stream';
  const accepts = acceptedEncodings(req.headers['accept-encoding']);
  const headers = {
    'Content-Type': type,
    'Cache-Control': 'no-cache',
    'Vary': 'Accept-Encoding',
    'X-Content-Type-Options': 'nosniff',
  };
  for (const [coding, ext] of [['br', '.br'], ['gzip', '.gz']]) {
    if (!accepts[coding]) continue;
    const packed = realInside(root, file + ext);
    const packedStat = packed && fs.statSync(packed);
    if (packedStat && packedStat.isFile()) {
      file = packed;
      stat = packedStat;
      headers['Content-Encoding'] = coding;
      break;
    }
  }
  const etag = '"' + stat.size.toString(16) + '-' + Math.floor(stat.mtimeMs).toString(16) +
      (headers['Content-Encoding'] ? '-' + headers['Content-Encoding'] : '') + '"';
  headers.ETag = etag;
  if (req.headers['if-none-match'] === etag) {
    res.writeHead(304, headers);
    return res.end();
  }
  headers['Content-Length'] = stat.size;
  res.writeHead(200, headers);
  stats.bytes += req.method === 'HEAD' ? 0 : stat.size;
  if (req.method === 'HEAD') return res.end();
  fs.createReadStream(file).on('error', () => res.destroy()).pipe(res);
}

// Starts serving root on 127.0.0.1; port 0 picks a free one. Resolves to { url, port, stats,
// close() }, where close() also ends the connections a browser keeps open. Tests may hand in
// `intercept(req, res, root)`, which answers a request itself by returning true.
export async function startServer(root, { port = 0, intercept = null } = {}) {
  const siteRoot = fs.realpathSync(root);
  const stats = { requests: 0, bytes: 0 };
  const sockets = new Set();
  const server = http.createServer((req, res) => {
    stats.requests += 1;
    try {
      if (intercept && intercept(req, res, siteRoot)) return;
      handle(siteRoot, req, res, stats);
    } catch (e) {
      send(res, 500, 'server error');
    }
  });
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });
  const actual = server.address().port;
  return {
    url: `http://127.0.0.1:${actual}/`,
    port: actual,
    stats,
    close() {
      return new Promise((resolve) => {
        server.close(() => resolve());
        for (const s of sockets) s.destroy();
      });
    },
  };
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const portAt = args.indexOf('--port');
  const port = portAt >= 0 ? Number(args.splice(portAt, 2)[1]) : 0;
  if (args.length !== 1 || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error('usage: node web/test/server.mjs SITE_DIR [--port N]');
    process.exit(2);
  }
  const s = await startServer(args[0], { port });
  console.log('serving ' + path.resolve(args[0]) + ' at ' + s.url);
  process.on('SIGINT', () => s.close().then(() => process.exit(0)));
}
