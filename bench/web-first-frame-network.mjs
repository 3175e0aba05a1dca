// First frame on a phone's network against its floor: the page of build/web and the floor page
// (bench/web-floor: the same canvas and WebGL2 context, one clear) served by app/web/serve.mjs,
// as a host serves them (compressed copies, caching headers; the floor's files compressed the
// same way), each load in a fresh browser context (nothing cached) on an emulated phone network
// (DevTools: 150 ms round trip, 1.6 Mbit/s down, 0.75 Mbit/s up) with the CPU slowed 4x, in
// interleaved pairs. Measured as bench/web-first-frame.mjs measures: from navigation start to the
// start of the animation frame after the first drawn one. Prints each pair, the medians, the
// median of the per-pair ratios, what the browser downloaded for each page (bytes on the wire)
// and the game's start-up steps (Module.marks). The game is loaded a second time in each round
// with the browser asking for no compression ("uncompressed"), to show what the copies save.
// Usage: node bench/web-first-frame-network.mjs [PAIRS] [DPR]
import { cpSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { compressFolder } from '../app/web/publish.mjs';
import { serve } from '../app/web/serve.mjs';
import { floorDir, launchChromium, median, openPage, waitForProbe, webDir } from './web-bench.mjs';

const pairs = Number(process.argv[2] || 5);
const ratio = Number(process.argv[3] || 3);

// A phone on a slow mobile network, as DevTools' own "slow 4G"-like profile: bytes a second.
export const PHONE_NETWORK = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 };
export const PHONE_CPU = 4;

// The site with the floor beside it (/floor/), in one folder for one server.
const site = mkdtempSync(join(tmpdir(), 'colorbox-bench-site-'));
cpSync(webDir, site, { recursive: true });
cpSync(floorDir, join(site, 'floor'), { recursive: true });
compressFolder(join(site, 'floor'));
const server = await serve(site, 0);
const base = `http://127.0.0.1:${server.address().port}`;
const browser = await launchChromium();

async function firstFrame(url, probe, plain = false) {
  const { context, page, read, session } = await openPage(browser, ratio);
  await session.send('Network.enable');
  if (plain) await session.send('Network.setExtraHTTPHeaders', { headers: { 'Accept-Encoding': 'identity' } });
  await session.send('Network.emulateNetworkConditions', PHONE_NETWORK);
  await session.send('Emulation.setCPUThrottlingRate', { rate: PHONE_CPU });
  let bytes = 0;
  session.on('Network.loadingFinished', (event) => { bytes += event.encodedDataLength; });
  await page.goto(url, { waitUntil: 'commit' });
  const at = await waitForProbe(read, url, probe);
  const marks = await read('(window.Module && window.Module.marks) || []');
  await context.close();
  return { at, marks, bytes };
}

const floorProbe = 'window.floorPresentedAt ? [window.floorFirstFrameAt, window.floorPresentedAt] : null';
const gameProbe = 'window.Module && window.Module.firstFramePresentedAt ? [window.Module.firstFrameAt, window.Module.firstFramePresentedAt] : null';
const load = (which) => (which === 'floor' ? firstFrame(`${base}/floor/`, floorProbe) : firstFrame(`${base}/`, gameProbe, which === 'uncompressed'));
const kinds = ['floor', 'game', 'uncompressed'];
const figures = Object.fromEntries(kinds.map((kind) => [kind, { at: [], ratios: [], bytes: [] }]));
const steps = {};
try {
  // One unmeasured round first: the browser's own start-up is no part of either page.
  for (const which of kinds) await load(which);
  for (let i = 0; i < pairs; ++i) {
    // Rotate which page goes first, so that none always runs on a warmer machine.
    const order = kinds.map((_, k) => kinds[(k + i) % kinds.length]);
    const got = {};
    for (const which of order) got[which] = await load(which);
    for (const kind of kinds) {
      figures[kind].at.push(got[kind].at[1]);
      figures[kind].ratios.push(got[kind].at[1] / got.floor.at[1]);
      figures[kind].bytes.push(got[kind].bytes);
    }
    let previous = null;
    for (const [name, at] of got.game.marks) {
      (steps[name] ??= []).push(previous === null ? at : at - previous);
      previous = at;
    }
    console.log(`round ${i + 1}: on screen floor ${got.floor.at[1].toFixed(0)} ms, game ${got.game.at[1].toFixed(0)} ms (drawn ${got.game.at[0].toFixed(0)}), ratio ${(got.game.at[1] / got.floor.at[1]).toFixed(2)}; uncompressed ${got.uncompressed.at[1].toFixed(0)} ms, ratio ${(got.uncompressed.at[1] / got.floor.at[1]).toFixed(2)}`);
  }
  console.log(`floor on screen: median ${median(figures.floor.at).toFixed(0)} ms, ${median(figures.floor.bytes)} bytes on the wire`);
  for (const kind of ['game', 'uncompressed'])
    console.log(`median ${kind} on screen: ${median(figures[kind].at).toFixed(0)} ms, ${median(figures[kind].bytes)} bytes on the wire; median ratio ${median(figures[kind].ratios).toFixed(2)} (${pairs} pairs, 390x844, devicePixelRatio ${ratio}, 150 ms, 1.6/0.75 Mbit/s, CPU ${PHONE_CPU}x)`);
  for (const [name, values] of Object.entries(steps))
    console.log(`  game step ${name.padEnd(24)} median ${median(values).toFixed(1)} ms${name === Object.keys(steps)[0] ? ' (from navigation)' : ''}`);
} finally {
  await browser.close();
  server.close();
  rmSync(site, { recursive: true, force: true });
}
