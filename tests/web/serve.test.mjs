// The web build's server (web/serve.mjs) on 127.0.0.1 with a small site of its own: a table of
// raw request lines and headers against the real command, a bounded run of random requests
// after which it still answers, and the header timeout and connection cap. No browser needed:
//   node --test tests/web/serve.test.mjs
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';
import { startServer } from '../../web/serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const serveScript = path.resolve(here, '../../web/serve.mjs');
const BOUND = { timeout: 120_000 };

const INDEX = '<!doctype html><p>the page</p>\n';
const VERSION = '0123456789abcdef';
let work, site, child, port;

function writeSite() {
    work = fs.mkdtempSync(path.join(os.tmpdir(), 'pa-serve-'));
    site = path.join(work, 'site');
    const outside = path.join(work, 'outside');
    fs.mkdirSync(path.join(site, 'sub'), { recursive: true });
    fs.mkdirSync(outside);
    fs.writeFileSync(path.join(site, 'index.html'), INDEX);
    fs.writeFileSync(path.join(site, 'index.html.gz'), zlib.gzipSync(INDEX));
    fs.writeFileSync(path.join(site, 'index.html.br'), zlib.brotliCompressSync(INDEX));
    fs.writeFileSync(path.join(site, 'paint-arena.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]));
    fs.writeFileSync(path.join(site, 'files.json'), JSON.stringify({ version: VERSION, sizes: {} }));
    fs.writeFileSync(path.join(site, '.hidden'), 'hidden');
    fs.writeFileSync(path.join(site, 'sub', 'index.html'), 'sub page');
    fs.writeFileSync(path.join(site, 'data.json'), '{"inside": true}');
    fs.writeFileSync(path.join(outside, 'secret.txt'), 'SECRET');
    fs.writeFileSync(path.join(outside, 'data.json.gz'), zlib.gzipSync('{"SECRET": true}'));
    // Links that lead out of the site, and one that stays inside.
    fs.symlinkSync(path.join(outside, 'secret.txt'), path.join(site, 'link-out.txt'));
    fs.symlinkSync('../outside', path.join(site, 'link-dir'));
    fs.symlinkSync(path.join(outside, 'data.json.gz'), path.join(site, 'data.json.gz'));
    fs.symlinkSync('index.html', path.join(site, 'link-in.html'));
}

// One raw request on its own connection; resolves to {status, headers, body} (status 0 when
// the server closed without an answer).
function raw(text, { toPort = port, timeoutMs = 10_000 } = {}) {
    return new Promise((resolve, reject) => {
        const s = net.connect(toPort, '127.0.0.1', () => s.write(text));
        const chunks = [];
        const timer = setTimeout(() => {
            s.destroy();
            reject(new Error(`no answer within ${timeoutMs} ms to ${JSON.stringify(text)}`));
        }, timeoutMs);
        s.on('data', (d) => chunks.push(d));
        s.on('error', () => {});
        s.on('close', () => {
            clearTimeout(timer);
            const all = Buffer.concat(chunks);
            const split = all.indexOf('\r\n\r\n');
            const head = (split < 0 ? all : all.subarray(0, split)).toString('latin1').split('\r\n');
            const status = Number(/^HTTP\/1\.1 (\d{3})/.exec(head[0] || '')?.[1] || 0);
            const headers = {};
            for (const h of head.slice(1)) {
                const at = h.indexOf(':');
                if (at > 0) headers[h.slice(0, at).toLowerCase()] = h.slice(at + 1).trim();
            }
            resolve({ status, headers, body: split < 0 ? Buffer.alloc(0) : all.subarray(split + 4) });
        });
    });
}

const request = (line, headers = {}, opts) =>
    raw(`${line}\r\nHost: 127.0.0.1\r\nConnection: close\r\n` +
        Object.entries(headers).map(([k, v]) => `${k}: ${v}\r\n`).join('') + '\r\n', opts);

function decode(r) {
    const enc = r.headers['content-encoding'];
    return (enc === 'br' ? zlib.brotliDecompressSync(r.body) : enc === 'gzip' ? zlib.gunzipSync(r.body) : r.body)
        .toString();
}

before(async () => {
    writeSite();
    child = spawn(process.execPath, [serveScript, site, '--host', '127.0.0.1', '--port', '0'],
        { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    child.stderr.on('data', (d) => (out += d));
    port = await new Promise((resolve, reject) => {
        child.stdout.on('data', (d) => {
            out += d;
            const m = /served on http:\/\/127\.0\.0\.1:(\d+)\//.exec(out);
            if (m) resolve(Number(m[1]));
        });
        child.on('exit', (code) => reject(new Error(`the server ended (${code}): ${out}`)));
    });
});

after(() => {
    child?.kill();
    if (work) fs.rmSync(work, { recursive: true, force: true });
});

function assertServerAlive() {
    assert.equal(child.exitCode, null, 'the server process has ended');
    assert.equal(child.signalCode, null, 'the server process has ended');
}

test('each request line is answered, a bad one with 400, and the server goes on', BOUND, async () => {
    const cases = [
        ['GET / HTTP/1.1', 200, INDEX],
        ['GET /index.html?v=1#top HTTP/1.1', 200, INDEX],
        ['GET //index.html HTTP/1.1', 200, INDEX],
        ['GET // HTTP/1.1', 200, INDEX],
        ['GET //example.com/ HTTP/1.1', 404],
        ['GET ///..//..//etc/passwd HTTP/1.1', 404],
        ['GET http://127.0.0.1:1/index.html HTTP/1.1', 200, INDEX],
        ['GET /sub/ HTTP/1.1', 200, 'sub page'],
        ['GET /link-in.html HTTP/1.1', 200, INDEX],
        ['GET /a\\b HTTP/1.1', 400],
        ['GET \\\\evil\\share HTTP/1.1', 400],
        ['GET /..\\..\\outside\\secret.txt HTTP/1.1', 400],
        ['GET /%5c..%5coutside%5csecret.txt HTTP/1.1', 400],
        ['GET /%E0%A4%A HTTP/1.1', 400],
        ['GET /%00 HTTP/1.1', 400],
        ['GET index.html HTTP/1.1', 400],
        ['GET * HTTP/1.1', 400],
        ['GET /../outside/secret.txt HTTP/1.1', 404],
        ['GET /%2e%2e/outside/secret.txt HTTP/1.1', 404],
        ['GET /.hidden HTTP/1.1', 404],
        ['GET /link-out.txt HTTP/1.1', 404],
        ['GET /link-dir/secret.txt HTTP/1.1', 404],
        ['GET /sub HTTP/1.1', 404],
        ['POST / HTTP/1.1', 405],
        ['DELETE /index.html HTTP/1.1', 405],
        ['NOT-HTTP', 400],
    ];
    for (const [line, status, body] of cases) {
        const r = await request(line);
        assert.equal(r.status, status, line);
        if (body !== undefined) assert.equal(decode(r), body, line);
        assert.ok(!r.body.toString().includes('SECRET'), line);
        assertServerAlive();
    }
    const wasm = await request('GET /paint-arena.wasm HTTP/1.1');
    assert.equal(wasm.headers['content-type'], 'application/wasm');
    const head = await request('HEAD /index.html HTTP/1.1', { 'Accept-Encoding': 'gzip' });
    assert.equal(head.status, 200);
    assert.equal(head.body.length, 0);
    assert.equal(head.headers['content-length'], String(zlib.gzipSync(INDEX).length));
    // The gzip copy beside data.json leads out of the site: the plain file is sent.
    const data = await request('GET /data.json HTTP/1.1', { 'Accept-Encoding': 'gzip' });
    assert.equal(data.headers['content-encoding'], undefined);
    assert.equal(data.body.toString(), '{"inside": true}');
});

test('Accept-Encoding is read by its q-values: q=0 is never', BOUND, async () => {
    const cases = [
        [undefined, ''],
        ['', ''],
        ['gzip, deflate, br', 'br'],
        ['gzip', 'gzip'],
        ['BR', 'br'],
        ['*', 'br'],
        ['br;q=0, gzip', 'gzip'],
        ['br;q=0.5, gzip;q=0.8', 'gzip'],
        ['br; q=0.8, gzip; q=0.5', 'br'],
        ['gzip;q=0, br;q=0', ''],
        ['*;q=0, identity', ''],
        ['*, br;q=0', 'gzip'],
        ['gzip;q=0.001', 'gzip'],
        ['identity;q=0, gzip', 'gzip'],
        ['identity;q=1, gzip;q=0.5', ''],
        ['identity, gzip', 'gzip'],
        ['*;q=0.5, gzip;q=0.4', 'br'],
        ['identity;q=0.5, br;q=0.4', ''],
        ['gzip;q=abc', ''],
        ['gzip;q=1.5', ''],
        ['br;q=0.0000', ''],
        ['x-br, gzip-x, brotli', ''],
        ['*;q=0', 406],
        ['identity;q=0', 406],
    ];
    for (const [accept, expected] of cases) {
        const r = await request('GET /index.html HTTP/1.1', accept === undefined ? {} : { 'Accept-Encoding': accept });
        if (expected === 406) {
            assert.equal(r.status, 406, accept);
            continue;
        }
        assert.equal(r.status, 200, accept);
        assert.equal(r.headers['content-encoding'] ?? '', expected, accept);
        assert.equal(decode(r), INDEX, accept);
        assert.equal(r.headers.vary, 'Accept-Encoding');
    }
});

test('the ETag carries the build hash and a matching If-None-Match gets 304', BOUND, async () => {
    const br = await request('GET /index.html HTTP/1.1', { 'Accept-Encoding': 'br' });
    const plain = await request('GET /index.html HTTP/1.1');
    const tag = br.headers.etag;
    assert.match(tag, new RegExp(`^"${VERSION}-[0-9a-z]+-[0-9a-z]+-br"$`));
    assert.notEqual(plain.headers.etag, tag, 'each encoding has its own tag');
    for (const [match, status] of [[tag, 304], [`W/${tag}`, 304], [`"other", ${tag}`, 304], ['*', 304],
        ['"other"', 200], [plain.headers.etag, 200], [tag.slice(0, -2) + '"', 200]]) {
        const r = await request('GET /index.html HTTP/1.1', { 'Accept-Encoding': 'br', 'If-None-Match': match });
        assert.equal(r.status, status, match);
        assert.equal(r.headers.etag, tag, match);
        if (status === 304) assert.equal(r.body.length, 0, match);
    }
    // The tag of a plain file names the same build; a new build gives new tags.
    const wasm = await request('GET /paint-arena.wasm HTTP/1.1');
    assert.ok(wasm.headers.etag.startsWith(`"${VERSION}-`), wasm.headers.etag);
    const files = path.join(site, 'files.json');
    const kept = fs.readFileSync(files);
    try {
        fs.writeFileSync(files, JSON.stringify({ version: 'fedcba9876543210', sizes: {} }));
        const r = await request('GET /index.html HTTP/1.1', { 'Accept-Encoding': 'br', 'If-None-Match': tag });
        assert.equal(r.status, 200);
        assert.ok(r.headers.etag.startsWith('"fedcba9876543210-'), r.headers.etag);
    } finally {
        fs.writeFileSync(files, kept);
    }
});

// A small deterministic generator, so that a failing input can be found again from its seed.
function random(seed) {
    let s = seed >>> 0;
    return () => {
        s = (s + 0x6d2b79f5) >>> 0;
        let t = s;
        t = Math.imul(t ^ (t >>> 15), t | 1);
        t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
}

test('random request targets and headers never stop the server (bounded run)', BOUND, async () => {
    const rnd = random(Number(process.env.PA_SERVE_FUZZ_SEED || 28));
    const count = Number(process.env.PA_SERVE_FUZZ_COUNT || 2000);
    const deadline = Date.now() + 60_000;
    const pieces = ['/', '//', '\\', '.', '..', '%', '%2e', '%2f', '%5c', '%00', '%ff', '%E0%A4', '?', '#', ';', '@',
        ':', 'index.html', 'sub', 'link-out.txt', 'link-dir', '.hidden', 'files.json', '~', 'é', '\u{1F600}', ' ',
        '\t', '*', 'http://', 'a', '0'];
    const pick = (list) => list[Math.floor(rnd() * list.length)];
    const encodings = ['gzip', 'br', '*', 'identity', 'q=0', ';q=0', ';q=0.5', ';q=x', ',', ' ', 'br;q=', ''];
    const methods = ['GET', 'GET', 'GET', 'HEAD', 'POST', 'OPTIONS', 'get', ''];
    const seen = new Map();
    let sent = 0;
    const one = async () => {
        let target = '';
        for (let n = 1 + Math.floor(rnd() * 8); n > 0; --n) target += pick(pieces);
        let accept = '';
        for (let n = Math.floor(rnd() * 4); n > 0; --n) accept += pick(encodings);
        const text = `${pick(methods)} ${target} HTTP/1.1\r\nHost: x\r\nConnection: close\r\n` +
            `Accept-Encoding: ${accept}\r\nIf-None-Match: ${pick(['*', '"x"', 'W/', '', '"'])}\r\n\r\n`;
        const r = await raw(Buffer.from(text, 'utf8'));
        assert.ok(r.status >= 200 && r.status < 500, `${r.status} for ${JSON.stringify(text)}`);
        seen.set(r.status, (seen.get(r.status) || 0) + 1);
        sent++;
    };
    while (sent < count && Date.now() < deadline) {
        await Promise.all(Array.from({ length: 8 }, one));
        assertServerAlive();
    }
    assert.ok(sent >= 100, `only ${sent} requests in the time`);
    assert.ok(seen.get(400) > 0 && seen.get(404) > 0, JSON.stringify([...seen]));
    const r = await request('GET / HTTP/1.1');
    assert.equal(r.status, 200);
    assertServerAlive();
});

test('a client slow to send its headers is cut off, and open connections are capped', BOUND, async () => {
    const slow = await startServer({ root: site, port: 0, headersTimeoutMs: 500, maxConnections: 3 });
    const slowPort = slow.server.address().port;
    try {
        // Half a request, then nothing: the server closes the connection (with 408 where node
        // sends one); raw() fails the case if it is still open after 15 s.
        const r = await raw('GET / HTTP/1.1\r\nHost: x\r\n', { toPort: slowPort, timeoutMs: 15_000 });
        assert.ok(r.status === 408 || r.status === 0, String(r.status));
        // Nothing at all is cut off the same way.
        const silent = await raw('', { toPort: slowPort, timeoutMs: 15_000 });
        assert.ok(silent.status === 408 || silent.status === 0, String(silent.status));
    } finally {
        slow.server.close();
    }

    const capped = await startServer({ root: site, port: 0, headersTimeoutMs: 30_000, maxConnections: 3 });
    const cappedPort = capped.server.address().port;
    const holders = [];
    try {
        for (let i = 0; i < 3; ++i) {
            const s = net.connect(cappedPort, '127.0.0.1');
            s.on('error', () => {});
            await new Promise((resolve) => s.once('connect', resolve));
            s.write('GET / HTTP/1.1\r\nHost: x\r\n');
            holders.push(s);
        }
        for (let n = 0; n < 100; ++n) {
            const open = await new Promise((resolve) => capped.server.getConnections((e, c) => resolve(c)));
            if (open === 3) break;
            await new Promise((resolve) => setTimeout(resolve, 20));
        }
        const refused = await request('GET / HTTP/1.1', {}, { toPort: cappedPort });
        assert.equal(refused.status, 0, 'a fourth connection is closed without an answer');
        // One held connection finishes its request and is answered; once they close, others get in.
        const answer = new Promise((resolve) => {
            let text = '';
            holders[0].on('data', (d) => (text += d));
            holders[0].on('close', () => resolve(text));
        });
        holders[0].write('Connection: close\r\n\r\n');
        assert.match(await answer, /^HTTP\/1\.1 200/);
        for (const s of holders) s.destroy();
        let later;
        for (let n = 0; n < 50; ++n) {
            later = await request('GET / HTTP/1.1', {}, { toPort: cappedPort });
            if (later.status) break;
            await new Promise((resolve) => setTimeout(resolve, 20));
        }
        assert.equal(later.status, 200);
    } finally {
        for (const s of holders) s.destroy();
        capped.server.close();
    }
});
