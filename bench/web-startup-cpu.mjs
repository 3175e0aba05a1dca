// Where the page's main thread spends its start-up, from a Chrome trace of each load: for every
// start-up step (Module.marks) the wall time and how many of the game's functions the browser
// compiled on the main thread in it (it compiles each one on its first call) and their compile
// time, and for the task that runs the game's main() (which draws the first frame) its wall and
// thread-clock time. The thread clock counts only time on a CPU, so the figures stay put on a
// loaded machine where wall times drift. Traced loads run slower than plain ones; compare
// builds with each other, in the same run. Each directory given is a web build; their loads
// alternate, each in a fresh browser context. Medians of RUNS loads each.
// Usage: node bench/web-startup-cpu.mjs [RUNS] [WEB BUILD DIR...] (default: build/web)
import { launchChromium, median, startBenchServer, tracedLoad, webDir } from './web-bench.mjs';

const runs = Number(process.argv[2] || 5);
const dirs = process.argv.length > 3 ? process.argv.slice(3) : [webDir];
const mounts = Object.fromEntries(dirs.map((dir, k) => [`/b${k}/`, dir]));
const { server, base } = await startBenchServer(mounts);
const browser = await launchChromium();

async function load(k) {
  const { events, start, marks } = await tracedLoad(browser, `${base}/b${k}/`,
    'window.Module && Module.firstFramePresentedAt',
    ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'v8.wasm', 'blink.user_timing']);
  const onMain = (e) => e.pid === start.pid && e.tid === start.tid && e.ph === 'X';
  const compiles = events.filter((e) => onMain(e) && e.name === 'wasm.CompileLazy');
  const at = (name) => start.ts + 1000 * (marks.find((m) => m[0] === name) || [null, NaN])[1];
  const out = {};
  let from = start.ts;
  for (const [name, ms] of marks) {
    const to = start.ts + ms * 1000;
    const inStep = compiles.filter((e) => e.ts >= from && e.ts < to);
    out[name] = { wall: (to - from) / 1000, compiled: inStep.length, compileMs: inStep.reduce((s, e) => s + (e.dur || 0), 0) / 1000 };
    from = to;
  }
  // The longest task on the main thread that holds the step "main" is the game's start-up task.
  const task = events.filter((e) => onMain(e) && e.name === 'RunTask' && e.ts <= at('main') && e.ts + e.dur >= at('main'))
    .sort((a, b) => b.dur - a.dur)[0];
  out['start-up task'] = task ? { wall: task.dur / 1000, cpu: (task.tdur || 0) / 1000 } : {};
  out['whole load'] = { compiled: compiles.length, compileMs: compiles.reduce((s, e) => s + (e.dur || 0), 0) / 1000 };
  return out;
}

const figures = dirs.map(() => ({}));
for (let k = 0; k < dirs.length; ++k) await load(k); // the browser's own start-up, unmeasured
for (let i = 0; i < runs; ++i) {
  for (let j = 0; j < dirs.length; ++j) {
    const k = (i + j) % dirs.length;
    for (const [step, values] of Object.entries(await load(k)))
      for (const [what, value] of Object.entries(values)) ((figures[k][step] ??= {})[what] ??= []).push(value);
  }
}
dirs.forEach((dir, k) => {
  console.log(`${dir} (medians of ${runs} traced loads)`);
  for (const [step, values] of Object.entries(figures[k])) {
    const parts = Object.entries(values).map(([what, v]) =>
      what === 'compiled' ? `${median(v)} functions compiled` : `${what} ${median(v).toFixed(1)} ms`);
    console.log(`  ${step.padEnd(16)} ${parts.join(', ')}`);
  }
});
await browser.close();
server.close();
