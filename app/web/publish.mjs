// Makes the web build a site that a host serves as it is. Run by the build after every link
// (cmake/ColorboxScreen.cmake):
// - the build's version: a hash of its files. Every file the page loads is named with it
//   (colorbox.js?v=ID, ...), so a browser may keep those for good, and a page never gets
//   another build's file under the same name;
// - manifest.webmanifest (from app/web, its icons named with the version) and sw.js, the
//   service worker (from app/web, told the version and the files to keep);
// - a gzip (.gz) and a brotli (.br) copy beside each file that compresses, which serve.mjs
//   sends to a browser that asks for one. The gzip copy is zopfli's when it is installed
//   (scripts/setup installs it; 5 % smaller than gzip -9), else node's own.
// Only files whose bytes change are written again. Usage: node app/web/publish.mjs DIR SOURCE_DIR
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync, readFileSync, readdirSync, statSync, unlinkSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

// The files named with the version. colorbox-tools.* are fetched by window.colorbox.runScript
// only: the service worker keeps them once they are fetched, not at its install.
export const VERSIONED = ['colorbox.js', 'colorbox.wasm', 'page.css', 'manifest.webmanifest', 'icon-192.png',
  'icon-512.png', 'icon-maskable-512.png', 'apple-touch-icon.png', 'colorbox-tools.js', 'colorbox-tools.wasm'];
const ON_DEMAND = new Set(['colorbox-tools.js', 'colorbox-tools.wasm']);
const COMPRESSIBLE = /\.(html|js|mjs|css|wasm|webmanifest|json|data|svg|txt)$/;
const LINK = (name) => new RegExp(`((?:src|href)=")${name.replace(/\./g, '\\.')}(?:\\?v=[0-9a-z]*)?(")`, 'g');

function writeIfChanged(path, bytes) {
  if (existsSync(path) && readFileSync(path).equals(Buffer.from(bytes))) return false;
  writeFileSync(path, bytes);
  return true;
}

// The page without the versions it carries, so that its hash does not depend on them.
const unversioned = (page) => page.replace(/\?v=[0-9a-z]*"/g, '"');

export function buildVersion(dir, sourceDir) {
  const hash = createHash('sha256');
  hash.update(unversioned(readFileSync(join(dir, 'index.html'), 'utf8')));
  for (const name of VERSIONED) {
    const file = name === 'manifest.webmanifest' ? join(sourceDir, name) : join(dir, name);
    if (existsSync(file)) hash.update(name).update(readFileSync(file));
  }
  hash.update(readFileSync(join(sourceDir, 'sw.js')));
  return hash.digest('hex').slice(0, 12);
}

// The smallest gzip stream at hand for the file at `path`.
function gzipOf(path, bytes) {
  const zopfli = spawnSync('zopfli', ['-c', path], { maxBuffer: 1 << 28 });
  if (zopfli.status === 0 && zopfli.stdout.length > 0) return zopfli.stdout;
  return gzipSync(bytes, { level: 9 });
}

// A gzip and a brotli copy of every file in `dir` (not its folders) that compresses; copies of
// files no longer there are removed. Returns { file: { raw, gzip, brotli } } in bytes.
export function compressFolder(dir) {
  const sizes = {};
  const names = readdirSync(dir);
  for (const name of names) {
    const path = join(dir, name);
    if (/\.(gz|br)$/.test(name)) {
      if (!existsSync(path.slice(0, -3))) unlinkSync(path);
      continue;
    }
    if (!COMPRESSIBLE.test(name) || !statSync(path).isFile()) continue;
    const bytes = readFileSync(path);
    const gzip = gzipOf(path, bytes);
    const brotli = brotliCompressSync(bytes, {
      params: {
        [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
        [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
        [constants.BROTLI_PARAM_MODE]: /\.wasm$/.test(name) ? constants.BROTLI_MODE_GENERIC : constants.BROTLI_MODE_TEXT,
      },
    });
    // A copy is written after its file: serve.mjs sends a copy only when it is not older.
    for (const [suffix, packed] of [['.gz', gzip], ['.br', brotli]]) {
      const copy = path + suffix;
      if (!writeIfChanged(copy, packed) && statSync(copy).mtimeMs < statSync(path).mtimeMs) writeFileSync(copy, packed);
    }
    sizes[name] = { raw: bytes.length, gzip: gzip.length, brotli: brotli.length };
  }
  return sizes;
}

export function publish(dir, sourceDir) {
  for (const name of ['index.html', 'colorbox.js', 'colorbox.wasm']) {
    if (!existsSync(join(dir, name))) throw new Error(`${dir}/${name} is missing: build the web version first (scripts/build-web)`);
  }
  const version = buildVersion(dir, sourceDir);
  const present = VERSIONED.filter((name) => name === 'manifest.webmanifest' || existsSync(join(dir, name)));

  const manifest = JSON.parse(readFileSync(join(sourceDir, 'manifest.webmanifest'), 'utf8'));
  for (const icon of manifest.icons) icon.src = `${icon.src}?v=${version}`;
  writeIfChanged(join(dir, 'manifest.webmanifest'), `${JSON.stringify(manifest)}\n`);

  let page = readFileSync(join(dir, 'index.html'), 'utf8');
  for (const name of present) page = page.replace(LINK(name), `$1${name}?v=${version}$2`);
  writeIfChanged(join(dir, 'index.html'), page);

  const worker = readFileSync(join(sourceDir, 'sw.js'), 'utf8');
  const kept = present.filter((name) => !ON_DEMAND.has(name)).map((name) => `${name}?v=${version}`);
  const filled = worker
    .replace(/^const VERSION = .*$/m, `const VERSION = '${version}';`)
    .replace(/^const FILES = .*$/m, `const FILES = ${JSON.stringify(kept)};`);
  if (filled === worker) throw new Error(`${sourceDir}/sw.js has no "const VERSION = " or "const FILES = " line to fill in`);
  writeIfChanged(join(dir, 'sw.js'), filled);

  return { version, sizes: compressFolder(dir) };
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [dir, sourceDir] = process.argv.slice(2);
  if (!dir || !sourceDir) {
    console.error('usage: node app/web/publish.mjs DIR SOURCE_DIR');
    process.exit(2);
  }
  try {
    const { version } = publish(dir, sourceDir);
    console.log(`colorbox publish: ${dir} is build ${version}`);
  } catch (error) {
    console.error(`colorbox publish: ${error.message}`);
    process.exit(1);
  }
}
