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

// { server, browser, url }; close() ends both.
export async function startBrowser() {
  const server = await serve(webDir, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  const browser = await chromium.launch({
    executablePath,
    headless: true,
    // WebGL2 in software; the sandbox cannot start as root in CI.
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox'],
  });
  return {
    server, browser, url,
    close: async () => { await browser.close(); server.close(); },
  };
}

// A phone-sized page in `context` (a fresh context when none is given); `errors` collects page
// errors and console errors.
export async function phonePage(browser, context) {
  context ??= await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2 });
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
export async function waitGameTime(page, seconds) {
  const start = await page.evaluate(() => window.colorbox.state().time);
  await page.waitForFunction((t) => window.colorbox.state().time >= t, start + seconds, { timeout: 30000, polling: 50 });
}
