// Where a player's finger or mouse lands is where the game hears it: on a phone at three pixels
// to a point (the drawing buffer smaller than the screen) with real touch events, and on a wide
// desktop window where the game stands letterboxed in the middle, and on a tablet on its side,
// which the game fills. Needs build/web
// (scripts/build-web) and chromium on PATH.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { mkdirSync } from 'node:fs';
import { startBrowser, phonePage, waitForFirstFrame, waitGameTime, shotDir } from './support.mjs';

let session;
before(async () => {
  session = await startBrowser();
  mkdirSync(shotDir, { recursive: true });
});
after(async () => { await session?.close(); });

// A pointer that presses, moves and releases: touches through the browser's own input
// (touchstart/move/end, which the page sees as touch pointer events) or the mouse.
async function pointer(context, page, touch) {
  if (!touch) {
    return {
      down: async (x, y) => { await page.mouse.move(x, y); await page.mouse.down(); },
      move: (x, y) => page.mouse.move(x, y),
      up: () => page.mouse.up(),
      tap: (x, y) => page.mouse.click(x, y),
    };
  }
  const cdp = await context.newCDPSession(page);
  const touchAt = (type, x, y) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: x === undefined ? [] : [{ x, y }] });
  return {
    down: (x, y) => touchAt('touchStart', x, y),
    move: (x, y) => touchAt('touchMove', x, y),
    up: () => touchAt('touchEnd'),
    tap: (x, y) => page.touchscreen.tap(x, y),
  };
}

const screens = [
  { name: 'phone-dpr3-touch', touch: true, options: { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true } },
  { name: 'tablet-on-its-side-touch', touch: true, wide: true, options: { viewport: { width: 1024, height: 768 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true } },
  { name: 'desktop-letterboxed-mouse', touch: false, options: { viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1 } },
];

for (const screen of screens) {
  test(`${screen.name}: a drag lands the dock container on the cell under the pointer, a tap opens the settings`, async () => {
    const context = await session.browser.newContext(screen.options);
    const { page, errors } = await phonePage(session.browser, context);
    await page.goto(session.url);
    await waitForFirstFrame(page);
    await waitGameTime(page, 1.5); // the first group glides in to the docks
    const input = await pointer(context, page, screen.touch);
    // The game's points are the canvas's CSS pixels; the page may place the canvas anywhere.
    const canvas = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      return { left: r.left, top: r.top, buffer: [c.width, c.height], css: [r.width, r.height] };
    });
    const at = (p) => [canvas.left + p[0], canvas.top + p[1]];
    // A tablet on its side plays on all of its screen, the board beside the HUD.
    if (screen.wide) assert.equal(canvas.css[0], 1024, `the canvas fills the width: ${JSON.stringify(canvas)}`);

    const cell = 9; // the first level's hint points there
    const path = await page.evaluate((c) => window.colorbox.dragPath(0, c), cell);
    assert.ok(path, 'a drag path from dock 0');
    const [x0, y0] = at(path.start);
    const [x1, y1] = at(path.end);
    await input.down(x0, y0);
    const steps = 16;
    for (let i = 1; i <= steps; ++i) {
      await input.move(x0 + (x1 - x0) * (i / steps), y0 + (y1 - y0) * (i / steps));
      await page.waitForTimeout(16);
    }
    await page.waitForTimeout(150);
    await input.up();
    await page.waitForFunction((c) => {
      const container = window.colorbox.state().containers.find((x) => x.where === `cell${c}`);
      return container && container.placed;
    }, cell, { timeout: 15000, polling: 100 });

    const settings = (await page.evaluate(() => window.colorbox.state().controls)).find((c) => c.name === 'settings');
    assert.ok(settings, 'the settings control is on screen');
    const [sx, sy] = at([settings.x + settings.w / 2, settings.y + settings.h / 2]);
    await input.tap(sx, sy);
    await page.waitForFunction(() => window.colorbox.state().windows.settings, null, { timeout: 10000, polling: 100 });
    await page.screenshot({ path: join(shotDir, `web-${screen.name}-settings.png`) });
    if (screen.touch) assert.ok(canvas.buffer[0] < canvas.css[0] * 3, `the drawing buffer is capped: ${JSON.stringify(canvas)}`);
    assert.deepEqual(errors, []);
    await context.close();
  });
}
