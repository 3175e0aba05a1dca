// The page's stored values in local storage: a purchase survives a page closed at any step, a
// damaged stored value is never written over (also when the storage is full), and one tab at a
// time is in charge. Needs build/web (scripts/build-web).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { phonePage, shotDir, startBrowser, waitForFirstFrame, waitGameTime } from './support.mjs';

let env;
before(async () => { env = await startBrowser(); });
after(async () => { await env?.close(); });

const LEDGER = 'colorbox.purchases';

// Local storage as an earlier visit left it, written once before the page's first start.
async function seedStorage(page, values) {
  await page.addInitScript((seed) => {
    if (sessionStorage.getItem('seeded')) return;
    for (const [key, value] of Object.entries(seed)) localStorage.setItem(key, value);
    sessionStorage.setItem('seeded', '1');
  }, values);
}

const ledgerOf = (page) => page.evaluate((key) => JSON.parse(localStorage.getItem(key)), LEDGER);

// Writes of a purchase: paid (ledger), hand-over noted (ledger), coins (preferences), finished
// (ledger). The page stops before write `stopAt` (0: before the payment is recorded).
for (let stopAt = 0; stopAt <= 4; ++stopAt) {
  test(`a page closed before write ${stopAt} of a purchase credits the pack exactly once at the next visit`, async () => {
    const { context, page } = await phonePage(env.browser);
    await seedStorage(page, { 'colorbox.prefs': 'f coin 35\ni level 2\ni propeller 2\n' });
    await page.goto(env.url);
    await waitForFirstFrame(page);
    await waitGameTime(page, 0.5);
    assert.equal((await page.evaluate(() => window.colorbox.state())).coin, 35);
    assert.ok(await page.evaluate(() => window.colorbox.press('shop-open')), 'the shop opens');
    await waitGameTime(page, 1);
    assert.ok(await page.evaluate(() => window.colorbox.press('buy-1k')), 'the 1000 pack can be bought');
    // The purchase card stands the game still: wait for its controls, not for game time.
    await page.waitForFunction(() => window.colorbox.state().controls.some((c) => c.name === 'store-approve'), null, { timeout: 10000 });
    await page.evaluate((n) => { window.colorboxTest = { writesLeft: n }; }, stopAt);
    // The payment's own write runs inside the press: a stop there ends this call too.
    await page.evaluate(() => { try { window.colorbox.press('store-approve'); } catch (e) { /* stopped */ } });
    if (stopAt < 4) {
      await page.waitForFunction(() => /Colorbox stopped/.test(document.getElementById('message').textContent), null, { timeout: 10000 });
    } else {
      await page.waitForFunction(() => window.colorbox.state().coin > 35, null, { timeout: 10000 });
      assert.equal((await page.evaluate(() => window.colorbox.state())).coin, 1035);
      assert.equal(await page.evaluate(() => window.colorboxTest.writesLeft), 0, 'a purchase is four writes');
    }

    // The next visit, twice: the pack is there once, and only once.
    for (let visit = 0; visit < 2; ++visit) {
      await page.reload();
      await waitForFirstFrame(page);
      await waitGameTime(page, 0.5);
      const state = await page.evaluate(() => window.colorbox.state());
      assert.equal(state.coin, stopAt === 0 ? 35 : 1035, `visit ${visit}`);
      const ledger = await ledgerOf(page);
      if (stopAt === 0) {
        assert.equal(ledger, null, 'nothing was paid');
      } else {
        assert.equal(ledger.transactions.length, 1);
        assert.equal(ledger.transactions[0].state, 'finished');
      }
    }
    await context.close();
  });
}

// Damaged stored preferences: every value that still reads is kept, the damaged text copied
// aside (or, when the storage is full, left as it is and never written over).
const damaged = [
  { name: 'a NUL byte', stored: 'i level 7\nf coin 5\u00009\n', level: 7, coin: 200 },
  { name: 'a NUL byte, the storage full', stored: 'i level 7\nf coin 5\u00009\n', level: 7, coin: 200, full: true },
  { name: 'a junk line and a cut-off last line', stored: 'f coin 900\nthis is junk\ni level 7\ni propel', level: 7, coin: 900 },
  { name: 'Windows line endings', stored: 'f coin 900\r\ni level 7\r\n', level: 7, coin: 900, sound: true },
];
for (const c of damaged) {
  test(`stored preferences with ${c.name} keep every value that reads`, async () => {
    const { context, page } = await phonePage(env.browser);
    const warnings = [];
    page.on('console', (m) => { if (/warning/.test(m.text())) warnings.push(m.text()); });
    await page.addInitScript(([value, fill]) => {
      if (sessionStorage.getItem('seeded')) return;
      localStorage.clear();
      localStorage.setItem('colorbox.prefs', value);
      if (fill) {
        let n = 0;
        for (let size = 1 << 22; size >= 1; size >>= 1)
          for (;;) { try { localStorage.setItem(`filler-${n}`, 'x'.repeat(size)); ++n; } catch (e) { break; } }
      }
      sessionStorage.setItem('seeded', '1');
    }, [c.stored, !!c.full]);
    await page.goto(env.url);
    await waitForFirstFrame(page);
    await waitGameTime(page, 1.0);
    const stored = await page.evaluate(() => ({
      prefs: localStorage.getItem('colorbox.prefs'),
      aside: localStorage.getItem('colorbox.prefs.unreadable-1'),
    }));
    const state = await page.evaluate(() => window.colorbox.state());
    assert.equal(state.level, c.level);
    assert.equal(state.coin, c.coin);
    if (c.sound) {
      assert.equal(stored.aside, null, 'nothing is damaged');
      assert.deepEqual(warnings.filter((w) => /preferences/.test(w)), []);
    } else if (c.full) {
      assert.equal(stored.prefs, c.stored, 'the only copy is never written over');
      assert.equal(stored.aside, null);
      assert.ok(warnings.some((w) => /could not be kept aside/.test(w)), warnings.join('\n'));
    } else {
      assert.equal(stored.aside, c.stored, 'the copy holds every character, the NUL too');
      assert.match(stored.prefs, new RegExp(`i level ${c.level}\n`));
      assert.ok(warnings.some((w) => /kept them under 'colorbox.prefs.unreadable-1' and carried over/.test(w)), warnings.join('\n'));
    }
    await context.close();
  });
}

