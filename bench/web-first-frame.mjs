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
import { floorDir, launchChromium, median, openPage, startBenchServer, waitForProbe } from './web-bench.mjs';

const pairs = Number(process.argv[2] || 7);
const ratio = Number(process.argv[3] || 3);

const beforeDir = process.env.COLORBOX_WEB_BEFORE;

// /floor/* from bench/web-floor, /before/* from the other build, the rest from the web build.
const { server, base } = await startBenchServer({ '/floor/': floorDir, '/before/': beforeDir });
const browser = await launchChromium();

// The page is read through openPage's bare DevTools session, a short expression every 20 ms.
async function firstFrame(url, probe) {
  const { context, page, read } = await openPage(browser, ratio);
  await page.goto(url, { waitUntil: 'commit' });
  const result = await waitForProbe(read, url, probe);
  const marks = await read('(window.Module && window.Module.marks) || []');
  await context.close();
  return { at: result, marks };
}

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
