// The page as an app a phone keeps: installable (manifest, icons), its service worker keeps the
// build so that a reload with no network plays with the player's progress, a new build takes
// over at the next start and never mixes with the running one, and the browser is asked to
// keep the store once there is something to lose. Each test serves its own copy of build/web.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { appendFileSync, cpSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { publish } from '../../app/web/publish.mjs';
import { pageVersion, serve } from '../../app/web/serve.mjs';
import { launchChromium, launchProfile, phonePage, root, waitForFirstFrame, waitGameTime, webDir } from './support.mjs';

let browser;
before(async () => { browser = await launchChromium(); });
after(async () => { await browser?.close(); });

// A phone-sized page in a fresh context where service workers run.
async function appPage() {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, serviceWorkers: 'allow' });
  return phonePage(browser, context);
}

// A copy of the build served on its own port: { dir, url, version(), stop() }.
async function servedCopy(t) {
  const dir = mkdtempSync(join(tmpdir(), 'colorbox-site-'));
  cpSync(webDir, dir, { recursive: true });
  const server = await serve(dir, 0);
  let stopped = false;
  const stop = () => {
    if (stopped) return;
    stopped = true;
    server.close();
    server.closeAllConnections();
  };
  t.after(() => { stop(); rmSync(dir, { recursive: true, force: true }); });
  return {
    dir, stop,
    url: `http://127.0.0.1:${server.address().port}/`,
    version: () => pageVersion(readFileSync(join(dir, 'index.html'), 'utf8')),
  };
}

// Waits until the page's async `check(arg)` resolves truthy (waitForFunction takes a promise for
// an answer).
async function until(page, what, check, arg) {
  for (const deadline = Date.now() + 30000; !(await page.evaluate(check, arg)); await page.waitForTimeout(100)) {
    if (Date.now() > deadline) throw new Error(`not within 30 s: ${what}`);
  }
}

// Waits until this page is controlled by a service worker whose build is kept in full.
const waitForOfflineCopy = (page) => until(page, 'the page controlled by its service worker, its build kept', async () => {
  if (!navigator.serviceWorker.controller) return false;
  const names = await caches.keys();
  return names.length === 1 && (await (await caches.open(names[0])).keys()).length >= 8;
});

// Buys a pack through the shop as a player would, approving the payment card, and waits until
// its coins are there (the shop's cards stop the game's clock: real time is waited for).
async function buyPack(page, pack) {
  const before = (await page.evaluate(() => window.colorbox.state())).coin;
  await page.evaluate(() => window.colorbox.press('shop-open'));
  await page.waitForTimeout(300);
  assert.ok(await page.evaluate((name) => window.colorbox.press(name), pack), `${pack} can be bought`);
  await page.waitForTimeout(300);
  assert.ok(await page.evaluate(() => window.colorbox.press('store-approve')), 'the payment card is up');
  await page.waitForFunction((coins) => window.colorbox.state().coin > coins, before, { timeout: 10000 });
}

// The build the page runs: the version its script was loaded under.
const runningVersion = (page) => page.evaluate(() => new URL(document.querySelector('script').src).searchParams.get('v'));

test('the browser finds the page installable: manifest, icons and service worker', async (t) => {
  const site = await servedCopy(t);
  // A profile of its own: in the test browser's usual (incognito) contexts nothing installs.
  const profile = mkdtempSync(join(tmpdir(), 'colorbox-profile-'));
  t.after(() => rmSync(profile, { recursive: true, force: true }));
  const context = await launchProfile(profile, { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2 });
  t.after(() => context.close().catch(() => {}));
  const { page, errors } = await phonePage(browser, context);
  await page.goto(site.url);
  await waitForFirstFrame(page);
  await waitForOfflineCopy(page);
  const session = await context.newCDPSession(page);
  const manifest = await session.send('Page.getAppManifest', {});
  assert.deepEqual(manifest.errors, [], 'the manifest reads');
  const parsed = JSON.parse(manifest.data);
  assert.equal(parsed.name, 'Colorbox');
  assert.equal(parsed.short_name, 'Colorbox');
  assert.equal(parsed.display, 'standalone');
  assert.equal(parsed.orientation, 'portrait');
  const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  // The icons are the build's own PNGs at the sizes the manifest says.
  for (const icon of parsed.icons) {
    const size = await page.evaluate(async (src) => {
      const image = new Image();
      image.src = src;
      await image.decode();
      return `${image.naturalWidth}x${image.naturalHeight}`;
    }, icon.src);
    assert.equal(size, icon.sizes, icon.src);
  }
  assert.deepEqual(errors, []);
  await context.close();
});