test('one tab is in charge of the stored values; a second one waits and takes over when the first closes', async () => {
  const context = await env.browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2 });
  const first = (await phonePage(env.browser, context)).page;
  await first.goto(env.url);
  await waitForFirstFrame(first);

  const { page: second, errors } = await phonePage(env.browser, context);
  await second.goto(env.url);
  await second.waitForFunction(() => /open in another tab/.test(document.getElementById('message').textContent), null, { timeout: 15000 });
  await second.waitForTimeout(1000);
  assert.equal(await second.evaluate(() => window.colorbox.framesDrawn()), 0, 'the second tab runs no game');
  assert.equal(await second.evaluate(() => window.colorbox.state()), null);
  await second.screenshot({ path: join(shotDir, 'web-second-tab.png') });

  await first.close();
  await waitForFirstFrame(second, 30000);
  assert.equal((await second.evaluate(() => window.colorbox.state())).cells.length, 20);
  assert.deepEqual(errors, []);
  await context.close();
});

// Over plain http from a network address the browser has no Web Locks: the page keeps a lease
// in local storage instead.
async function buyThousand(page) {
  const before = (await page.evaluate(() => window.colorbox.state())).coin;
  assert.ok(await page.evaluate(() => window.colorbox.press('shop-open')), 'the shop opens');
  await waitGameTime(page, 1);
  assert.ok(await page.evaluate(() => window.colorbox.press('buy-1k')), 'the 1000 pack can be bought');
  // The purchase card stands the game still: wait for its controls, not for game time.
  await page.waitForFunction(() => window.colorbox.state().controls.some((c) => c.name === 'store-approve'), null, { timeout: 10000 });
  assert.ok(await page.evaluate(() => window.colorbox.press('store-approve')));
  await page.waitForFunction((coins) => window.colorbox.state().coin > coins, before, { timeout: 10000 });
  assert.equal((await page.evaluate(() => window.colorbox.state())).coin, before + 1000);
}

for (const closing of ['closed', 'crashed', 'asleep']) {
  test(`without Web Locks one tab is in charge; a second waits and goes on once the first is ${closing}, with the coins bought in both`, async () => {
    const context = await env.browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2 });
    await context.addInitScript(() => { delete Navigator.prototype.locks; });
    const first = (await phonePage(env.browser, context)).page;
    // An earlier visit's values, as the purchase tests above start from.
    await seedStorage(first, { 'colorbox.prefs': 'f coin 35\ni level 2\ni propeller 2\n' });
    await first.goto(env.url);
    await waitForFirstFrame(first);
    assert.equal(await first.evaluate(() => 'locks' in navigator), false);
    await waitGameTime(first, 0.5);
    const coins = (await first.evaluate(() => window.colorbox.state())).coin;

    const { page: second, errors } = await phonePage(env.browser, context);
    await second.goto(env.url);
    await second.waitForFunction(() => /open in another tab/.test(document.getElementById('message').textContent), null, { timeout: 15000 });
    await buyThousand(first);
    await second.waitForTimeout(1500);
    assert.equal(await second.evaluate(() => window.colorbox.framesDrawn()), 0, 'the second tab runs no game');

    // A tab the browser ends without its pagehide (a crash, a killed phone browser) gives
    // nothing back: its lease lapses.
    // One asleep (a phone browser stops a hidden tab's timers) renews nothing either; it gives
    // way once it hears of the new holder, and waits.
    if (closing === 'closed') await first.close();
    else if (closing === 'crashed') (await context.newCDPSession(first)).send('Page.crash').catch(() => {}); // answers never
    else await first.evaluate(() => { for (let i = setInterval(() => {}, 1e9); i > 0; --i) clearInterval(i); });
    await waitForFirstFrame(second, 15000);
    if (closing === 'asleep') {
      await first.waitForFunction(() => /open in another tab/.test(document.getElementById('message').textContent), null, { timeout: 15000 });
      assert.equal(await first.evaluate(() => window.colorbox.framesDrawn()), 0, 'the first tab runs no game now');
    }
    await waitGameTime(second, 0.5);
    assert.equal((await second.evaluate(() => window.colorbox.state())).coin, coins + 1000, 'the first tab\'s purchase is there');
    await buyThousand(second);
    if (closing !== 'closed') await first.close();
    await second.reload();
    await waitForFirstFrame(second);
    await waitGameTime(second, 0.5);
    assert.equal((await second.evaluate(() => window.colorbox.state())).coin, coins + 2000, 'both purchases are kept');
    assert.deepEqual(errors, []);
    await context.close();
  });
}
