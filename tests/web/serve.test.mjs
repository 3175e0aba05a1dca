// The web build served as a host should serve it (app/web/serve.mjs, app/web/publish.mjs): the
// compressed copies to a browser that asks, the versioned files cached for good, the page and
// the service worker checked again, the policy on every answer. Needs build/web.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, utimesSync } from 'node:fs';
import { networkInterfaces, tmpdir } from 'node:os';
import { join } from 'node:path';
import { spawn } from 'node:child_process';
import { get as httpGet } from 'node:http';
import { gunzipSync, brotliDecompressSync } from 'node:zlib';
import { pageVersion, serve } from '../../app/web/serve.mjs';
import { root, webDir } from './support.mjs';

let server;
let base;
let version;
before(async () => {
  server = await serve(webDir, 0);
  base = `http://127.0.0.1:${server.address().port}/`;
  version = pageVersion(readFileSync(join(webDir, 'index.html'), 'utf8'));
});
after(() => server?.close());

const get = (path, headers = {}) => fetch(base + path, { headers });
const raw = (name) => readFileSync(join(webDir, name));
// The bytes as sent (fetch would undo the encoding).
const sentBytes = (url, headers) => new Promise((ok, fail) => {
  httpGet(url, { headers }, (answer) => {
    const parts = [];
    answer.on('data', (part) => parts.push(part)).on('end', () => ok(Buffer.concat(parts))).on('error', fail);
  }).on('error', fail);
});

test('every file the page names carries the build version, and the page names them all', () => {
  assert.match(version, /^[0-9a-f]{12}$/);
  const page = raw('index.html').toString();
  for (const name of ['colorbox.js', 'colorbox.wasm', 'page.css', 'manifest.webmanifest', 'apple-touch-icon.png']) {
    assert.ok(page.includes(`${name}?v=${version}"`), name);
  }
  const manifest = JSON.parse(raw('manifest.webmanifest'));
  assert.deepEqual(manifest.icons.map((icon) => icon.src.split('?')[1]), Array(3).fill(`v=${version}`));
  const worker = raw('sw.js').toString();
  assert.ok(worker.includes(`const VERSION = '${version}';`));
  assert.ok(worker.includes(`"colorbox.wasm?v=${version}"`));
});

test('a copy the browser accepts is sent, with its encoding and Vary; the bytes are the file', async () => {
  const cases = [
    // [Accept-Encoding, encoding sent]
    ['gzip, deflate, br', 'br'],
    ['gzip', 'gzip'],
    ['br;q=0, gzip', 'gzip'],
    ['identity', undefined],
    ['', undefined],
  ];
  const unpack = { br: brotliDecompressSync, gzip: gunzipSync, undefined: (bytes) => bytes };
  for (const [accepted, encoding] of cases) {
    const response = await fetch(`${base}colorbox.wasm?v=${version}`, { headers: { 'accept-encoding': accepted } });
    assert.equal(response.headers.get('content-type'), 'application/wasm', accepted);
    assert.equal(response.headers.get('vary'), 'Accept-Encoding', accepted);
    assert.equal(response.headers.get('content-encoding') ?? undefined, encoding, accepted);
    assert.ok(Buffer.from(await response.arrayBuffer()).equals(raw('colorbox.wasm')), accepted);
    const sent = await sentBytes(`${base}colorbox.wasm?v=${version}`, { 'accept-encoding': accepted });
    assert.ok(unpack[encoding](sent).equals(raw('colorbox.wasm')), `${accepted}: the copy holds the file`);
  }
});

test('versioned files are cached for good, the page and the service worker checked again, all under the policy', async () => {
  const policy = /content="([^"]*)"/.exec(raw('index.html').toString().match(/<meta http-equiv="Content-Security-Policy"[^>]*>/)[0])[1];
  assert.match(policy, /manifest-src 'self'/);
  assert.match(policy, /worker-src 'self'/);
  assert.doesNotMatch(policy, /'unsafe-eval'|'unsafe-inline'/);
  for (const [path, caching, type] of [
    ['', 'no-cache', 'text/html; charset=utf-8'],
    ['index.html?seed=3', 'no-cache', 'text/html; charset=utf-8'],
    ['sw.js', 'no-cache', 'text/javascript; charset=utf-8'],
    [`colorbox.js?v=${version}`, 'public, max-age=31536000, immutable', 'text/javascript; charset=utf-8'],
    [`manifest.webmanifest?v=${version}`, 'public, max-age=31536000, immutable', 'application/manifest+json'],
    [`icon-512.png?v=${version}`, 'public, max-age=31536000, immutable', 'image/png'],
  ]) {
    const response = await get(path, { 'accept-encoding': 'gzip' });
    assert.equal(response.status, 200, path);
    assert.equal(response.headers.get('cache-control'), caching, path);
    assert.equal(response.headers.get('content-type'), type, path);
    assert.equal(response.headers.get('content-security-policy'), `${policy}; frame-ancestors 'none'`, path);
    // A PNG is compressed already: it has no copy.
    assert.equal(response.headers.get('content-encoding'), type === 'image/png' ? null : 'gzip', path);
  }
  // Another build's file is not served under its name, nor cached.
  const other = await get('colorbox.wasm?v=0123456789ab');
  assert.equal(other.status, 404);
  assert.equal(other.headers.get('cache-control'), 'no-store');
  // An unchanged page is not sent again, in either encoding.
  for (const accepted of ['gzip', '']) {
    const first = await get('', { 'accept-encoding': accepted });
    const again = await get('', { 'accept-encoding': accepted, 'if-none-match': first.headers.get('etag') });
    assert.equal(again.status, 304, accepted);
  }
});

test('a copy older than its file is from an earlier build and is never sent', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'colorbox-serve-'));
  cpSync(webDir, dir, { recursive: true });
  const stale = new Date(Date.now() - 60000);
  utimesSync(join(dir, 'page.css.br'), stale, stale);
  utimesSync(join(dir, 'page.css.gz'), stale, stale);
  const other = await serve(dir, 0);
  try {
    const response = await fetch(`http://127.0.0.1:${other.address().port}/page.css?v=${version}`, { headers: { 'accept-encoding': 'br, gzip' } });
    assert.equal(response.headers.get('content-encoding'), null);
    assert.equal(await response.text(), raw('page.css').toString());
  } finally {
    other.close();
    rmSync(dir, { recursive: true, force: true });
  }
});

const onANetwork = Object.values(networkInterfaces()).flat().some((entry) => entry && !entry.internal);

test('served for the network (scripts/play --lan), it prints the address for a phone and what plain http lacks there', { skip: onANetwork ? false : 'this machine is on no network' }, async (t) => {
  const child = spawn(process.execPath, [join(root, 'app', 'web', 'serve.mjs'), webDir, '0', '0.0.0.0'], { stdio: ['ignore', 'pipe', 'pipe'] });
  t.after(() => child.kill());
  let printed = '';
  for await (const part of child.stdout) {
    printed += part;
    if (printed.split('\n').length > 2) break;
  }
  const [where, lacks] = printed.split('\n');
  const addresses = [...where.matchAll(/http:\/\/([^/]+)\//g)].map((m) => m[1]);
  assert.match(where, /open that on a phone on the same network/, printed);
  assert.match(lacks, /no service worker .*no Web Locks/, printed);
  assert.ok(addresses.length > 0 && addresses.every((a) => !a.startsWith('127.')), printed);
  // It answers on that address, not only on loopback.
  const response = await fetch(`http://${addresses[0]}/`);
  assert.equal(response.status, 200);
});
