// What the browser tests and the browser benchmark share: the web build served on 127.0.0.1
// at a free port, Debian's Chromium driven headless by puppeteer-core on SwiftShader, a page
// that records its console, and pixel counts of screenshots (decoded by the browser itself).
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { startServer } from '../../web/serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const siteDir = path.resolve(process.env.PA_WEB_SITE || path.join(here, '../../build-web/site'));
export const shotDir = path.resolve(process.env.PA_WEB_SHOTS || path.join(siteDir, '../browser-screenshots'));

// The native build beside the web one (CI builds both), for the tests that compare the two.
export const nativeGame = path.resolve(process.env.PA_NATIVE_GAME || path.join(here, '../../build/paint-arena'));
// The native build's golden list of the seeded two-level game (seed 1, the level list's first two).
export const goldenList = path.join(here, '../game/presentation/golden/SeededTwoLevels.txt');

// Runs the native game; its exit code and its output lines.
export function runNative(args) {
    const r = spawnSync(nativeGame, args, { encoding: 'utf8', maxBuffer: 64 << 20 });
    if (r.error) throw r.error;
    return { code: r.status, lines: (r.stdout + r.stderr).split('\n').filter((l) => l !== '') };
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export async function startSite() {
    if (!fs.existsSync(path.join(siteDir, 'paint-arena.wasm')))
        throw new Error(`${siteDir} holds no web build: run scripts/build-web first`);
    fs.mkdirSync(shotDir, { recursive: true });
    return startServer({ root: siteDir, host: '127.0.0.1', port: 0 });
}

export async function launchBrowser() {
    const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
        '--no-first-run', '--no-default-browser-check', '--disable-background-timer-throttling'];
    // Chromium's sandbox refuses to start as root; any other user keeps it.
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    return puppeteer.launch({
        executablePath: process.env.PA_CHROMIUM || '/usr/bin/chromium',
        headless: true,
        args,
        protocolTimeout: 120_000,
    });
}

// A page that keeps its console lines and page errors; `errors` are the ones a test forbids.
export async function openPage(browser, { width = 540, height = 960, deviceScaleFactor = 1, mobile = false } = {}) {
    const page = await browser.newPage();
    await page.setViewport({ width, height, deviceScaleFactor, isMobile: mobile, hasTouch: true });
    const lines = [];
    const errors = [];
    page.on('console', (m) => {
        lines.push(m.text());
        if (m.type() === 'error') errors.push(m.text());
    });
    page.on('pageerror', (e) => errors.push('page error: ' + e.message));
    page.on('requestfailed', (r) => errors.push('request failed: ' + r.url() + ' ' + (r.failure()?.errorText ?? '')));
    return { page, lines, errors };
}

export async function waitFor(what, fn, timeoutMs, stepMs = 100) {
    const end = Date.now() + timeoutMs;
    for (;;) {
        const v = await fn();
        if (v) return v;
        if (Date.now() > end) throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}`);
        await sleep(stepMs);
    }
}

export const gameTime = (page) => page.evaluate(() => (window.Module?.calledRun ? Module._pa_game_time() : -1));
export const frameCount = (page) => page.evaluate(() => (window.Module?.calledRun ? Module._pa_frame_count() : -1));

// Waits until the game has run `frames` frames.
export async function waitForFrames(page, frames, timeoutMs = 60_000) {
    await waitFor(`${frames} frames`, async () => (await frameCount(page)) >= frames, timeoutMs);
}

export async function screenshot(page, name) {
    const file = path.join(shotDir, name + '.png');
    await page.screenshot({ path: file });
    return file;
}

// Pixels of a PNG, counted by colour in a blank page of the same browser: for each target
// {rgb, tolerance, solid} the share of pixels within the tolerance and their indices. With
// `solid: r`, a pixel counts only if the pixels r away left, right, up and down match too:
// painted areas count, thin text and edges do not.
export async function colourShares(browser, pngFile, targets) {
    const page = await browser.newPage();
    try {
        const b64 = fs.readFileSync(pngFile).toString('base64');
        return await page.evaluate(async (b64, targets) => {
            const img = new Image();
            img.src = 'data:image/png;base64,' + b64;
            await img.decode();
            const w = img.width, h = img.height;
            const c = new OffscreenCanvas(w, h);
            const g = c.getContext('2d');
            g.drawImage(img, 0, 0);
            const d = g.getImageData(0, 0, w, h).data;
            return targets.map(({ rgb, tolerance, solid = 0 }) => {
                const near = (x, y) => {
                    if (x < 0 || y < 0 || x >= w || y >= h) return false;
                    const i = 4 * (y * w + x);
                    return Math.abs(d[i] - rgb[0]) <= tolerance && Math.abs(d[i + 1] - rgb[1]) <= tolerance &&
                        Math.abs(d[i + 2] - rgb[2]) <= tolerance;
                };
                const hits = [];
                for (let y = 0; y < h; ++y)
                    for (let x = 0; x < w; ++x)
                        if (near(x, y) && (!solid || (near(x - solid, y) && near(x + solid, y) &&
                                                       near(x, y - solid) && near(x, y + solid))))
                            hits.push(y * w + x);
                return { share: hits.length / (w * h), hits };
            });
        }, b64, targets);
    } finally {
        await page.close();
    }
}
