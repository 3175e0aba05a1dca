// The page as a host like the others: its analytics kept in local storage, its seed from the
// address, its replay (screen changes, stored values, ledger). Needs build/web (scripts/build-web)
// and chromium on PATH.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startBrowser, phonePage, waitForFirstFrame, waitGameTime, mouseDrag } from './support.mjs';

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

test('the stored analytics stay bounded: the latest 500 events, the oldest dropped', async () => {
  const context = await session.browser.newContext({ viewport: { width: 390, height: 844 } });
  // A storage already full from earlier visits (set before the page's own script runs).
  await context.addInitScript(() => {
    const lines = [];
    for (let n = 0; n < 500; ++n) lines.push(JSON.stringify({ event: 'earlier', n }));
    window.localStorage.setItem('colorbox.analytics', lines.join('\n'));
  });
  const { page, errors } = await phonePage(session.browser, context);
  await page.goto(session.url);
  await waitForFirstFrame(page);
  const events = await page.evaluate(() => window.colorbox.analytics());
  assert.equal(events.length, 500);
  assert.deepEqual(events[0], { event: 'earlier', n: 2 });
  assert.deepEqual(events.slice(-2).map((e) => e.event), ['game_start', 'level_start']);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a ?seed= that is no whole number is said on the console and the game plays a fresh seed', async () => {
  for (const given of ['abc', '-5', '18446744073709551616', '']) {
    const { context, page, errors } = await phonePage(session.browser);
    const said = [];
    page.on('console', (message) => said.push(message.text()));
    await page.goto(`${session.url}?seed=${encodeURIComponent(given)}`);
    await waitForFirstFrame(page);
    assert.ok(said.some((line) => line.includes(`?seed=${given} is not a whole number`)), `${given}: ${said.join('\n')}`);
    const seedLine = (await page.evaluate(() => window.colorbox.replay())).split('\n')[2];
    assert.match(seedLine, /^seed [0-9]+$/, given);
    assert.deepEqual(errors, [], given);
    await context.close();
  }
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
  // A mouse wandering with no button held (left out of the replay: it changes nothing), then a
  // press and a stroke across the board: whatever it hits, the page hands it to the game.
  await page.mouse.move(20, 100);
  await page.mouse.move(195, 700, { steps: 6 });
  await page.mouse.down();
  await page.mouse.move(150, 400, { steps: 8 });
  await page.mouse.up();
  const lines = (await page.evaluate(() => window.colorbox.replay())).split('\n');
  assert.equal(lines[0], 'colorbox-replay 1');
  assert.ok(lines.includes('seed 5'), lines.slice(0, 6).join('\n'));
  assert.ok(lines.some((l) => / start$/.test(l)));
  assert.ok(lines.some((l) => / down [0-9.]+ [0-9.]+$/.test(l)));
  assert.ok(lines.some((l) => / up [0-9.]+ [0-9.]+$/.test(l)));
  const down = lines.findIndex((l) => / down [0-9.]+ [0-9.]+$/.test(l));
  assert.ok(!lines.slice(0, down).some((l) => / move /.test(l)), lines.slice(0, down).join('\n'));
  assert.ok(lines.slice(down).some((l) => / move /.test(l)), 'the stroke\'s moves are kept');
  assert.match(lines[lines.length - 2], /^[0-9]+ end$/);
  assert.deepEqual(errors, []);
  await context.close();
});

