// The page as a host like the others: its analytics kept in local storage, its seed from the
// address. Needs build/web (scripts/build-web) and chromium on PATH.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startBrowser, phonePage, waitForFirstFrame } from './support.mjs';

let session;
before(async () => { session = await startBrowser(); });
after(async () => { await session?.close(); });

test('the page keeps its analytics events in local storage and returns them', async () => {
  const { context, page, errors } = await phonePage(session.browser);
  await page.goto(session.url);
  await waitForFirstFrame(page);
  const events = await page.evaluate(() => window.colorbox.analytics().map((e) => e.event));
  assert.deepEqual(events.slice(0, 2), ['game_start', 'level_start']);
  // A reload adds to them: they are stored, not only kept in memory.
  await page.reload();
  await waitForFirstFrame(page);
  const again = await page.evaluate(() => window.colorbox.analytics().map((e) => e.event));
  assert.equal(again.filter((e) => e === 'game_start').length, 2);
  assert.deepEqual(errors, []);
  await context.close();
});

test('?seed=N gives the same game on every load, and the dock differs for another seed', async () => {
  const docks = async (seed) => {
    const { context, page } = await phonePage(session.browser);
    await page.goto(`${session.url}?seed=${seed}`);
    await waitForFirstFrame(page);
    const state = await page.evaluate(() => window.colorbox.state());
    await context.close();
    return JSON.stringify(state.containers.map((c) => c.slots));
  };
  const first = await docks(12345);
  assert.equal(await docks(12345), first);
  assert.notEqual(await docks(777), first);
});
