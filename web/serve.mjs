// A small static file server for the web build: GET and HEAD of files inside one folder, the
// precompressed .br or .gz copy when the browser accepts it, and the right content types
// (application/wasm among them). Paths that leave the folder, hidden files and anything but
// plain files are refused.
//   node web/serve.mjs DIR [--host 127.0.0.1] [--port 8080]     (--port 0: any free port)
// Also a module: startServer({root, host, port}) resolves to {server, url}.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.json': 'application/json',
    '.webmanifest': 'application/manifest+json',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.png': 'image/png',
    '.svg': 'image/svg+xml',
    '.css': 'text/css; charset=utf-8',
};

// The file a request names, or null when it names none we serve.
function resolveFile(root, urlPath) {
    let decoded;
    try {
        decoded = decodeURIComponent(urlPath);
    } catch {
        return null;
    }
    if (decoded.includes('\0')) return null;
    if (decoded.endsWith('/')) decoded += 'index.html';
    const parts = decoded.split('/').filter((p) => p !== '');
    if (parts.some((p) => p.startsWith('.'))) return null;  // "..", hidden files
    const file = path.join(root, ...parts);
    if (!file.startsWith(root + path.sep)) return null;
    return file;
}

function statFile(file) {
    try {
        const st = fs.statSync(file);
        return st.isFile() ? st : null;
    } catch {
        return null;
    }
}

export function handler(rootDir) {
    const root = path.resolve(rootDir);
    return (req, res) => {
        if (req.method !== 'GET' && req.method !== 'HEAD') {
            res.writeHead(405, { Allow: 'GET, HEAD' }).end();
            return;
        }
        const url = new URL(req.url, 'http://localhost');
        const file = resolveFile(root, url.pathname);
        const st = file && statFile(file);
        if (!st) {
            res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
            return;
        }
        const headers = {
            'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
            'Cache-Control': 'no-cache',
            'X-Content-Type-Options': 'nosniff',
            Vary: 'Accept-Encoding',
        };
        const accepts = String(req.headers['accept-encoding'] || '');
        let body = file;
        let size = st.size;
        for (const [enc, ext] of [['br', '.br'], ['gzip', '.gz']]) {
            const copy = statFile(file + ext);
            if (copy && new RegExp(`\\b${enc}\\b`).test(accepts)) {
                body = file + ext;
                size = copy.size;
                headers['Content-Encoding'] = enc;
                break;
            }
        }
        headers['Content-Length'] = size;
        res.writeHead(200, headers);
        if (req.method === 'HEAD') {
            res.end();
            return;
        }
        fs.createReadStream(body).on('error', () => res.destroy()).pipe(res);
    };
}

export function startServer({ root, host = '127.0.0.1', port = 8080 }) {
    return new Promise((resolve, reject) => {
        const server = http.createServer(handler(root));
        server.once('error', reject);
        server.listen(port, host, () => {
            const address = server.address();
            const shown = address.family === 'IPv6' ? `[${address.address}]` : address.address;
            resolve({ server, url: `http://${shown}:${address.port}/` });
        });
    });
}

function parseArgs(argv) {
    const opts = { root: null, host: '127.0.0.1', port: 8080 };
    for (let i = 0; i < argv.length; ++i) {
        const a = argv[i];
        if (a === '--host' || a === '--port') {
            const v = argv[++i];
            if (v === undefined) throw new Error(`${a} needs a value`);
            if (a === '--host') opts.host = v;
            else {
                if (!/^\d+$/.test(v) || Number(v) > 65535) throw new Error(`--port ${v}: not a port number`);
                opts.port = Number(v);
            }
        } else if (!opts.root && !a.startsWith('--')) {
            opts.root = a;
        } else {
            throw new Error(`unknown argument ${a}`);
        }
    }
    if (!opts.root) throw new Error('the folder to serve is missing');
    return opts;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
    let opts;
    try {
        opts = parseArgs(process.argv.slice(2));
    } catch (e) {
        console.error(`serve: ${e.message}\nusage: node web/serve.mjs DIR [--host ADDR] [--port N]`);
        process.exit(2);
    }
    if (!statFile(path.join(opts.root, 'index.html'))) {
        console.error(`serve: ${path.join(opts.root, 'index.html')} does not exist (build the web version first)`);
        process.exit(1);
    }
    startServer(opts).then(({ url }) => {
        console.log(`Paint Arena is served on ${url}  (Ctrl+C stops it)`);
    }, (e) => {
        console.error(`serve: cannot listen on ${opts.host}:${opts.port}: ${e.message}`);
        process.exit(1);
    });
}
