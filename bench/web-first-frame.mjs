// First frame in the browser against its floor: navigation to the first frame of the game's page
// (build/web) and of bench/web-floor (the same canvas and WebGL2 context, one clear) on the
// screen, in Debian's headless Chromium with SwiftShader, in interleaved pairs, each in a fresh
// browser context. Both pages are measured alike: from navigation start to the start of the
// animation frame after the first drawn one (the browser has taken the drawn frame to the
// screen by then); the time the first frame's drawing was handed over is printed too. Prints
// each pair, the medians, the median of the per-pair ratios and the game's start-up steps
// (Module.marks). With COLORBOX_WEB_BEFORE=<another web build> that build's page runs in the same
// rounds too (before and after a change, side by side).
// Usage: node bench/web-first-frame.mjs [PAIRS] [DPR]
import { floorDir, launchChromium, startBenchServer } from './web-bench.mjs';

const pairs = Number(process.argv[2] || 7);
const ratio = Number(process.argv[3] || 3);

const beforeDir = process.env.COLORBOX_WEB_BEFORE;

// /floor/* from bench/web-floor, /before/* from the other build, the rest from the web build.
const { server, base } = await startBenchServer({ '/floor/': floorDir, '/before/': beforeDir });
const browser = await launchChromium();

// The page is read through a bare DevTools session (Runtime.evaluate of a short expression every
// 20 ms), never through Playwright's waitForFunction/evaluate: those first send the page
// Playwright's own script (330 KB), whose evaluation took the page's main thread for ~50 ms
// and landed, on the game's page, between its first drawn frame and the next animation frame.
async function firstFrame(url, probe) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: ratio });
  const page = await context.newPage();
  const session = await context.newCDPSession(page);
  const read = async (expression) =>
    (await session.send('Runtime.evaluate', { expression, returnByValue: true })).result.value;
  await page.goto(url, { waitUntil: 'commit' });
  let result = null;
  for (const deadline = Date.now() + 60000; !result; await new Promise((resolve) => setTimeout(resolve, 20))) {
    if (Date.now() > deadline) throw new Error(`${url}: no frame on the screen within 60 s`);
    result = await read(probe);
  }
  const marks = await read('(window.Module && window.Module.marks) || []');
  await context.close();
  return { at: result, marks };
}

const median = (values) => { const s = [...values].sort((a, b) => a - b); const m = s.length >> 1; return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2; };
const floorProbe = 'window.floorPresentedAt ? [window.floorFirstFrameAt, window.floorPresentedAt] : null';
const gameProbe = 'window.Module && window.Module.firstFramePresentedAt ? [window.Module.firstFrameAt, window.Module.firstFramePresentedAt] : null';
const load = (which) => which === 'floor' ? firstFrame(`${base}/floor/`, floorProbe) : firstFrame(`${base}${which === 'before' ? '/before' : ''}/`, gameProbe);
const games = beforeDir ? ['game', 'before'] : ['game'];
const kinds = ['floor', ...games];
const figures = {};
for (const game of games)
  for (const what of ['on screen', 'drawn']) figures[`${game} ${what}`] = { game: [], floor: [], ratios: [] };
const steps = { game: {}, before: {} };
// One unmeasured round first: the browser's own start-up is no part of any page.
for (const which of kinds) await load(which);
for (let i = 0; i < pairs; ++i) {
  // Rotate which page goes first, so that none always runs on a warmer machine.
  const order = kinds.map((_, k) => kinds[(k + i) % kinds.length]);
  const got = {};
  for (const which of order) got[which] = await load(which);
  const line = [];
  for (const game of games) {
    for (const [what, k] of [['drawn', 0], ['on screen', 1]]) {
      const f = figures[`${game} ${what}`];
      f.game.push(got[game].at[k]);
      f.floor.push(got.floor.at[k]);
      f.ratios.push(got[game].at[k] / got.floor.at[k]);
    }
    let previous = null;
    for (const [name, at] of got[game].marks) {
      (steps[game][name] ??= []).push(previous === null ? at : at - previous);
      previous = at;
    }
    line.push(`${game} ${got[game].at[1].toFixed(1)} ms (drawn ${got[game].at[0].toFixed(1)}), ratio ${(got[game].at[1] / got.floor.at[1]).toFixed(2)}`);
  }
  console.log(`round ${i + 1}: on screen floor ${got.floor.at[1].toFixed(1)} ms (drawn ${got.floor.at[0].toFixed(1)}); ${line.join('; ')}`);
}
for (const [key, f] of Object.entries(figures))
  console.log(`median ${key.replace(' ', ', ')}: ${median(f.game).toFixed(1)} ms, floor ${median(f.floor).toFixed(1)} ms; median ratio ${median(f.ratios).toFixed(2)} (${pairs} pairs, 390x844, devicePixelRatio ${ratio})`);
for (const game of games)
  for (const [name, values] of Object.entries(steps[game]))
    console.log(`  ${game} step ${name.padEnd(24)} median ${median(values).toFixed(1)} ms${name === Object.keys(steps[game])[0] ? ' (from navigation)' : ''}`);
await browser.close();
server.close();
