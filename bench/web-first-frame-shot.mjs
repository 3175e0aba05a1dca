// The game's first drawn frame as a PNG, to compare start-up changes by (they must not change
// what the first frame shows): the page with ?seed=N in Debian's headless Chromium with
// SwiftShader at 390x844 points, its drawing buffer kept (preserveDrawingBuffer) and its
// animation frames stopped once the first frame is drawn, the canvas then saved as it is.
// Usage: node bench/web-first-frame-shot.mjs OUT.png [DPR] [SEED]
import { writeFileSync } from 'node:fs';
import { launchChromium, startBenchServer } from './web-bench.mjs';

const out = process.argv[2];
const ratio = Number(process.argv[3] || 3);
const seed = Number(process.argv[4] || 3);
if (!out) throw new Error('usage: node bench/web-first-frame-shot.mjs OUT.png [DPR] [SEED]');

const { server, base } = await startBenchServer({});
const browser = await launchChromium();
const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: ratio });
const page = await context.newPage();
await page.addInitScript(() => {
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (kind, attributes) {
    return getContext.call(this, kind, Object.assign({}, attributes, { preserveDrawingBuffer: true }));
  };
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((time) => {
    if (!(window.Module && window.Module.firstFrameAt !== undefined)) callback(time);
  });
});
await page.goto(`${base}/?seed=${seed}`);
await page.waitForFunction(() => window.Module && window.Module.firstFrameAt !== undefined, null, { timeout: 60000 });
const png = await page.evaluate(() => document.getElementById('canvas').toDataURL('image/png'));
writeFileSync(out, Buffer.from(png.slice(png.indexOf(',') + 1), 'base64'));
console.log(`${out}: the first frame, ${await page.evaluate(() => `${canvas.width}x${canvas.height}`)} pixels`);
await browser.close();
server.close();
