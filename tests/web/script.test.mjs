// window.colorbox.runScript: a headless script on a fresh game inside the page, printing what
// `colorbox --headless --script -` prints; and the golden scripts (tests/golden) end in the
// states the native game pins, so libstdc++ natively and libc++ in wasm play the same game.
// COLORBOX_NATIVE=path/to/colorbox also compares every printed byte with that binary's run
// (scripts/test sets it to the debug build it has just made).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { root, startBrowser, phonePage, waitForFirstFrame } from './support.mjs';

const golden = join(root, 'tests', 'golden');
const goldenSeed = 11;
const pinned = new Map(readFileSync(join(golden, 'fingerprints.txt'), 'utf8').trim().split('\n')
  .map((line) => line.split(' ')));

// The state line less its top-level "log" member: the bytes the native test hashes (it drops
// the log and writes the rest again, sorted and compact, as the line already is).
function withoutLog(line) {
  let depth = 0;
  let start = -1;
  for (let i = 0; i < line.length; i++) {
    const c = line[i];
    if (c === '"') {
      if (depth === 1 && start < 0 && line.startsWith('"log":', i)) start = i;
      for (i++; line[i] !== '"'; i++) if (line[i] === '\\') i++;
    } else if (c === '{' || c === '[') {
      depth++;
    } else if (c === '}' || c === ']') {
      depth--;
      if (start >= 0 && depth === 1) {
        // The member and one comma beside it.
        return line[i + 1] === ',' ? line.slice(0, start) + line.slice(i + 2)
          : line.slice(0, start - 1) + line.slice(i + 1);
      }
    }
  }
  return line;
}

// tests/host/golden_test.cpp's fingerprint: FNV-1a, 64 bits, over the UTF-8 bytes, in
// lower-case hex, from that test's starting value (1469598103934665603, not FNV's usual one).
function fingerprint(stateLine) {
  let hash = 1469598103934665603n;
  for (const byte of Buffer.from(withoutLog(stateLine), 'utf8')) {
    hash ^= BigInt(byte);
    hash = (hash * 0x100000001b3n) & 0xffffffffffffffffn;
  }
  return hash.toString(16);
}

function firstDifference(a, b) {
  let i = 0;
  while (i < a.length && a[i] === b[i]) i++;
  return `${i}: page ...${JSON.stringify(a.slice(Math.max(0, i - 80), i + 80))}..., native ...${JSON.stringify(b.slice(Math.max(0, i - 80), i + 80))}...`;
}

function native(script, seed) {
  const data = mkdtempSync(join(tmpdir(), 'colorbox-web-native-'));
  try {
    return execFileSync(process.env.COLORBOX_NATIVE,
      ['--headless', '--data-dir', join(data, 'data'), '--seed', String(seed), '--script', '-'],
      { input: script, encoding: 'utf8', stdio: ['pipe', 'pipe', 'pipe'] });
  } finally {
    rmSync(data, { recursive: true, force: true });
  }
}

let session;
let context;
let page;
let errors;
before(async () => {
  session = await startBrowser();
  ({ context, page, errors } = await phonePage(session.browser));
  await page.goto(`${session.url}?seed=${goldenSeed}`);
  await waitForFirstFrame(page);
});
after(async () => { await session?.close(); });

const run = (script) => page.evaluate((text) => window.colorbox.runScript(text), script);

test('each golden script run in the page ends in the state the native game pins', async () => {
  assert.equal(pinned.size, 4, 'tests/golden/fingerprints.txt lists the four scripts');
  for (const [name, print] of pinned) {
    const script = readFileSync(join(golden, `${name}.script`), 'utf8');
    const printed = await run(script);
    const lines = printed.split('\n');
    assert.equal(lines.pop(), '', `${name}: every printed line ends in a newline`);
    const last = lines[lines.length - 1];
    assert.equal(fingerprint(last), print, `${name}.script ends in another state in the page: ${withoutLog(last).slice(0, 3000)}`);
    if (process.env.COLORBOX_NATIVE) {
      const expected = native(script, goldenSeed);
      assert.ok(printed === expected, `${name}: the page printed other bytes than ${process.env.COLORBOX_NATIVE}; first difference at byte ${firstDifference(printed, expected)}`);
    }
  }
  assert.deepEqual(errors, []);
});

