// The browser build in Debian's headless Chromium: first frame, a real drag onto the board,
// stored progress across a reload. Needs build/web (scripts/build-web) and chromium on PATH.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from '../../app/web/serve.mjs';
import { cardsRead, mouseDrag } from './support.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const webDir = process.env.COLORBOX_WEB_DIR || join(root, 'build', 'web');
const shotDir = join(root, 'build', 'screenshots');
let server, browser, url;

before(async () => {
  server = await serve(webDir, 0);
  url = `http://127.0.0.1:${server.address().port}/`;
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  browser = await chromium.launch({
    executablePath,
    headless: true,
    // WebGL2 in software; the sandbox cannot start as root in CI.
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox'],
  });
  mkdirSync(shotDir, { recursive: true });
});

after(async () => {
  await browser?.close();
  server?.close();
});

async function phonePage() {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2 });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  return { context, page, errors };
}

async function waitForFirstFrame(page) {
  await page.waitForFunction(() => window.colorbox && window.colorbox.framesDrawn() > 0, null, { timeout: 60000 });
  return page.evaluate(() => window.colorbox.firstFrameAt());
}

// Waits until the game time has advanced by `seconds` (the game runs on animation frames).
async function waitGameTime(page, seconds) {
  const start = await page.evaluate(() => window.colorbox.state().time);
  await page.waitForFunction((t) => window.colorbox.state().time >= t, start + seconds, { timeout: 30000, polling: 50 });
}

test('a real drag places the first dock container; level and coins survive a reload', async () => {
  const { context, page, errors } = await phonePage();
  await page.goto(url);
  const firstFrameMs = await waitForFirstFrame(page);
  console.log(`first frame ${firstFrameMs.toFixed(0)} ms after navigation`);
  await waitGameTime(page, 1.5); // the first group glides in to the docks

  let state = await page.evaluate(() => window.colorbox.state());
  const docked = state.containers.find((c) => c.where === 'dock0');
  assert.ok(docked, `a container waits at dock 0: ${JSON.stringify(state.containers)}`);
  const free = state.cells.find((c) => c.state === 'free');
  assert.ok(free, 'the board has a free cell');
  const path = await page.evaluate(([d, c]) => window.colorbox.dragPath(d, c), [0, free.index]);
  assert.ok(path, 'a drag path to the free cell');

  // Press, drag over several frames and release, as a finger would.
  await mouseDrag(page, path);

  await page.waitForFunction(([name, cell]) => {
    const c = window.colorbox.state().containers.find((x) => x.name === name);
    return c && c.where === `cell${cell}` && c.placed;
  }, [docked.name, free.index], { timeout: 15000, polling: 100 });
  state = await page.evaluate(() => window.colorbox.state());
  assert.equal(state.cells[free.index].container, docked.name);
  await page.screenshot({ path: join(shotDir, 'web-after-drag.png') });

  const stored = await page.evaluate(() => localStorage.getItem('colorbox.prefs'));
  assert.ok(stored && stored.includes('level'), `local storage holds the progress: ${stored}`);
  const before = { level: state.level, coin: state.coin, propeller: state.propeller };

  await page.reload();
  await waitForFirstFrame(page);
  const again = await page.evaluate(() => window.colorbox.state());
  assert.deepEqual({ level: again.level, coin: again.coin, propeller: again.propeller }, before);
  await page.screenshot({ path: join(shotDir, 'web-after-reload.png') });
  assert.deepEqual(errors, []);
  await context.close();
});

