// Serves the built site the way a host should: brotli, long cache lifetimes for the files whose
// address carries their version, and the right types (application/wasm for streaming compilation).
// usage: node scripts/web/serve.js [SITE_DIR [PORT [HOST]]]   (defaults: build-web/site 8000 127.0.0.1)
// Port 0 picks a free one. The first line printed is "serving SITE_DIR at http://HOST:PORT/".
// Also loaded by the browser test: serve(siteDir, options) answers with {server, url, served}.
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');

const Types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
  '.txt': 'text/plain; charset=utf-8',
};
// PNG is compressed already; everything else of the site shrinks with brotli.
const Compressible = new Set(['.html', '.js', '.wasm', '.data', '.svg', '.webmanifest', '.json', '.txt']);
// Addresses with ?v= name one build's bytes for good; the rest (the page, the service worker, the
// manifest, the icons) are checked again on each use, cheaply thanks to the ETag.
const Immutable = 'public, max-age=31536000, immutable';
const Revalidate = 'no-cache';

// The bytes of each file as sent: read once, with its brotli form (the build's .br file, or made
// here) and a strong ETag. A file that changes on disk is read again.
function makeStore(siteDir) {
  const entries = new Map();
  return function get(file) {
    let stat;
    try {
      stat = fs.statSync(file);
    } catch (e) {
      return null;
    }
    if (!stat.isFile()) return null;
    const key = stat.size + ':' + stat.mtimeMs;
    const known = entries.get(file);
    if (known && known.key === key) return known;
    const body = fs.readFileSync(file);
    const entry = { key, body, br: null, etag: '"' + crypto.createHash('sha256').update(body).digest('hex').slice(0, 20) + '"' };
    if (Compressible.has(path.extname(file))) {
      const pre = file + '.br';
      const preStat = fs.existsSync(pre) ? fs.statSync(pre) : null;
      // (brotli gives its file the source's time to the second.)
      entry.br = preStat && preStat.mtimeMs >= Math.floor(stat.mtimeMs / 1000) * 1000
        ? fs.readFileSync(pre)
        : zlib.brotliCompressSync(body, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
          [zlib.constants.BROTLI_PARAM_SIZE_HINT]: body.length } });
    }
    entries.set(file, entry);
    return entry;
  };
}

// options.headers(rel, defaults): a test may change the headers of one file; options.body(rel, bytes):
// may hand other bytes for one file (both optional).
function serve(siteDir, options = {}) {
  const root = path.resolve(siteDir);
  const store = makeStore(root);
  const served = [];
  const server = http.createServer((req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' });
      res.end();
      return;
    }
    const url = new URL(req.url, 'http://localhost');
    let rel;
    try {
      rel = decodeURIComponent(url.pathname);
    } catch (e) {
      rel = null;
    }
    if (rel !== null && rel.endsWith('/')) rel += 'index.html';
    const file = rel === null || rel.includes('\0') ? null : path.join(root, path.normalize(rel));
    let entry = file && (file === root || file.startsWith(root + path.sep)) && !file.endsWith('.br') ? store(file) : null;
    if (entry && options.body) {
      const other = options.body(rel, entry.body);
      if (other !== entry.body) entry = { body: other, br: null, etag: '"' + crypto.createHash('sha256').update(other).digest('hex').slice(0, 20) + '"' };
    }
    if (!entry) {
      res.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8', 'Cache-Control': 'no-store' });
      res.end('not found\n');
      return;
    }
    const ext = path.extname(file);
    let headers = {
      'Content-Type': Types[ext] || 'application/octet-stream',
      'Cache-Control': url.searchParams.has('v') ? Immutable : Revalidate,
      ETag: entry.etag,
      'X-Content-Type-Options': 'nosniff',
    };
    if (Compressible.has(ext)) headers.Vary = 'Accept-Encoding';
    if (options.headers) headers = options.headers(rel, headers);
    if (req.headers['if-none-match'] === entry.etag) {
      served.push({ rel, status: 304, bytes: 0 });
      res.writeHead(304, headers);
      res.end();
      return;
    }
    const accepts = String(req.headers['accept-encoding'] || '');
    const body = entry.br && /\bbr\b/.test(accepts) ? entry.br : entry.body;
    if (body === entry.br) headers['Content-Encoding'] = 'br';
    headers['Content-Length'] = body.length;
    served.push({ rel, status: 200, bytes: body.length, raw: entry.body.length, encoding: headers['Content-Encoding'] || null });
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
  });
  const host = options.host || '127.0.0.1';
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(options.port || 0, host, () => {
      const url = 'http://' + (host.includes(':') ? '[' + host + ']' : host) + ':' + server.address().port + '/';
      resolve({ server, url, served });
    });
  });
}

module.exports = { serve };

if (require.main === module) {
  const siteDir = process.argv[2] || 'build-web/site';
  const port = Number(process.argv[3] || 8000);
  const host = process.argv[4] || '127.0.0.1';
  if (!fs.existsSync(path.join(siteDir, 'index.html'))) {
    console.error('serve: no site in ' + siteDir + ' (bash scripts/web.sh build)');
    process.exit(1);
  }
  serve(siteDir, { port, host }).then(({ url }) => console.log('serving ' + siteDir + ' at ' + url), (e) => {
    console.error('serve: ' + e.message);
    process.exit(1);
  });
}
