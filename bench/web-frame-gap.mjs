// Gaps between drawn frames in the browser while the game animates, against its floor: the
// first level (seed 3) in Debian's headless Chromium with SwiftShader at 390x844 points, played
// with the mouse as the tutorial asks (dock 0 onto cell 9, dock 1 onto cell 10: the groups glide,
// nine balls burst and their icons fly to the score), the time of every frame the game drew
// recorded from the first press to 3 s after the second release. The floor is
// bench/web-floor/index.html?frames (the same canvas and context cleared every animation frame) over as
// long. Interleaved pairs, each page in a fresh browser context, for each devicePixelRatio given.
// Prints each pair, the median gap of each, the median ratio, draw calls a frame and the drawing
// buffer's size. With COLORBOX_WEB_BEFORE=<another web build> that build's game runs in the same
// rounds too (before and after a change, side by side).
// Usage: node bench/web-frame-gap.mjs [PAIRS] [DPR,...]
import { floorDir, launchChromium, median, startBenchServer, mouseDrag, waitGameTime } from './web-bench.mjs';

const pairs = Number(process.argv[2] || 5);
const ratios = String(process.argv[3] || '1,3').split(',').map(Number);
const beforeDir = process.env.COLORBOX_WEB_BEFORE;

// /floor/* from bench/web-floor, /before/* from the other build, the rest from the web build.
const { server, base } = await startBenchServer({ '/floor/': floorDir, '/before/': beforeDir });
const browser = await launchChromium();

const gapsOf = (times) => times.slice(1).map((t, i) => t - times[i]);

async function drag(page, dock, cell) {
  const path = await page.evaluate(([d, c]) => window.colorbox.dragPath(d, c), [dock, cell]);
  if (!path) throw new Error(`no drag path from dock ${dock} to cell ${cell}`);
  await mouseDrag(page, path);
}

async function gameRun(ratio, prefix = '') {
  // No service worker: the offline copy it makes a second after the first frame (downloads and
  // cache writes) is no part of the frames measured.
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: ratio, serviceWorkers: 'block' });
  const page = await context.newPage();
  await page.goto(`${base}${prefix}/?seed=3`);
  await page.waitForFunction(() => window.colorbox && window.colorbox.framesDrawn() > 0, null, { timeout: 60000 });
  await waitGameTime(page, 2, 60000); // the first groups glide in to the docks
  // The time of every frame the game draws (read after its own animation-frame callback).
  await page.evaluate(() => {
    const r = (window.frameGap = { times: [], calls: [], last: window.colorbox.framesDrawn() });
    const look = () => {
      const n = window.colorbox.framesDrawn();
      if (n !== r.last) {
        r.last = n;
        r.times.push(performance.now());
        if (window.colorbox.drawCalls) r.calls.push(window.colorbox.drawCalls());
      }
      r.handle = requestAnimationFrame(look);
    };
    r.handle = requestAnimationFrame(look);
  });
  await drag(page, 0, 9);
  await waitGameTime(page, 1.6, 60000);
  await drag(page, 1, 10);
  await page.waitForTimeout(3000);
  const got = await page.evaluate(() => {
    cancelAnimationFrame(window.frameGap.handle);
    const canvas = document.getElementById('canvas');
    return { ...window.frameGap, score: window.colorbox.state().score, buffer: [canvas.width, canvas.height] };
  });
  await context.close();
  if (got.score < 1) throw new Error(`the burst did not happen (score ${got.score})`);
  return got;
}

async function floorRun(ratio, milliseconds) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: ratio });
  const page = await context.newPage();
  await page.goto(`${base}/floor/?frames`);
  await page.waitForFunction(() => window.floorFrames && window.floorFrames.length > 10, null, { timeout: 60000 });
  const from = await page.evaluate(() => window.floorFrames.length);
  await page.waitForTimeout(milliseconds);
  const times = await page.evaluate((n) => window.floorFrames.slice(n), from);
  await context.close();
  return { times };
}

for (const ratio of ratios) {
  const kinds = beforeDir ? ['floor', 'game', 'before'] : ['floor', 'game'];
  const gaps = Object.fromEntries(kinds.map((k) => [k, []]));
  const perPair = { game: [], before: [] };
  const calls = { game: [], before: [] };
  const buffer = {};
  await floorRun(ratio, 500); // unmeasured: the browser's own start-up
  for (let i = 0; i < pairs; ++i) {
    // Rotate which page goes first, so that none always runs on a warmer machine.
    const order = kinds.map((_, k) => kinds[(k + i) % kinds.length]);
    const got = {};
    for (const which of order)
      got[which] = which === 'floor' ? await floorRun(ratio, 5000) : await gameRun(ratio, which === 'before' ? '/before' : '');
    const f = median(gapsOf(got.floor.times));
    gaps.floor.push(f);
    let line = `DPR ${ratio} round ${i + 1}: floor ${f.toFixed(1)} ms`;
    for (const which of kinds.slice(1)) {
      const g = median(gapsOf(got[which].times));
      gaps[which].push(g);
      perPair[which].push(g / f);
      calls[which].push(...got[which].calls);
      buffer[which] = got[which].buffer;
      line += `, ${which} ${g.toFixed(1)} ms (${got[which].times.length} frames drawn, ratio ${(g / f).toFixed(2)})`;
    }
    console.log(line);
  }
  for (const which of kinds.slice(1))
    console.log(`DPR ${ratio} ${which}: median gap ${median(gaps[which]).toFixed(1)} ms, floor ${median(gaps.floor).toFixed(1)} ms; median ratio ${median(perPair[which]).toFixed(2)} (${pairs} rounds, 390x844, drawing buffer ${buffer[which].join('x')}` +
      (calls[which].length ? `, draw calls a frame median ${median(calls[which])} max ${Math.max(...calls[which])})` : ')'));
}
await browser.close();
server.close();
