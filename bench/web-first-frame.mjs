// First frame in the browser against its floor: navigation to the first frame of the game's page
// (build/web) and of bench/web-floor (the same canvas and WebGL2 context, one clear) on the
// screen, in Debian's headless Chromium with SwiftShader, in interleaved pairs, each in a fresh
// browser context. Both pages are measured alike: from navigation start to the start of the
// animation frame after the first drawn one (the browser has taken the drawn frame to the
// screen by then); the time the first frame's drawing was handed over is printed too. Prints
// each pair, the medians, the median of the per-pair ratios and the game's start-up steps
// (Module.marks). Usage: node bench/web-first-frame.mjs [PAIRS] [DPR]
import { floorDir, launchChromium, startBenchServer } from './web-bench.mjs';

const pairs = Number(process.argv[2] || 7);
const ratio = Number(process.argv[3] || 3);

// /floor/* from bench/web-floor, the rest from the web build.
const { server, base } = await startBenchServer({ '/floor/': floorDir });
const browser = await launchChromium();

async function firstFrame(url, probe) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: ratio });
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(probe, null, { timeout: 60000, polling: 10 });
  const result = await page.evaluate(probe);
  const marks = await page.evaluate(() => (window.Module && window.Module.marks) || []);
  await context.close();
  return { at: result, marks };
}

const median = (values) => { const s = [...values].sort((a, b) => a - b); const m = s.length >> 1; return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2; };
const floorProbe = () => window.floorPresentedAt && [window.floorFirstFrameAt, window.floorPresentedAt];
const gameProbe = () => window.Module && window.Module.firstFramePresentedAt && [window.Module.firstFrameAt, window.Module.firstFramePresentedAt];
const shown = { game: [], floor: [], ratios: [] }, drawn = { game: [], floor: [], ratios: [] }, steps = {};
// One unmeasured pair first: the browser's own start-up is no part of either page.
await firstFrame(`${base}/floor/`, floorProbe);
await firstFrame(`${base}/`, gameProbe);
for (let i = 0; i < pairs; ++i) {
  // Alternate which page goes first, so that neither always runs on a warmer machine.
  const order = i % 2 ? ['game', 'floor'] : ['floor', 'game'];
  const got = {};
  for (const which of order)
    got[which] = which === 'floor' ? await firstFrame(`${base}/floor/`, floorProbe) : await firstFrame(`${base}/`, gameProbe);
  for (const [figures, k] of [[drawn, 0], [shown, 1]]) {
    figures.game.push(got.game.at[k]);
    figures.floor.push(got.floor.at[k]);
    figures.ratios.push(got.game.at[k] / got.floor.at[k]);
  }
  let previous = null;
  for (const [name, at] of got.game.marks) {
    (steps[name] ??= []).push(previous === null ? at : at - previous);
    previous = at;
  }
  console.log(`pair ${i + 1}: on screen game ${got.game.at[1].toFixed(1)} ms, floor ${got.floor.at[1].toFixed(1)} ms, ratio ${(got.game.at[1] / got.floor.at[1]).toFixed(2)}` +
              ` (drawn ${got.game.at[0].toFixed(1)} / ${got.floor.at[0].toFixed(1)} ms)`);
}
for (const [what, figures] of [['on screen', shown], ['drawn', drawn]])
  console.log(`median ${what}: game ${median(figures.game).toFixed(1)} ms, floor ${median(figures.floor).toFixed(1)} ms; median ratio ${median(figures.ratios).toFixed(2)} (${pairs} pairs, 390x844, devicePixelRatio ${ratio})`);
for (const [name, values] of Object.entries(steps))
  console.log(`  step ${name.padEnd(28)} median ${median(values).toFixed(1)} ms${name === Object.keys(steps)[0] ? ' (from navigation)' : ''}`);
await browser.close();
server.close();
