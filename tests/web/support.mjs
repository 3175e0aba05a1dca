// Shared set-up of the browser tests: the web build served from build/web and Debian's
// headless Chromium (no browser is downloaded).
import { execFileSync } from 'node:child_process';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from '../../app/web/serve.mjs';

export const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const webDir = process.env.COLORBOX_WEB_DIR || join(root, 'build', 'web');
export const shotDir = join(root, 'build', 'screenshots');

// Debian's headless Chromium with WebGL2 in software (the benches in bench/ use it too).
function chromiumOptions() {
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  return {
    executablePath,
    headless: true,
    // WebGL2 in software; the sandbox cannot start as root in CI.
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox'],
  };
}

export async function launchChromium() {
  return chromium.launch(chromiumOptions());
}

// The same browser with a profile of its own in `folder` (not incognito, as launchChromium's
// contexts are): a browser context as a player's browser has one.
export async function launchProfile(folder, contextOptions = {}) {
  return chromium.launchPersistentContext(folder, { ...chromiumOptions(), ...contextOptions });
}

// { server, browser, url }; close() ends both.
export async function startBrowser() {
  const server = await serve(webDir, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await launchChromium();
  return {
    server, browser, url,
    close: async () => { await browser.close(); server.close(); },
  };
}

// A phone-sized page in `context` (a fresh context when none is given); `errors` collects page
// errors and console errors. The fresh context has no service worker: its offline copy would
// answer a reload before the test's own routes (tests/web/app.test.mjs tests it).
export async function phonePage(browser, context) {
  context ??= await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, serviceWorkers: 'block' });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  return { context, page, errors };
}

export async function waitForFirstFrame(page, timeout = 60000) {
  await page.waitForFunction(() => window.colorbox && window.colorbox.framesDrawn() > 0, null, { timeout });
}

// Waits until the game time has advanced by `seconds` (the game runs on animation frames).
export async function waitGameTime(page, seconds, timeout = 30000) {
  const start = await page.evaluate(() => window.colorbox.state().time);
  await page.waitForFunction((t) => window.colorbox.state().time >= t, start + seconds, { timeout, polling: 50 });
}

// Presses at path.start, moves to path.end over 16 frames and lets go, as a finger would;
// `path` is what window.colorbox.dragPath(dock, cell) returns.
export async function mouseDrag(page, path) {
  await page.mouse.move(path.start[0], path.start[1]);
  await page.mouse.down();
  for (let i = 1; i <= 16; ++i) {
    const t = i / 16;
    await page.mouse.move(path.start[0] + (path.end[0] - path.start[0]) * t, path.start[1] + (path.end[1] - path.start[1]) * t);
    await page.waitForTimeout(16);
  }
  await page.waitForTimeout(150);
  await page.mouse.up();
}
