// A small static file server for the web build (scripts/play --web and the browser tests), as a
// web host should serve it: the page's policy as a header, a gzip or brotli copy
// (app/web/publish.mjs writes them) to a browser that asks for one, the files named with the
// build's version (colorbox.js?v=ID) cached for good and the rest checked again on every load.
// Serves one folder, on 127.0.0.1 unless told another address.
// Usage: node app/web/serve.mjs DIR [PORT] [HOST]
import { createServer } from 'node:http';
import { networkInterfaces } from 'node:os';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
};

// A year, and never checked again: a new build has new names.
const FOR_GOOD = 'public, max-age=31536000, immutable';

// The page's own policy (its meta tag) is sent as a header too, so that it holds from the first
// byte; a header can also forbid framing, which a meta tag cannot.
export async function contentSecurityPolicy(folder) {
  const page = await readFile(join(folder, 'index.html'), 'utf8');
  const meta = /<meta http-equiv="Content-Security-Policy" content="([^"]*)">/.exec(page);
  if (!meta) throw new Error(`${folder}/index.html has no Content-Security-Policy meta tag`);
  return `${meta[1]}; frame-ancestors 'none'`;
}

// The build's version, as its page names its script (colorbox.js?v=ID); null for a folder not
// versioned by app/web/publish.mjs.
export function pageVersion(page) {
  const named = /colorbox\.js\?v=([0-9a-z]+)"/.exec(page);
  return named ? named[1] : null;
}

// The copies of `file` the browser accepts, best first: brotli, then gzip.
function encodings(request) {
  const accepted = String(request.headers['accept-encoding'] || '')
    .split(',')
    .map((part) => part.trim().split(';'))
    .filter(([, q]) => !q || !/^q=0(\.0*)?$/.test(q.trim()))
    .map(([name]) => name.trim().toLowerCase());
  return [['br', '.br'], ['gzip', '.gz']].filter(([name]) => accepted.includes(name));
}

// The copy to send and its details, or the file itself when no copy fits: a copy older than its
// file is from an earlier build and never sent.
async function pickCopy(file, info, request) {
  if (!/\.(html|js|mjs|css|wasm|webmanifest|json|data)$/.test(file)) return { file, info, encoding: null };
  for (const [encoding, suffix] of encodings(request)) {
    try {
      const copy = await stat(file + suffix);
      if (copy.isFile() && copy.mtimeMs >= info.mtimeMs) return { file: file + suffix, info: copy, encoding };
    } catch {}
  }
  return { file, info, encoding: null };
}

export async function serve(folder, port = 0, host = '127.0.0.1') {
  const root = resolve(folder);
  const policy = await contentSecurityPolicy(root);
  // The version of the build now in the folder, read again when its page changes.
  let page = { mtimeMs: -1, version: null };
  async function currentVersion() {
    const info = await stat(join(root, 'index.html'));
    if (info.mtimeMs !== page.mtimeMs) page = { mtimeMs: info.mtimeMs, version: pageVersion(await readFile(join(root, 'index.html'), 'utf8')) };
    return page.version;
  }
  const server = createServer(async (request, response) => {
    try {
      const url = new URL(request.url, 'http://x');
      const path = decodeURIComponent(url.pathname);
      let file = normalize(join(root, path));
      if (file !== root && !file.startsWith(root + sep)) {
        response.writeHead(403).end('outside the served folder');
        return;
      }
      let info = await stat(file);
      if (info.isDirectory()) {
        file = join(file, 'index.html');
        info = await stat(file);
      }
      // A file asked for under another build's version is not that build's file: a page of
      // the old build, still running, must not get it.
      const asked = url.searchParams.get('v');
      const version = asked === null ? null : await currentVersion();
      if (asked !== null && asked !== version) {
        response.writeHead(404, { 'Cache-Control': 'no-store' }).end(`not in this build (${version || 'unversioned'})`);
        return;
      }
      const sent = await pickCopy(file, info, request);
      // Unversioned (the page, the service worker): checked again on every load, so a rebuild
      // shows at once, but an unchanged file is not sent twice.
      const tag = `"${sent.info.size}-${Math.round(sent.info.mtimeMs)}${sent.encoding ? `-${sent.encoding}` : ''}"`;
      const headers = {
        'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
        'Cache-Control': asked !== null ? FOR_GOOD : 'no-cache',
        'Content-Security-Policy': policy,
        'X-Content-Type-Options': 'nosniff',
        Vary: 'Accept-Encoding',
        ETag: tag,
      };
      if (sent.encoding) headers['Content-Encoding'] = sent.encoding;
      if (request.headers['if-none-match'] === tag) {
        response.writeHead(304, headers).end();
        return;
      }
      const body = await readFile(sent.file);
      headers['Content-Length'] = body.length;
      response.writeHead(200, headers);
      response.end(request.method === 'HEAD' ? undefined : body);
    } catch {
      response.writeHead(404).end('not found');
    }
  });
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => ok(server));
  });
}

const isLoopback = (host) => /^127\./.test(host) || host === '::1' || host === 'localhost';

// The machine's addresses on its networks (not loopback), IPv4 first: what a phone opens.
function networkAddresses() {
  const found = Object.values(networkInterfaces()).flat().filter((entry) => entry && !entry.internal);
  const v4 = found.filter((entry) => entry.family === 'IPv4' || entry.family === 4).map((entry) => entry.address);
  return v4.length ? v4 : found.filter((entry) => !/^fe80:/i.test(entry.address)).map((entry) => entry.address);
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [folder, portText = '8080', host = '127.0.0.1'] = process.argv.slice(2);
  const port = Number(portText);
  if (!folder || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error('usage: node app/web/serve.mjs DIR [PORT] [HOST]  (PORT 0-65535, default 8080; HOST default 127.0.0.1)');
    process.exit(2);
  }
  serve(folder, port, host).then(
    (server) => {
      const port = server.address().port;
      const addresses = ['0.0.0.0', '::'].includes(host) ? networkAddresses() : [host];
      const shown = (address) => `http://${address.includes(':') ? `[${address}]` : address}:${port}/`;
      if (!isLoopback(host) && addresses.length === 0) {
        console.log(`Colorbox is served on port ${port} of every address of this machine, but it has no network address now (Ctrl+C stops)`);
      } else if (!isLoopback(host)) {
        console.log(`Colorbox is served at ${addresses.map(shown).join(' and ')}: open that on a phone on the same network (Ctrl+C stops)`);
        console.log('Over plain http from another device the browser gives the page no service worker (no offline play, no install) and no Web Locks; an https host has both (README: "Put it on a web host").');
      } else {
        console.log(`Colorbox is served at ${shown(host)} (Ctrl+C stops)`);
      }
    },
    (error) => {
      const hint = error.code === 'EADDRINUSE' ? ' (pick another with --port)' : '';
      console.error(`colorbox: cannot serve ${folder} on ${host}:${port}: ${error.message}${hint}`);
      process.exit(2);
    });
}
