// A small static file server for the web build: GET and HEAD of files inside one folder, the
// precompressed .br or .gz copy when the browser accepts it (by its q-values), the right content
// types (application/wasm among them), and an ETag from the build's hash (files.json) that a
// matching If-None-Match answers with 304. Paths that leave the folder, links that lead out of
// it, hidden files and anything but plain files are refused. Every request is answered inside
// an error guard, so a bad one gets 400 and the server goes on; a client that is slow to send
// its headers is cut off, and open connections are capped.
//   node web/serve.mjs DIR [--host 127.0.0.1] [--port 8080]     (--port 0: any free port)
// Also a module: startServer({root, host, port, headersTimeoutMs, maxConnections}) resolves to
// {server, url}.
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

// Precompressed copies, the smaller first: on equal q-values br wins.
const CODINGS = [['br', '.br'], ['gzip', '.gz']];

class BadRequest extends Error {}

// The path of a request target: origin form ("/a/b?q") or absolute form ("http://host/a/b").
function targetPath(target) {
    let t = String(target);
    const absolute = /^https?:\/\/[^/?#]*/i.exec(t);
    if (absolute) t = t.slice(absolute[0].length) || '/';
    if (!t.startsWith('/')) throw new BadRequest('the request target is not a path');
    const end = t.search(/[?#]/);
    return end < 0 ? t : t.slice(0, end);
}

// The file a request path names (relative parts), or null when it names none we serve.
function requestParts(urlPath) {
    let decoded;
    try {
        decoded = decodeURIComponent(urlPath);
    } catch {
        throw new BadRequest('bad percent-encoding');
    }
    if (decoded.includes('\0') || decoded.includes('\\')) throw new BadRequest('a NUL or a backslash in the path');
    if (decoded.endsWith('/')) decoded += 'index.html';
    const parts = decoded.split('/').filter((p) => p !== '');
    if (parts.some((p) => p.startsWith('.'))) return null;  // "..", hidden files
    return parts;
}

// A plain file whose real path (links resolved) lies inside the real root, or null.
function statInside(realRoot, file) {
    try {
        const real = fs.realpathSync(file);
        if (!real.startsWith(realRoot + path.sep)) return null;
        const st = fs.statSync(real);
        return st.isFile() ? { file: real, st } : null;
    } catch {
        return null;
    }
}

// Accept-Encoding as coding -> q (0 to 1); entries with a malformed q count as refused.
function acceptedCodings(header) {
    const q = new Map();
    for (const item of String(header || '').split(',')) {
        const [name, ...params] = item.split(';').map((s) => s.trim());
        if (!name) continue;
        let value = 1;
        for (const p of params) {
            const m = /^q\s*=\s*(.*)$/i.exec(p);
            if (m) value = /^(0(\.\d{0,3})?|1(\.0{0,3})?)$/.test(m[1]) ? Number(m[1]) : 0;
        }
        q.set(name.toLowerCase(), value);
    }
    return q;
}

// A coding the header does not name is refused, unless a "*" names it; identity, unnamed, is
// acceptable but the last choice.
function codingQ(accepted, coding, isIdentity = false) {
    if (accepted.has(coding)) return accepted.get(coding);
    if (accepted.has('*')) return accepted.get('*');
    return isIdentity ? 1e-4 : 0;
}

// The build's hash from files.json, re-read when the file changes; '' without one.
function buildVersion(realRoot, cache) {
    const found = statInside(realRoot, path.join(realRoot, 'files.json'));
    if (!found) return '';
    const key = `${found.st.size}:${found.st.mtimeMs}`;
    if (cache.key !== key) {
        let version = '';
        try {
            const v = JSON.parse(fs.readFileSync(found.file, 'utf8')).version;
            if (typeof v === 'string' && /^[0-9a-f]{1,64}$/.test(v)) version = v;
        } catch {
            version = '';
        }
        cache.key = key;
        cache.version = version;
    }
    return cache.version;
}

// If-None-Match holds the tag (weak comparison) or "*".
function noneMatch(header, etag) {
    if (!header) return false;
    const bare = (t) => t.trim().replace(/^W\//, '');
    return String(header).split(',').some((t) => t.trim() === '*' || bare(t) === etag);
}

function serve(req, res, root, versionCache) {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
        res.writeHead(405, { Allow: 'GET, HEAD' }).end();
        return;
    }
    const parts = requestParts(targetPath(req.url));
    const realRoot = fs.realpathSync(root);
    const found = parts && statInside(realRoot, path.join(realRoot, ...parts));
    if (!found) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
        return;
    }
    const accepted = acceptedCodings(req.headers['accept-encoding']);
    let body = found;
    let coding = '';
    let best = 0;
    for (const [name, ext] of CODINGS) {
        const q = codingQ(accepted, name);
        if (q <= best) continue;
        const copy = statInside(realRoot, found.file + ext);
        if (!copy) continue;
        body = copy;
        coding = name;
        best = q;
    }
    const identity = codingQ(accepted, 'identity', true);
    if (coding && identity > best) {
        body = found;
        coding = '';
    }
    const headers = {
        'Cache-Control': 'no-cache',
        'X-Content-Type-Options': 'nosniff',
        Vary: 'Accept-Encoding',
    };
    if (!coding && identity <= 0) {
        res.writeHead(406, { ...headers, 'Content-Type': 'text/plain' }).end('no acceptable encoding\n');
        return;
    }
    // The build's hash names the build; size and time tell this file's copy from an earlier
    // one written while the build was finishing.
    const version = buildVersion(realRoot, versionCache);
    headers.ETag = `"${[version, body.st.size.toString(36), Math.trunc(body.st.mtimeMs).toString(36), coding]
        .filter((p) => p !== '').join('-')}"`;
    if (noneMatch(req.headers['if-none-match'], headers.ETag)) {
        res.writeHead(304, headers).end();
        return;
    }
    // The type goes by the name asked for (a link inside the site may point to another name).
    headers['Content-Type'] = TYPES[path.extname(parts[parts.length - 1])] || 'application/octet-stream';
    if (coding) headers['Content-Encoding'] = coding;
    headers['Content-Length'] = body.st.size;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') {
        res.end();
        return;
    }
    fs.createReadStream(body.file).on('error', () => res.destroy()).pipe(res);
}

export function handler(rootDir) {
    const root = path.resolve(rootDir);
    const versionCache = { key: null, version: '' };
    return (req, res) => {
        try {
            serve(req, res, root, versionCache);
        } catch (e) {
            if (res.headersSent) {
                res.destroy();
                return;
            }
            const status = e instanceof BadRequest ? 400 : 500;
            if (status === 500) console.error(`serve: ${req.method} ${JSON.stringify(req.url)}: ${e.message}`);
            res.writeHead(status, { 'Content-Type': 'text/plain', Connection: 'close' })
                .end(status === 400 ? 'bad request\n' : 'server error\n');
        }
    };
}

export function startServer({ root, host = '127.0.0.1', port = 8080, headersTimeoutMs = 10_000, maxConnections = 256 }) {
    return new Promise((resolve, reject) => {
        const server = http.createServer({
            headersTimeout: headersTimeoutMs,
            requestTimeout: Math.max(60_000, headersTimeoutMs),
            // How often the timeouts above are checked (node's default is every 30 s); a
            // connection that sends nothing at all is cut off by the header timeout too.
            connectionsCheckingInterval: Math.min(1000, headersTimeoutMs),
        }, handler(root));
        server.maxConnections = maxConnections;
        server.once('error', reject);
        server.listen(port, host, () => {
            server.off('error', reject);
            // Failures to accept a connection (out of file descriptors) are told, not fatal.
            server.on('error', (e) => console.error(`serve: ${e.message}`));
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
    const index = path.join(opts.root, 'index.html');
    if (!fs.existsSync(index) || !fs.statSync(index).isFile()) {
        console.error(`serve: ${index} does not exist (build the web version first)`);
        process.exit(1);
    }
    startServer(opts).then(({ url }) => {
        console.log(`Paint Arena is served on ${url}  (Ctrl+C stops it)`);
    }, (e) => {
        console.error(`serve: cannot listen on ${opts.host}:${opts.port}: ${e.message}`);
        process.exit(1);
    });
}
