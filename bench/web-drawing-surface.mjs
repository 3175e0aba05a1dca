// What the antialiased drawing surface costs the first frame: the floor page (bench/web-floor)
// with each of its drawing surfaces, in interleaved rounds, each load in a fresh browser context
// (headless Chromium with SwiftShader, 390x844 at devicePixelRatio 3). `canvas` is the context
// the game's page asks for (antialias and depth made by the browser with the canvas), `plain`
// the same context without them, `target` the plain context with a 4-sample colour and depth
// framebuffer of the page's own, resolved onto the canvas each frame. Prints, per surface, the
// medians of the time getContext held the page's thread and of navigation to the first frame
// on the screen (the start of the animation frame after it, as bench/web-first-frame.mjs).
// Usage: node bench/web-drawing-surface.mjs [ROUNDS]
import { floorDir, launchChromium, median, openPage, startBenchServer, waitForProbe } from './web-bench.mjs';

const rounds = Number(process.argv[2] || 9);
const surfaces = ['canvas', 'plain', 'target'];
const { server, base } = await startBenchServer({ '/floor/': floorDir });
const browser = await launchChromium();

async function load(surface) {
  const { context, page, read } = await openPage(browser);
  const url = `${base}/floor/?surface=${surface}`;
  await page.goto(url, { waitUntil: 'commit' });
  const got = await waitForProbe(read, url,
    'window.floorPresentedAt ? [window.floorAskedAt, window.floorContextAt, window.floorPresentedAt] : null');
  await context.close();
  return { context: got[1] - got[0], screen: got[2] };
}

const figures = Object.fromEntries(surfaces.map((surface) => [surface, []]));
// One unmeasured round first: the browser's own start-up is no part of any page.
for (const surface of surfaces) await load(surface);
for (let i = 0; i < rounds; ++i)
  for (let k = 0; k < surfaces.length; ++k) {
    // Rotated, so that no surface always runs on a warmer machine.
    const surface = surfaces[(k + i) % surfaces.length];
    figures[surface].push(await load(surface));
  }
const base0 = median(figures.canvas.map((f) => f.screen));
for (const surface of surfaces) {
  const screen = median(figures[surface].map((f) => f.screen));
  console.log(`${surface.padEnd(7)} getContext ${median(figures[surface].map((f) => f.context)).toFixed(1)} ms, on screen ${screen.toFixed(1)} ms (${(screen / base0).toFixed(2)}x the canvas's own; ${rounds} rounds, 390x844, devicePixelRatio 3)`);
}
await browser.close();
server.close();
