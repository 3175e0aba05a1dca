// One page load traced, task by task, to see what holds the first frame: every task of 0.8 ms or
// more on the page's main thread, the warm-up worker and the GPU process's main thread, from
// navigation on, with the first few events inside each (script runs, compiles, GL flushes,
// context creation, the compositor's swaps). Both pages of bench/web-first-frame.mjs can be
// traced: `game` (a web build, build/web unless given) or `floor` (bench/web-floor). Two
// unmeasured loads come first, as the browser's own start-up is no part of either page.
// Usage: node bench/web-first-frame-trace.mjs [game|floor] [WEB BUILD DIR]
import { floorDir, launchChromium, startBenchServer, tracedLoad, webDir } from './web-bench.mjs';

const which = process.argv[2] || 'game';
if (which !== 'game' && which !== 'floor') {
  console.error('usage: node bench/web-first-frame-trace.mjs [game|floor] [WEB BUILD DIR]');
  process.exit(2);
}
const dir = process.argv[3] || webDir;
const { server, base } = await startBenchServer({ '/game/': dir, '/floor/': floorDir });
const browser = await launchChromium();
const probe = which === 'floor' ? 'window.floorPresentedAt' : 'window.Module && Module.firstFramePresentedAt';
const categories = ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'v8.wasm', 'v8',
  'blink.user_timing', 'loading', 'gpu', 'toplevel'];

const load = () => tracedLoad(browser, `${base}/${which}/`, probe, categories);
await load();
await load();
const { events, start, marks } = await load();
const threads = {};
const processes = {};
for (const e of events) {
  if (e.ph !== 'M') continue;
  if (e.name === 'thread_name') threads[`${e.pid}:${e.tid}`] = e.args.name;
  if (e.name === 'process_name') processes[e.pid] = e.args.name;
}
const where = (e) => `${processes[e.pid] || e.pid}/${threads[`${e.pid}:${e.tid}`] || e.tid}`;
const watched = /^(Renderer\/(CrRendererMain|DedicatedWorker thread)|GPU Process\/CrGpuMain)$/;
const ms = (ts) => ((ts - start.ts) / 1000).toFixed(1);
const isTask = (e) => e.name === 'ThreadControllerImpl::RunTask' || e.name === 'RunTask';
const complete = events.filter((e) => e.ph === 'X' && e.ts >= start.ts && watched.test(where(e)));
// A task is often recorded twice, under both task event names, one inside the other: only the
// outer one is printed.
const lastOnThread = {};
const tasks = complete.filter((e) => isTask(e) && e.dur >= 800).sort((a, b) => a.ts - b.ts || b.dur - a.dur).filter((task) => {
  const thread = `${task.pid}:${task.tid}`;
  const outer = lastOnThread[thread];
  if (outer && task.ts + task.dur <= outer.ts + outer.dur) return false;
  lastOnThread[thread] = task;
  return true;
});
for (const task of tasks) {
  const inside = complete
    .filter((e) => e.pid === task.pid && e.tid === task.tid && e.ts >= task.ts && e.ts + e.dur <= task.ts + task.dur &&
      !isTask(e) && e.dur >= 400)
    .sort((a, b) => a.ts - b.ts).slice(0, 6)
    .map((e) => `${e.name}${e.args?.data?.url ? `(${e.args.data.url.split('/').pop()})` : ''} @${ms(e.ts)} ${(e.dur / 1000).toFixed(1)}`);
  console.log(`${ms(task.ts).padStart(7)} ms  ${(task.dur / 1000).toFixed(1).padStart(5)} ms  ${where(task).padEnd(38)} ${inside.join(', ')}`);
}
if (marks) console.log(`marks (ms from navigation): ${marks.map(([name, at]) => `${name} ${at.toFixed(1)}`).join(', ')}`);
await browser.close();
server.close();
