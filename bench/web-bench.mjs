// Shared set-up of the browser benches: a server for the web build with other folders mounted
// beside it (the floor pages, another build), and the tests' headless Chromium.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { dirname, extname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';

export { launchChromium, mouseDrag, waitGameTime } from '../tests/web/support.mjs';

export const root = join(dirname(fileURLToPath(import.meta.url)), '..');
export const webDir = process.env.COLORBOX_WEB_DIR || join(root, 'build', 'web');
export const floorDir = join(root, 'bench', 'web-floor');

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };

// Serves webDir at / and each folder of `mounts` ({ '/floor/': dir, ... }) under its prefix, never
// cached, so every page load of a bench downloads its code again. Resolves to the base address.
export async function startBenchServer(mounts) {
  const server = createServer(async (request, response) => {
    let path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    if (path.endsWith('/')) path += 'index.html';
    const mount = Object.keys(mounts).find((prefix) => mounts[prefix] && path.startsWith(prefix));
    const file = mount ? join(mounts[mount], normalize(path.slice(mount.length))) : join(webDir, normalize(path));
    try {
      const body = await readFile(file);
      response.writeHead(200, { 'content-type': TYPES[extname(file)] || 'application/octet-stream', 'cache-control': 'no-store' });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, base: `http://127.0.0.1:${server.address().port}` };
}

export const median = (values) => {
  const s = [...values].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length ? (s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2) : NaN;
};

// A phone-sized page (390x844 at `ratio`) in a fresh browser context with no service worker
// (the page's offline copy is no part of its start), and `read(expression)`, which evaluates in
// it through a bare DevTools session (`session`, for other commands too). Never through
// Playwright's waitForFunction/evaluate while a start-up is measured: those first send the page
// Playwright's own script (330 KB), whose evaluation took the page's main thread for ~50 ms and
// landed, on the game's page, between its first drawn frame and the next animation frame.
export async function openPage(browser, ratio = 3) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: ratio, serviceWorkers: 'block' });
  const page = await context.newPage();
  const session = await context.newCDPSession(page);
  const read = async (expression) =>
    (await session.send('Runtime.evaluate', { expression, returnByValue: true })).result.value;
  return { context, page, read, session };
}

// Reads `probe` every 20 ms until it is truthy and resolves to its value; 60 s at most.
export async function waitForProbe(read, url, probe) {
  for (const deadline = Date.now() + 60000; ; await new Promise((resolve) => setTimeout(resolve, 20))) {
    const value = await read(probe);
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`${url}: no frame on the screen within 60 s`);
  }
}

// One load of `url` (openPage) under a browser-wide Chrome trace of `categories`, until the
// expression `probe` is true in the page. Resolves to { events, start, marks }: the trace's
// events, the page's navigationStart event (the zero of its times) and the page's Module.marks
// (null on a page without them).
export async function tracedLoad(browser, url, probe, categories) {
  const { context, page, read } = await openPage(browser);
  await browser.startTracing(page, { categories });
  await page.goto(url, { waitUntil: 'commit' });
  await waitForProbe(read, url, `!!(${probe})`);
  const marks = await read('(window.Module && Module.marks) || null');
  const events = JSON.parse((await browser.stopTracing()).toString()).traceEvents;
  await context.close();
  const start = events.find((e) => e.name === 'navigationStart' && e.args?.data?.documentLoaderURL?.startsWith('http'));
  return { events, start, marks };
}
