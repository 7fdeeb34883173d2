// The browser half of scripts/docs-screenshots: the web build in headless Chromium with touch,
// a seeded autoplay level at the phone's sizes, a picture of the play after a few seconds.
//   node scripts/docs-screenshots.mjs OUT_DIR PREFIX
import fs from 'node:fs';
import path from 'node:path';
import { gameTime, launchBrowser, openPage, startSite, waitFor } from '../tests/web/harness.mjs';

const [outDir, prefix] = process.argv.slice(2);
if (!outDir || !prefix) {
    console.error('usage: node scripts/docs-screenshots.mjs OUT_DIR PREFIX');
    process.exit(2);
}
const views = [
    { name: 'browser-390x844@3', width: 390, height: 844 },
    { name: 'browser-844x390@3', width: 844, height: 390 },
];

const site = await startSite();
const browser = await launchBrowser();
try {
    for (const v of views) {
        const { page } = await openPage(browser, { width: v.width, height: v.height, deviceScaleFactor: 3, mobile: true });
        await page.goto(site.url + '?seed=5&levels=1&autoplay');
        await waitFor('5 s of play', async () => (await gameTime(page).catch(() => -1)) >= 5, 120_000, 100);
        const file = path.join(outDir, `phone-${prefix}-${v.name}.png`);
        await page.screenshot({ path: file });
        console.log(file);
        await page.close();
    }
} finally {
    await browser.close();
    site.server.closeAllConnections();
    site.server.close();
}