test('after one visit a reload with no network plays, with the progress of that visit', async (t) => {
  const site = await servedCopy(t);
  const { context, page, errors } = await appPage();
  await page.addInitScript(() => {
    if (!localStorage.getItem('colorbox.prefs')) localStorage.setItem('colorbox.prefs', 'f coin 35\ni level 2\ni propeller 2\n');
  });
  await page.goto(site.url);
  await waitForFirstFrame(page);
  await waitForOfflineCopy(page);
  // Progress made on this visit: a pack bought.
  await buyPack(page, 'buy-1k');
  assert.equal((await page.evaluate(() => window.colorbox.state())).coin, 1035);

  site.stop();
  await context.setOffline(true);
  const failed = [];
  // The warm-up worker ended by the first frame while its script still loads is an abort, not
  // a request the network failed.
  page.on('requestfailed', (request) => {
    if (request.failure()?.errorText !== 'net::ERR_ABORTED') failed.push(`${request.url()} ${request.failure()?.errorText}`);
  });
  await page.reload();
  await waitForFirstFrame(page);
  await waitGameTime(page, 0.5);
  const state = await page.evaluate(() => window.colorbox.state());
  assert.equal(state.level, 2);
  assert.equal(state.coin, 1035);
  assert.deepEqual(failed, [], 'nothing the game needs came from the network');
  assert.deepEqual(errors, []);
  await context.close();
});

test('a new build on the host replaces the old one at the next start, never while it runs', async (t) => {
  const site = await servedCopy(t);
  const first = await appPage();
  const { context } = first;
  await first.page.goto(site.url);
  await waitForFirstFrame(first.page);
  await waitForOfflineCopy(first.page);
  const old = site.version();
  assert.equal(await runningVersion(first.page), old);

  // Another build put on the host: one byte of its style sheet differs.
  appendFileSync(join(site.dir, 'page.css'), '\n');
  publish(site.dir, join(root, 'app', 'web'));
  const fresh = site.version();
  assert.notEqual(fresh, old);

  // A reload while the old build runs: still the old build, every file of it (the new worker's
  // own downloads are its install, not the page's); the new one waits.
  const fromPage = [];
  first.page.on('request', (request) => fromPage.push(request.url()));
  await first.page.reload();
  await waitForFirstFrame(first.page);
  assert.equal(await runningVersion(first.page), old);
  await until(first.page, 'the new build installed and waiting', async () => !!(await navigator.serviceWorker.getRegistration()).waiting);
  await waitGameTime(first.page, 0.3);
  const versions = [...new Set(fromPage.map((url) => new URL(url).searchParams.get('v')).filter(Boolean))];
  assert.deepEqual(versions, [old]);
  await first.page.close();
  // With no page of the old build left the new worker takes over (the browser does that a
  // moment after the last page has gone, as it would before a phone's next start).
  for (const deadline = Date.now() + 30000; ; await new Promise((ok) => setTimeout(ok, 100))) {
    const states = await Promise.all(context.serviceWorkers().map((worker) =>
      worker.evaluate(() => [VERSION, self.serviceWorker ? self.serviceWorker.state : null]).catch(() => null)));
    if (states.some((state) => state && state[0] === fresh && state[1] === 'activated')) break;
    if (Date.now() > deadline) throw new Error(`the new build's worker never took over: ${JSON.stringify(states)}`);
  }

  // The next start: the new build, and only its cache is left.
  const second = await phonePage(browser, context);
  await second.page.goto(site.url);
  await waitForFirstFrame(second.page);
  assert.equal(await runningVersion(second.page), fresh);
  await until(second.page, 'only the new build kept', async (v) => (await caches.keys()).join() === `colorbox-${v}`, fresh);
  assert.deepEqual(first.errors, []);
  assert.deepEqual(second.errors, []);
  await context.close();
});

test('the browser is asked to keep the store after the first purchase, never at the first load', async (t) => {
  const site = await servedCopy(t);
  const { context, page, errors } = await appPage();
  await page.addInitScript(() => {
    window.persistAsked = 0;
    const persist = navigator.storage.persist.bind(navigator.storage);
    navigator.storage.persist = () => { window.persistAsked += 1; return persist(); };
  });
  await page.goto(site.url);
  await waitForFirstFrame(page);
  await waitGameTime(page, 1.0);
  const events = () => page.evaluate(() => window.colorbox.analytics().filter((e) => e.event === 'storage_persist'));
  assert.equal(await page.evaluate(() => window.persistAsked), 0, 'not asked at the first load');
  assert.deepEqual(await events(), []);

  await buyPack(page, 'buy-500');
  await page.waitForFunction(() => window.colorbox.analytics().some((e) => e.event === 'storage_persist'), null, { timeout: 10000 });
  const [answer] = await events();
  assert.equal(typeof answer.granted, 'boolean');
  assert.equal(await page.evaluate(() => window.persistAsked), 1);

  // Asked once: a purchase on the next visit does not ask again.
  await page.reload();
  await waitForFirstFrame(page);
  await waitGameTime(page, 0.5);
  await buyPack(page, 'buy-500');
  assert.equal(await page.evaluate(() => window.persistAsked), 0);
  assert.equal((await events()).length, 1);
  assert.deepEqual(errors, []);
  await context.close();
});
