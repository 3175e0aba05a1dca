// The page's Content-Security-Policy: served as a header and shipped in the page, the game runs
// under it, and it refuses eval and inline code. Needs build/web (scripts/build-web).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { phonePage, startBrowser, waitForFirstFrame, waitGameTime, webDir } from './support.mjs';

let env;
before(async () => { env = await startBrowser(); });
after(async () => { await env?.close(); });

const shippedPolicy = /<meta http-equiv="Content-Security-Policy" content="([^"]*)">/
  .exec(readFileSync(join(webDir, 'index.html'), 'utf8'))[1];

// Records every report of the policy, from before the page's first script.
async function watchViolations(page) {
  await page.addInitScript(() => {
    window.violations = [];
    document.addEventListener('securitypolicyviolation', (e) => {
      window.violations.push(`${e.effectiveDirective} ${e.blockedURI}`);
    });
  });
}

// What the page lets through of eval, a script element with inline code and a fetch elsewhere.
function tryForbidden(page) {
  return page.evaluate(async () => {
    const out = {};
    // A string timer is eval run by the page itself (the test's own evaluate may eval).
    window.timerRan = false;
    setTimeout('window.timerRan = true', 0);
    await new Promise((ok) => setTimeout(ok, 100));
    out.eval = window.timerRan ? 'ran' : 'blocked';
    window.inlineRan = false;
    const s = document.createElement('script');
    s.textContent = 'window.inlineRan = true;';
    document.body.appendChild(s);
    out.inline = window.inlineRan ? 'ran' : 'blocked';
    try { await fetch('http://127.0.0.2:9/'); out.fetch = 'ran'; } catch (e) { out.fetch = 'blocked'; }
    return out;
  });
}

test('the served page sends its policy, plays under it and refuses eval, inline code and other hosts', async () => {
  const { context, page, errors } = await phonePage(env.browser);
  await watchViolations(page);
  const response = await page.goto(env.url);
  assert.equal(response.headers()['content-security-policy'], `${shippedPolicy}; frame-ancestors 'none'`);
  assert.match(shippedPolicy, /script-src 'self' 'wasm-unsafe-eval';/);
  assert.match(shippedPolicy, /connect-src 'self'/);
  assert.doesNotMatch(shippedPolicy, /'unsafe-eval'|'unsafe-inline'/);
  await waitForFirstFrame(page);
  await waitGameTime(page, 1.0);
  assert.deepEqual(await page.evaluate(() => window.violations), [], 'the game itself breaks no rule of the policy');

  assert.deepEqual(await tryForbidden(page), { eval: 'blocked', inline: 'blocked', fetch: 'blocked' });
  // Each refusal is reported once per policy (the header's and the page's).
  const reported = await page.evaluate(() => [...new Set(window.violations.map((v) => v.split(' ')[0]))]);
  assert.deepEqual(reported.sort(), ['connect-src', 'script-src', 'script-src-elem']);
  assert.deepEqual(errors.filter((e) => !/Content Security Policy|Failed to fetch/.test(e)), []);
  await context.close();
});

test('the page holds its policy without the header, and WebAssembly needs wasm-unsafe-eval', async () => {
  const { context, page } = await phonePage(env.browser);
  // As a host that sends no policy would serve it.
  await context.route('**/*', async (route) => {
    const response = await route.fetch();
    const headers = { ...response.headers() };
    delete headers['content-security-policy'];
    await route.fulfill({ response, headers });
  });
  await page.goto(env.url);
  await waitForFirstFrame(page);
  assert.deepEqual(await tryForbidden(page), { eval: 'blocked', inline: 'blocked', fetch: 'blocked' });

  // The same page with 'wasm-unsafe-eval' taken out of its policy cannot start the game.
  await context.unroute('**/*');
  await context.route('**/index.html', async (route) => {
    const response = await route.fetch();
    const body = (await response.text()).replace(" 'wasm-unsafe-eval'", '');
    const headers = { ...response.headers() };
    delete headers['content-security-policy'];
    // The body is sent again as text, not as the server's compressed copy.
    delete headers['content-encoding'];
    delete headers['content-length'];
    await route.fulfill({ response, headers, body });
  });
  await page.goto(`${env.url}index.html`);
  await page.waitForFunction(() => /Colorbox cannot start: its code could not be compiled/.test(document.getElementById('message').textContent), null, { timeout: 30000 });
  assert.equal(await page.evaluate(() => window.colorbox.framesDrawn()), 0);
  await context.close();
});
