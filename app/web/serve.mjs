// A small static file server for the web build (scripts/play --web and the browser tests).
// Serves one folder on 127.0.0.1 only. Usage: node app/web/serve.mjs DIR [PORT]
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.json': 'application/json',
};

// The page's own policy (its meta tag) is sent as a header too, so that it holds from the first
// byte; a header can also forbid framing, which a meta tag cannot.
export async function contentSecurityPolicy(folder) {
  const page = await readFile(join(folder, 'index.html'), 'utf8');
  const meta = /<meta http-equiv="Content-Security-Policy" content="([^"]*)">/.exec(page);
  if (!meta) throw new Error(`${folder}/index.html has no Content-Security-Policy meta tag`);
  return `${meta[1]}; frame-ancestors 'none'`;
}

export async function serve(folder, port = 0, host = '127.0.0.1') {
  const root = resolve(folder);
  const policy = await contentSecurityPolicy(root);
  const server = createServer(async (request, response) => {
    try {
      const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
      let file = normalize(join(root, path));
      if (file !== root && !file.startsWith(root + sep)) {
        response.writeHead(403).end('outside the served folder');
        return;
      }
      let info = await stat(file);
      if (info.isDirectory()) {
        file = join(file, 'index.html');
        info = await stat(file);
      }
      // Checked again on every load (a rebuild shows at once), but an unchanged file is not sent
      // twice: the page's warm-up worker fetches the script and the code the page has just had.
      const tag = `"${info.size}-${Math.round(info.mtimeMs)}"`;
      const headers = {
        'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
        'Content-Security-Policy': policy,
        'X-Content-Type-Options': 'nosniff',
        ETag: tag,
      };
      if (request.headers['if-none-match'] === tag) {
        response.writeHead(304, headers).end();
        return;
      }
      response.writeHead(200, headers);
      response.end(await readFile(file));
    } catch {
      response.writeHead(404).end('not found');
    }
  });
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => ok(server));
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const folder = process.argv[2];
  const port = Number(process.argv[3] ?? 8080);
  if (!folder || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error('usage: node app/web/serve.mjs DIR [PORT]  (PORT 0-65535, default 8080)');
    process.exit(2);
  }
  serve(folder, port).then(
    (server) => console.log(`Colorbox is served at http://127.0.0.1:${server.address().port}/ (Ctrl+C stops)`),
    (error) => {
      const hint = error.code === 'EADDRINUSE' ? ' (pick another with --port)' : '';
      console.error(`colorbox: cannot serve ${folder} on 127.0.0.1:${port}: ${error.message}${hint}`);
      process.exit(2);
    });
}