test('the first touch opens the audio; the background loop and a placement sound play through it', async () => {
  const { context, page, errors } = await phonePage(session.browser);
  await page.goto(`${session.url}?seed=5`);
  await waitForFirstFrame(page);
  assert.equal(await page.evaluate(() => window.Module.colorboxAudio ?? null), null, 'no audio before a touch');
  // The first dock's container dragged onto a free cell: the touch opens the audio and the
  // placement plays a short sound.
  await waitGameTime(page, 1.5); // the first group glides in to the docks
  const state = await page.evaluate(() => window.colorbox.state());
  const docked = state.containers.find((c) => c.where === 'dock0');
  const free = state.cells.find((c) => c.state === 'free');
  const path = await page.evaluate(([d, c]) => window.colorbox.dragPath(d, c), [0, free.index]);
  await mouseDrag(page, path);
  await page.waitForFunction(([name, cell]) => {
    const c = window.colorbox.state().containers.find((x) => x.name === name);
    return c && c.where === `cell${cell}` && c.placed;
  }, [docked.name, free.index], { timeout: 15000, polling: 100 });
  const audio = await page.evaluate(() => {
    const a = window.Module.colorboxAudio;
    return { state: a.context.state, buffers: a.buffers.length, loops: Object.keys(a.loops).length };
  });
  assert.equal(audio.state, 'running');
  assert.equal(audio.loops, 1, 'the background music loops on a voice of its own');
  assert.ok(audio.buffers >= 2, `the loop and at least one short sound were made (${audio.buffers})`);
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

test('the page replay starts from the stored values and the purchase ledger the visit found', async () => {
  const { context, page, errors } = await phonePage(session.browser);
  // A pack paid on an earlier visit and not yet credited, and a balance a float cannot hold.
  await page.addInitScript(() => {
    if (sessionStorage.getItem('seeded')) return;
    localStorage.setItem('colorbox.prefs', 'f coin 123456789\ni level 2\ni propeller 2\n');
    localStorage.setItem('colorbox.purchases', JSON.stringify({
      next: 2, transactions: [{ transaction: 'local-1', product: 'coins_500', state: 'paid' }] }));
    sessionStorage.setItem('seeded', '1');
  });
  await page.goto(session.url);
  await waitForFirstFrame(page);
  await waitGameTime(page, 0.5);
  assert.equal((await page.evaluate(() => window.colorbox.state())).coin, 123456789 + 500);
  const lines = (await page.evaluate(() => window.colorbox.replay())).split('\n');
  assert.ok(lines.includes('pref coin f 123456789'), lines.slice(0, 10).join('\n'));
  const ledger = lines.find((l) => l.startsWith('ledger '));
  assert.ok(ledger, lines.slice(0, 10).join('\n'));
  assert.deepEqual(JSON.parse(ledger.slice(7)).transactions.map((t) => t.state), ['paid']);
  // COLORBOX_NATIVE=path/to/colorbox: that binary plays the page's replay to the same balance.
  if (process.env.COLORBOX_NATIVE) {
    const dir = mkdtempSync(join(tmpdir(), 'colorbox-web-replay-'));
    try {
      writeFileSync(join(dir, 'page.replay'), lines.join('\n'));
      const played = execFileSync(process.env.COLORBOX_NATIVE, ['--headless', '--replay', join(dir, 'page.replay')],
        { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
      assert.equal(JSON.parse(played).coin, 123456789 + 500);
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  }
  assert.deepEqual(errors, []);
  await context.close();
});

test('at three pixels to a point the drawing buffer stays under its pixel budget; the game and its taps keep the screen\'s pixels', async () => {
  const context = await session.browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3 });
  const { page, errors } = await phonePage(session.browser, context);
  await page.goto(`${session.url}?seed=5`);
  await waitForFirstFrame(page);
  await waitGameTime(page, 1);
  const buffer = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  assert.ok(buffer[0] * buffer[1] <= 800000, `drawing buffer ${buffer}`);
  assert.ok(Math.abs(buffer[0] / buffer[1] - 390 / 844) < 0.005, `drawing buffer ${buffer} has the screen's shape`);
  const replay = await page.evaluate(() => window.colorbox.replay());
  assert.match(replay, /screen 1170 2532/);
  // A tap in the middle of the settings button, in points, opens the settings.
  const settings = (await page.evaluate(() => window.colorbox.state().controls)).find((c) => c.name === 'settings');
  assert.ok(settings, 'the settings button is among the controls');
  await page.mouse.click(settings.x + settings.w / 2, settings.y + settings.h / 2);
  await page.waitForFunction(() => window.colorbox.state().windows.settings, null, { timeout: 10000 });
  assert.deepEqual(errors, []);
  await context.close();
});
