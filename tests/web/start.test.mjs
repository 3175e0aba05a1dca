// The page starts whatever order its parts arrive in, on a slow phone network too, and a start
// that cannot succeed says why on the page within seconds. The files come through a loopback
// proxy that holds chosen ones back (or sends something else in their place). Needs build/web.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer, request as forward } from 'node:http';
import { join } from 'node:path';
import { phonePage, shotDir, startBrowser, waitForFirstFrame } from './support.mjs';

let env, proxy, proxyUrl;
// Path -> { delay: ms, status, body: bytes sent instead of the file }; set by each test.
let rules = {};

before(async () => {
  env = await startBrowser();
  const target = new URL(env.url);
  proxy = createServer((incoming, outgoing) => {
    const rule = rules[new URL(incoming.url, 'http://x').pathname] ?? {};
    setTimeout(() => {
      if (rule.body || rule.status) {
        outgoing.writeHead(rule.status ?? 200, { 'Content-Type': 'application/wasm', 'Cache-Control': 'no-store' }).end(rule.body ?? '');
        return;
      }
      const upstream = forward({ host: target.hostname, port: target.port, path: incoming.url, method: incoming.method, headers: incoming.headers }, (answer) => {
        outgoing.writeHead(answer.statusCode, answer.headers);
        answer.pipe(outgoing);
      });
      upstream.on('error', () => outgoing.destroy());
      incoming.pipe(upstream);
    }, rule.delay ?? 0);
  });
  await new Promise((ok) => proxy.listen(0, '127.0.0.1', ok));
  proxyUrl = `http://127.0.0.1:${proxy.address().port}/`;
});
after(async () => {
  proxy?.close();
  await env?.close();
});

// A phone on a mobile network: 150 ms round trip, 1.6 Mbit/s down, 0.75 up, a CPU 4 times slower.
async function emulatePhoneNetwork(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8,
  });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
}

const arrivals = [
  { name: 'the code 300 ms late', rules: { '/colorbox.wasm': { delay: 300 } } },
  { name: 'the code 120 ms late', rules: { '/colorbox.wasm': { delay: 120 } } },
  { name: 'the glue 300 ms late', rules: { '/colorbox.js': { delay: 300 } } },
  { name: 'the glue and the code late', rules: { '/colorbox.js': { delay: 300 }, '/colorbox.wasm': { delay: 600 } } },
  { name: 'the page slow and the code quick', rules: { '/': { delay: 200 }, '/colorbox.js': { delay: 400 } } },
  { name: 'a phone network', rules: {}, phone: true },
];

for (const arrival of arrivals) {
  test(`the first frame is drawn with ${arrival.name}`, async () => {
    rules = arrival.rules;
    const { context, page, errors } = await phonePage(env.browser);
    if (arrival.phone) await emulatePhoneNetwork(page);
    await page.goto(proxyUrl);
    await waitForFirstFrame(page, 30000);
    assert.equal((await page.evaluate(() => window.colorbox.state())).cells.length, 20);
    assert.equal(await page.evaluate(() => document.getElementById('message').hidden), true);
    assert.deepEqual(errors, []);
    await context.close();
  });
}

// What the player sees when the game cannot start here: a sentence saying so, within seconds.
const failures = [
  {
    name: 'a browser without WebGL2',
    init: () => { HTMLCanvasElement.prototype.getContext = function () { return null; }; },
    says: /cannot draw the game.*WebGL2/,
    shot: 'web-start-no-webgl2.png',
  },
  {
    name: 'a WebGL2 that links none of the shader programs',
    init: () => { WebGL2RenderingContext.prototype.getProgramParameter = function () { return false; }; },
    says: /picture could not be made/,
  },
  {
    name: 'code that does not compile',
    rules: { '/colorbox.wasm': { body: Buffer.from('\0asm\x01\0\0\0 cut off here') } },
    says: /code could not be compiled/,
  },
  {
    name: 'code that is not there',
    rules: { '/colorbox.wasm': { status: 404 } },
    says: /code could not be downloaded/,
  },
  {
    name: 'storage the browser refuses',
    init: () => {
      Object.defineProperty(window, 'localStorage', { get() { throw new DOMException('The user denied storage.', 'SecurityError'); } });
    },
    says: /cannot keep your progress/,
  },
];

for (const failure of failures) {
  test(`${failure.name} is said on the page within seconds`, async () => {
    rules = failure.rules ?? {};
    const { context, page } = await phonePage(env.browser);
    if (failure.init) await page.addInitScript(failure.init);
    await page.goto(proxyUrl);
    await page.waitForFunction((says) => {
      const message = document.getElementById('message');
      return !message.hidden && new RegExp(says).test(message.textContent);
    }, failure.says.source, { timeout: 5000 });
    if (failure.shot) await page.screenshot({ path: join(shotDir, failure.shot) });
    await page.waitForTimeout(500);
    assert.equal(await page.evaluate(() => window.colorbox.framesDrawn()), 0, 'no game runs');
    assert.match(await page.evaluate(() => document.getElementById('message').textContent), failure.says, 'the message stays');
    await context.close();
  });
}
