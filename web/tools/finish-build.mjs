// Finishes the web build's output folder: draws the app icons, writes the service worker with
// the list of files it keeps for offline play and a version taken from their contents, writes
// files.json (the uncompressed sizes, for the page's loading bar), and stores a gzip and a
// brotli copy beside every file worth compressing, for the server to send.
//   node web/tools/finish-build.mjs OUT_DIR SOURCE_DIR
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { drawIcon } from './icon.mjs';

const [outDir, srcDir] = process.argv.slice(2);
if (!outDir || !srcDir) {
    console.error('usage: finish-build.mjs OUT_DIR SOURCE_DIR');
    process.exit(2);
}

fs.mkdirSync(path.join(outDir, 'icons'), { recursive: true });
for (const size of [180, 192, 512]) {
    fs.writeFileSync(path.join(outDir, 'icons', `icon-${size}.png`), drawIcon(size));
}
fs.writeFileSync(path.join(outDir, 'icons', 'icon-maskable-512.png'), drawIcon(512, { maskable: true }));

// What a first visit loads and the service worker keeps (paths relative to the page).
const files = [
    'index.html', 'loader.js', 'manifest.webmanifest', 'paint-arena.js', 'paint-arena.wasm',
    'paint-arena.data', 'icons/icon-180.png', 'icons/icon-192.png', 'icons/icon-512.png',
    'icons/icon-maskable-512.png',
];
const hash = createHash('sha256');
const sizes = {};
for (const f of files) {
    const data = fs.readFileSync(path.join(outDir, f));
    hash.update(f).update(data);
    sizes[f] = data.length;
}
const version = hash.digest('hex').slice(0, 16);
fs.writeFileSync(path.join(outDir, 'files.json'), JSON.stringify({ version, sizes }, null, 1) + '\n');

const sw = fs.readFileSync(path.join(srcDir, 'web', 'sw.template.js'), 'utf8')
    .replace('__VERSION__', version)
    .replace('__FILES__', JSON.stringify(['./', ...files, 'files.json']));
fs.writeFileSync(path.join(outDir, 'sw.js'), sw);

// Precompressed copies: the server sends the smallest the browser accepts.
const compressible = /\.(html|js|json|webmanifest|wasm|data|css|svg)$/;
for (const f of [...files, 'files.json', 'sw.js']) {
    if (!compressible.test(f)) continue;
    const file = path.join(outDir, f);
    const data = fs.readFileSync(file);
    fs.writeFileSync(file + '.gz', zlib.gzipSync(data, { level: 9 }));
    fs.writeFileSync(file + '.br', zlib.brotliCompressSync(data, {
        params: {
            [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
            [zlib.constants.BROTLI_PARAM_SIZE_HINT]: data.length,
        },
    }));
}
console.log(`web build ${version}: ${files.length} files in ${outDir}`);
