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

// One load of `url` in a fresh browser context (390x844 at devicePixelRatio 3) under a
// browser-wide Chrome trace of `categories`, until the expression `probe` is true in the page
// (60 s at most; read through a bare DevTools session, as bench/web-first-frame.mjs explains).
// Resolves to { events, start, marks }: the trace's events, the page's navigationStart event
// (the zero of its times) and the page's Module.marks (null on a page without them).
export async function tracedLoad(browser, url, probe, categories) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3 });
  const page = await context.newPage();
  const session = await context.newCDPSession(page);
  const read = async (expression) =>
    (await session.send('Runtime.evaluate', { expression, returnByValue: true })).result.value;
  await browser.startTracing(page, { categories });
  await page.goto(url, { waitUntil: 'commit' });
  for (const deadline = Date.now() + 60000; !(await read(`!!(${probe})`));) {
    if (Date.now() > deadline) throw new Error(`${url}: no frame on the screen within 60 s`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  const marks = await read('(window.Module && Module.marks) || null');
  const events = JSON.parse((await browser.stopTracing()).toString()).traceEvents;
  await context.close();
  const start = events.find((e) => e.name === 'navigationStart' && e.args?.data?.documentLoaderURL?.startsWith('http'));
  return { events, start, marks };
}