test('every run is a fresh game, and the game on the canvas and its stored values stay as they were', async () => {
  const before = await page.evaluate(() => ({ state: window.colorbox.state(), prefs: localStorage.getItem('colorbox.prefs') }));
  const script = 'prefs level=4 coin=900\nwait 0.5\ndump\n';
  const first = await run(script);
  const second = await run(script);
  assert.equal(second, first);
  const state = JSON.parse(first);
  assert.equal(state.level, 4);
  assert.equal(state.coin, 900);
  assert.equal(state.frame, 30);
  const now = await page.evaluate(() => ({ state: window.colorbox.state(), prefs: localStorage.getItem('colorbox.prefs') }));
  assert.equal(now.prefs, before.prefs);
  assert.equal(now.state.level, before.state.level);
  assert.equal(now.state.coin, before.state.coin);
  assert.ok(now.state.frame >= before.state.frame, 'the game on the canvas kept running');
  assert.deepEqual(errors, []);
});

test('a mistake rejects with its line, as the native game reports it, keeping the lines before it', async () => {
  const outcome = await page.evaluate(async () => {
    try {
      return { printed: await window.colorbox.runScript('start\ndump\nfly away\ndump\n') };
    } catch (error) {
      return { message: error.message, printed: error.printed };
    }
  });
  assert.equal(outcome.message, "script:3: unknown command 'fly' (colorbox --help lists the commands)");
  assert.equal(outcome.printed.split('\n').length, 2, 'one state line before the mistake');
  assert.deepEqual(errors, []);
});

test('a NUL in the text is a mistake on its line, not the end of the script', async () => {
  const outcome = await page.evaluate(async () => {
    try {
      return { printed: await window.colorbox.runScript('start\ndump\nwa\0it 1\ndump\n') };
    } catch (error) {
      return { message: error.message, printed: error.printed };
    }
  });
  assert.equal(outcome.message, 'script:3: the line holds a NUL byte: a script is text (is this a script?)');
  assert.equal(outcome.printed.split('\n').length, 2, 'one state line before the mistake');
  assert.deepEqual(errors, []);
});

test('the player downloads no tools: colorbox-tools comes with the first runScript only', async () => {
  const { context: fresh, page: other, errors: otherErrors } = await phonePage(session.browser);
  const fetched = [];
  other.on('request', (request) => fetched.push(new URL(request.url()).pathname));
  await other.goto(session.url);
  await waitForFirstFrame(other);
  assert.ok(!fetched.some((path) => path.includes('colorbox-tools')), fetched.join(' '));
  const printed = await other.evaluate(() => window.colorbox.runScript('dump\n'));
  assert.ok(fetched.includes('/colorbox-tools.wasm') && fetched.includes('/colorbox-tools.js'), fetched.join(' '));
  assert.equal(JSON.parse(printed).frame, 0);
  assert.deepEqual(otherErrors, []);
  await fresh.close();
});

test('a press the advertisement card covers is refused in the page as in the native game', async () => {
  const outcome = await page.evaluate(async () => {
    try {
      return { printed: await window.colorbox.runScript('prefs level=2 coin=0\nstart\nwait 1\ndebug-score 100\nwait 2\npress multiplier\nwait 0.1\npress no-thanks\n') };
    } catch (error) {
      return { message: error.message };
    }
  });
  assert.match(outcome.message ?? '', /^script:8: press no-thanks: the control is covered by .*adCard/);
  assert.deepEqual(errors, []);
});