test('stored progress from an earlier visit is read back, and a still board draws nothing new', async () => {
  const { context, page, errors } = await phonePage();
  // An earlier visit left level 3 and 500 coins in the page's storage.
  await page.addInitScript((read) => {
    if (!sessionStorage.getItem('seeded')) {
      localStorage.setItem('colorbox.prefs', 'i level 3\nf coin 500\ni propeller 2\n' + read);
      sessionStorage.setItem('seeded', '1');
    }
  }, cardsRead);
  await page.goto(url);
  await waitForFirstFrame(page);
  const state = await page.evaluate(() => window.colorbox.state());
  assert.equal(state.level, 3);
  assert.equal(state.coin, 500);

  await waitGameTime(page, 3.0);
  const drawnBefore = await page.evaluate(() => window.colorbox.framesDrawn());
  await waitGameTime(page, 1.0);
  const drawnAfter = await page.evaluate(() => window.colorbox.framesDrawn());
  console.log(`frames drawn during one still second: ${drawnAfter - drawnBefore}`);
  await page.screenshot({ path: join(shotDir, 'web-level3.png') });
  assert.ok(drawnAfter - drawnBefore <= 6, `at rest the page should not redraw; drew ${drawnAfter - drawnBefore} frames in 1 s`);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a lost WebGL context is restored and the game draws again', async () => {
  const { context, page, errors } = await phonePage();
  await page.goto(url);
  await waitForFirstFrame(page);
  await waitGameTime(page, 1.0);
  const drawn = await page.evaluate(async () => {
    const gl = document.getElementById('canvas').getContext('webgl2');
    const lose = gl.getExtension('WEBGL_lose_context');
    lose.loseContext();
    await new Promise((ok) => setTimeout(ok, 200));
    const before = window.colorbox.framesDrawn();
    lose.restoreContext();
    return before;
  });
  await page.waitForFunction((n) => window.colorbox.framesDrawn() > n, drawn, { timeout: 10000 });
  const state = await page.evaluate(() => window.colorbox.state());
  assert.equal(state.cells.length, 20);
  await page.screenshot({ path: join(shotDir, 'web-context-restored.png') });
  assert.deepEqual(errors, []);
  await context.close();
});

test('a hidden page stops the game time, and it runs on once the page is visible again', async () => {
  const { context, page, errors } = await phonePage();
  await page.goto(url);
  await waitForFirstFrame(page);
  await waitGameTime(page, 0.5);
  const setVisibility = (value) => page.evaluate((v) => {
    Object.defineProperty(document, 'visibilityState', { value: v, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, value);

  await setVisibility('hidden');
  const hiddenAt = await page.evaluate(() => window.colorbox.state().time);
  await page.waitForTimeout(1000);
  const stillAt = await page.evaluate(() => window.colorbox.state().time);
  assert.ok(stillAt - hiddenAt < 0.05, `game time ran on while hidden: ${hiddenAt} -> ${stillAt}`);

  await setVisibility('visible');
  // Resuming goes on from where it stopped: no jump by the hidden second.
  await page.waitForTimeout(100);
  const resumedAt = await page.evaluate(() => window.colorbox.state().time);
  assert.ok(resumedAt - stillAt < 0.5, `game time jumped over the hidden time: ${stillAt} -> ${resumedAt}`);
  await waitGameTime(page, 0.5);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a phone on its side shows the turn screen with the game still; upright, it plays on', async () => {
  const context = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(url);
  await page.waitForFunction(() => window.colorbox && window.colorbox.state() !== null, null, { timeout: 60000 });
  assert.equal(await page.isVisible('#turn'), true, 'no turn screen on a phone lying on its side');
  const before = await page.evaluate(() => window.colorbox.state().time);
  await page.waitForTimeout(800);
  const after = await page.evaluate(() => window.colorbox.state().time);
  assert.ok(after - before < 0.05, `game time ran on behind the turn screen: ${before} -> ${after}`);
  await page.screenshot({ path: join(shotDir, 'web-turn-your-phone.png') });

  await page.setViewportSize({ width: 390, height: 844 });
  await page.waitForFunction(() => window.colorbox.framesDrawn() > 0, null, { timeout: 60000 });
  assert.equal(await page.isVisible('#turn'), false);
  await waitGameTime(page, 0.5);
  // Laid out for the upright phone: the controls in points, each at least 44 x 44.
  const controls = await page.evaluate(() => window.colorbox.state().controls);
  assert.ok(controls.some((c) => c.name === 'settings'), JSON.stringify(controls));
  for (const c of controls) assert.ok(c.w >= 44 && c.h >= 44, JSON.stringify(c));
  assert.deepEqual(errors, []);
  await context.close();
});
