// The web build's figures: the size of every file the first visit loads (as stored, and as
// sent with gzip and brotli), and the frame time in headless Chromium (SwiftShader) at
// 540x960 while a seeded autoplay level plays: the game's own work per frame and the interval
// between frames, as p50 / p90 / p99.
//   scripts/build-web && node bench/web-bench.mjs [--seconds 20]
import fs from 'node:fs';
import path from 'node:path';
import { frameCount, launchBrowser, openPage, siteDir, sleep, startSite, waitForFrames } from '../tests/web/harness.mjs';

const args = process.argv.slice(2);
const seconds = Number(args[args.indexOf('--seconds') + 1] || 20) || 20;

function percentile(values, p) {
    if (!values.length) return 0;
    const v = [...values].sort((a, b) => a - b);
    return v[Math.min(v.length - 1, Math.round((p / 100) * (v.length - 1)))];
}

const kb = (n) => (n / 1024).toFixed(1).padStart(8) + ' KB';

function sizes() {
    const { sizes: firstLoad } = JSON.parse(fs.readFileSync(path.join(siteDir, 'files.json'), 'utf8'));
    const names = [...Object.keys(firstLoad), 'files.json', 'sw.js'];
    let total = { raw: 0, gz: 0, br: 0 };
    console.log('file                               stored        gzip      brotli');
    for (const name of names) {
        const file = path.join(siteDir, name);
        const raw = fs.statSync(file).size;
        const gz = fs.existsSync(file + '.gz') ? fs.statSync(file + '.gz').size : raw;
        const br = fs.existsSync(file + '.br') ? fs.statSync(file + '.br').size : raw;
        total = { raw: total.raw + raw, gz: total.gz + gz, br: total.br + br };
        console.log(name.padEnd(28) + kb(raw) + kb(gz) + kb(br));
    }
    console.log('first load, total'.padEnd(28) + kb(total.raw) + kb(total.gz) + kb(total.br));
}

async function frameTimes() {
    const site = await startSite();
    const browser = await launchBrowser();
    try {
        const { page, errors } = await openPage(browser, { width: 540, height: 960 });
        await page.goto(site.url + '?seed=5&autoplay');
        await waitForFrames(page, 120);  // past loading and the level's start
        // Emscripten's main loop calls these around each frame.
        await page.evaluate(() => {
            window.__work = [];
            window.__intervals = [];
            let began = 0, last = 0;
            Module.preMainLoop = () => {
                began = performance.now();
                if (last) __intervals.push(began - last);
                last = began;
            };
            Module.postMainLoop = () => __work.push(performance.now() - began);
        });
        const f0 = await frameCount(page);
        await sleep(seconds * 1000);
        const { work, intervals } = await page.evaluate(() => ({ work: __work, intervals: __intervals }));
        const frames = (await frameCount(page)) - f0;
        const line = (label, v) => console.log(`${label}: p50 ${percentile(v, 50).toFixed(2)} ms, ` +
            `p90 ${percentile(v, 90).toFixed(2)} ms, p99 ${percentile(v, 99).toFixed(2)} ms`);
        console.log(`frames: ${frames} in ${seconds} s (${(frames / seconds).toFixed(1)} fps) at 540x960, seed 5, autoplay`);
        line('game work per frame', work);
        line('frame interval', intervals);
        if (errors.length) console.log('console errors:\n' + errors.join('\n'));
    } finally {
        await browser.close();
        site.server.closeAllConnections();
        site.server.close();
    }
}

sizes();
await frameTimes();
