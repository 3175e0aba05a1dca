// The page as a host like the others: its analytics kept in local storage, its seed from the
// address. Needs build/web (scripts/build-web) and chromium on PATH.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startBrowser, phonePage, waitForFirstFrame, waitGameTime } from './support.mjs';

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

test('the page records its replay: header, start and the pointer events of a stroke', async () => {
  const { context, page, errors } = await phonePage(session.browser);
  await page.goto(`${session.url}?seed=5`);
  await waitForFirstFrame(page);
  // A press and a stroke across the board: whatever it hits, the page hands it to the game.
  await page.mouse.move(195, 700);
  await page.mouse.down();
  await page.mouse.move(150, 400, { steps: 8 });
  await page.mouse.up();
  const lines = (await page.evaluate(() => window.colorbox.replay())).split('\n');
  assert.equal(lines[0], 'colorbox-replay 1');
  assert.ok(lines.includes('seed 5'), lines.slice(0, 6).join('\n'));
  assert.ok(lines.some((l) => / start$/.test(l)));
  assert.ok(lines.some((l) => / down [0-9.]+ [0-9.]+$/.test(l)));
  assert.ok(lines.some((l) => / up [0-9.]+ [0-9.]+$/.test(l)));
  assert.match(lines[lines.length - 2], /^[0-9]+ end$/);
  assert.deepEqual(errors, []);
  await context.close();
});

test('the page records a change of its size and of its pixel density as inputs', async () => {
  const { context, page, errors } = await phonePage(session.browser);
  await page.goto(`${session.url}?seed=5`);
  await waitForFirstFrame(page);
  await page.setViewportSize({ width: 360, height: 740 });
  await waitGameTime(page, 0.2);
  // The window moves to a denser screen: no resize, only the density changes.
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setDeviceMetricsOverride',
    { width: 360, height: 740, deviceScaleFactor: 3, mobile: false });
  // Headless Chromium tells the page of an emulated density change late or not at all: the
  // resize a browser sends with it (zoom) is sent here by hand.
  await page.evaluate(() => window.dispatchEvent(new Event('resize')));
  await page.waitForFunction(() => window.colorbox.replay().includes(' ratio 3\n'), null, { timeout: 10000 });
  const lines = (await page.evaluate(() => window.colorbox.replay())).split('\n');
  assert.ok(lines.some((l) => /^[0-9]+ screen [0-9.]+ [0-9.]+$/.test(l)), lines.join('\n'));
  const ratio = lines.findIndex((l) => /^[0-9]+ ratio 3$/.test(l));
  assert.ok(ratio > 0, lines.join('\n'));
  // The canvas has three pixels to a point from then on (360 points wide): so does the screen.
  assert.ok(lines.slice(ratio - 1, ratio + 2).some((l) => / screen 1080 /.test(l)), lines.join('\n'));
  assert.deepEqual(errors, []);
  await context.close();
});
