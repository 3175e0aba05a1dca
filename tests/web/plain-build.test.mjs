// The web build made without the Closure Compiler (scripts/build-web --without-closure, into
// build/web-plain; scripts/test-web makes it and names it in COLORBOX_WEB_PLAIN_DIR): the page's
// scripts go in unminified and the game plays as well.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { serve } from '../../app/web/serve.mjs';
import { launchChromium, phonePage, waitForFirstFrame, waitGameTime } from './support.mjs';

const plainDir = process.env.COLORBOX_WEB_PLAIN_DIR;

test('without Closure the build still makes a page that plays', { skip: plainDir ? false : 'COLORBOX_WEB_PLAIN_DIR is not set (scripts/test-web sets it)' }, async () => {
  assert.ok(existsSync(join(plainDir, 'index.html')), `${plainDir} holds no build: run scripts/build-web --without-closure`);
  // Both page scripts are in, as written: their comments are still there.
  const script = readFileSync(join(plainDir, 'colorbox.js'), 'utf8');
  assert.ok(script.includes('// The warm-up, first in colorbox.js'));
  assert.ok(script.includes("// The page's own script"));
  const server = await serve(plainDir, 0);
  const browser = await launchChromium();
  try {
    const { context, page, errors } = await phonePage(browser);
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    await waitForFirstFrame(page);
    await waitGameTime(page, 0.5);
    assert.equal((await page.evaluate(() => window.colorbox.state())).level, 1);
    assert.deepEqual(errors, []);
    await context.close();
  } finally {
    await browser.close();
    server.close();
  }
});
