// The web build in headless Chromium (SwiftShader): the page, the arena drawn, a touch fling,
// the sound unlocked by the first touch and muted by the speaker button (kept in local storage, a text
// that cannot be read kept aside as .bad), the settings panel by touch and keyboard and over a reload,
// a player's title card and his progress kept across a reload,
// vibrations for the user's gates and win, reduced motion from the system's preference,
// a seeded autoplay level to its result list, Retry on the result list by touch, phone sizes and rotation, pause while hidden,
// and offline play once loaded; the seeded two-level game as the native build plays it, and
// replays going both ways between the two builds; the page in Japanese with its live region
// telling a screen reader the level, the user's rank changes and the result list; Lighthouse's
// accessibility audit of the page. Screenshots
// are kept in build-web/browser-screenshots.
//   scripts/build-web && (cd tests/web && node --test)
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import {
    colourShares, frameCount, gameTime, goldenList, launchBrowser, nativeGame, openPage, runNative, screenshot,
    sleep, startSite, waitFor, waitForFrames,
} from './harness.mjs';

// The floor as drawn (the ground material's light grey, lit) and the user's colour in the
// seeded level below (seed 5 gives the user purple), counted where it covers an area.
const FLOOR = { rgb: [219, 224, 229], tolerance: 12 };
const USER_PAINT = { rgb: [163, 82, 255], tolerance: 40, solid: 3 };

// Every test ends within this, whatever the page does.
const BOUND = { timeout: 180_000 };

let site;
let browser;

before(async () => {
    site = await startSite();
    browser = await launchBrowser();
});

after(async () => {
    await browser?.close();
    site?.server.closeAllConnections();
    site?.server.close();
});

test('the page loads with no console error, a WebGL 2 context and the arena drawn', BOUND, async () => {
    const { page, errors } = await openPage(browser);
    await page.goto(site.url + '?seed=5');
    await waitForFrames(page, 90);
    const state = await page.evaluate(() => ({
        overlayHidden: document.getElementById('overlay').hidden,
        webgl2: !!document.getElementById('canvas').getContext('webgl2'),
        width: document.getElementById('canvas').width,
        height: document.getElementById('canvas').height,
        scrollable: document.documentElement.scrollHeight > innerHeight,
    }));
    assert.deepEqual(state, { overlayHidden: true, webgl2: true, width: 540, height: 960, scrollable: false });
    const shot = await screenshot(page, 'arena');
    const [floor] = await colourShares(browser, shot, [FLOOR]);
    assert.ok(floor.share > 0.2, `the floor covers ${(floor.share * 100).toFixed(1)} % of the canvas`);
    assert.deepEqual(errors, []);
    await page.close();
});

test('a touch or mouse drag flings the user ball (its paint appears), a cancelled one does not', BOUND, async (t) => {
    const { page, lines, errors } = await openPage(browser);
    await page.evaluateOnNewDocument(() => {
        window.vibrations = [];
        navigator.vibrate = (pattern) => { window.vibrations.push(pattern); return true; };
    });
    await page.goto(site.url + '?seed=5');
    await waitFor('the level to start', () => lines.some((l) => l.includes('Start Level')), 60_000);
    const cdp = await page.createCDPSession();
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    const finger = (x, y, id = 0) => ({ x, y, id, radiusX: 4, radiusY: 4, force: 1 });
    const playFor = async (seconds) => {
        const t0 = await gameTime(page);
        await waitFor(`${seconds} s of play`, async () => (await gameTime(page)) > t0 + seconds, 30_000);
    };
    // Pulls to the right, so that the ball flies off to the left, across the floor and away
    // from where the opponent's first shots go; `end` finishes the touch (every finger).
    // With `secondFinger`, another finger comes down in the middle of the drag and wanders off:
    // it is ignored, so the drag stays the first finger's.
    const pull = async (end, secondFinger = false) => {
        await touch('touchStart', [finger(200, 600)]);
        for (let i = 1; i <= 10; ++i) {
            const points = [finger(200 + i * 22, 600)];
            if (secondFinger && i >= 4) points.push(finger(100 + i * 30, 200 + i * 10, 1));
            await touch(secondFinger && i === 4 ? 'touchStart' : 'touchMove', points);
            await sleep(30);
        }
        await touch(end, []);
    };
    // How far new paint in the user's colour reaches across the screen: the columns it
    // covers. A flung ball leaves a long band; a pull that is cancelled leaves at most the
    // short band of the pulled ball going back. (The paint map in the bottom left corner is
    // left out.)
    const freshPaintColumns = async (beforeShot, afterShot, alongRows = false) => {
        const [[before], [after]] = await Promise.all([
            colourShares(browser, beforeShot, [USER_PAINT]), colourShares(browser, afterShot, [USER_PAINT])]);
        const old = new Set(before.hits);
        const columns = new Set();
        for (const i of after.hits) {
            const x = i % 540, y = Math.floor(i / 540);
            if (!old.has(i) && !(x < 160 && y > 760)) columns.add(alongRows ? y : x);
        }
        return columns.size;
    };

    await playFor(1.5);
    const start = await screenshot(page, 'fling-0-start');
    await pull('touchCancel');
    await playFor(1.5);
    const cancelled = await screenshot(page, 'fling-1-cancelled');
    // Only a released drag is a fling, and the hand feels it: a short buzz, longer for a harder one.
    const flingBuzzes = () => page.evaluate(() => window.vibrations.filter((v) => typeof v === 'number' && v >= 10 && v <= 50));
    assert.deepEqual(await flingBuzzes(), [], 'a cancelled drag vibrated like a fling');
    await pull('touchEnd', true);
    await playFor(1.5);
    const flung = await screenshot(page, 'fling-2-released');
    const buzzes = await flingBuzzes();
    assert.ok(buzzes.length >= 1 && buzzes[0] > 10, `the fling's vibration: ${JSON.stringify(buzzes)}`);
    // The mouse's left button is a finger too: up the floor this time, after the ball has slowed
    // (measured along the screen's rows, against the same floor width).
    await playFor(2.5);
    const beforeMouse = await screenshot(page, 'fling-3-before-mouse');
    await page.mouse.move(100, 600);
    await page.mouse.down();
    for (let i = 1; i <= 10; ++i) {
        await page.mouse.move(100, 600 + i * 15);
        await sleep(30);
    }
    await page.mouse.up();
    await playFor(1.5);
    const mouseFlung = await screenshot(page, 'fling-4-mouse');

    // Measured against the floor's width on the screen, whatever the camera's framing.
    const [floor] = await colourShares(browser, start, [FLOOR]);
    const floorColumns = new Set(floor.hits.map((i) => i % 540)).size;
    const afterCancel = await freshPaintColumns(start, cancelled) / floorColumns;
    const afterFling = await freshPaintColumns(cancelled, flung) / floorColumns;
    t.diagnostic(`new paint in the user's colour across ${(afterCancel * 100).toFixed(0)} % of the floor's width ` +
        `after the cancelled drag, ${(afterFling * 100).toFixed(0)} % after the released one`);
    assert.ok(afterCancel < 0.27, `a cancelled drag flung the ball: new paint across ${afterCancel} of the floor`);
    assert.ok(afterFling > 0.33 && afterFling > 1.8 * afterCancel,
        `the released drag left new paint across only ${afterFling} of the floor`);
    const afterMouse = await freshPaintColumns(beforeMouse, mouseFlung, true) / floorColumns;
    t.diagnostic(`after the mouse drag: ${(afterMouse * 100).toFixed(0)} %`);
    assert.ok(afterMouse > 0.15, `the mouse drag left new paint across only ${afterMouse} of the floor`);
    assert.deepEqual(errors, []);
    await page.close();
});

test('the sound is unlocked by the first touch and then plays the drag', BOUND, async () => {
    const { page, lines, errors } = await openPage(browser);
    await page.goto(site.url + '?seed=5');
    await waitFor('the level to start', () => lines.some((l) => l.includes('Start Level')), 60_000);
    const audio = () => page.evaluate(() => ({
        state: Module.audioState ? Module.audioState() : 'none',
        mixed: Module.audioFramesMixed ? Module.audioFramesMixed() : -1,
        started: Module.audioVoicesStarted ? Module.audioVoicesStarted() : -1,
    }));
    // Browsers hold the page's sound until the user touches it: nothing is mixed before.
    const before = await audio();
    assert.deepEqual(before, { state: 'suspended', mixed: 0, started: 0 });
    const cdp = await page.createCDPSession();
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    const finger = (x, y) => ({ x, y, id: 0, radiusX: 4, radiusY: 4, force: 1 });
    // The first touch is a drag: it unlocks the sound, and its pull and fling are heard.
    await touch('touchStart', [finger(200, 600)]);
    await waitFor('the sound to run', async () => (await audio()).state === 'running', 10_000);
    for (let i = 1; i <= 10; ++i) {
        await touch('touchMove', [finger(200 + i * 22, 600)]);
        await sleep(30);
    }
    await touch('touchEnd', []);
    await waitFor('the drag to be heard', async () => (await audio()).started >= 2, 10_000);
    // The output keeps pulling from the mixer at about the mixer's rate.
    const a = await audio();
    await sleep(1000);
    const b = await audio();
    assert.ok(b.mixed - a.mixed > 20_000, `only ${b.mixed - a.mixed} frames mixed in a second`);
    assert.deepEqual(errors, []);
    await page.close();
});

test('the speaker button mutes the sound, and the next visit remembers it', BOUND, async () => {
    const KEY = 'paint-arena/settings.json';
    const finger = (x, y) => ({ x, y, id: 0, radiusX: 4, radiusY: 4, force: 1 });
    const visit = async () => {
        const { page, lines, errors } = await openPage(browser);
        await page.goto(site.url + '?seed=5');
        await waitFor('the level to start', () => lines.some((l) => l.includes('Start Level')), 60_000);
        const cdp = await page.createCDPSession();
        const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
        return { page, errors, touch };
    };
    const first = await visit();
    try {
        // The button sits in the top right corner: 72 px square, 16 px from the right edge and
        // 100 px from the top (the canvas is 540 px wide here, as the UI is laid out).
        await first.touch('touchStart', [finger(540 - 16 - 36, 100 + 36)]);
        await first.touch('touchEnd', []);
        await waitFor('the setting to be stored', () => first.page.evaluate((k) =>
            (localStorage.getItem(k) || '').includes('"muted": true'), KEY), 5_000);
        assert.deepEqual(first.errors, []);
        await first.page.close();

        // The next visit starts muted: a drag unlocks the sound but starts none.
        const second = await visit();
        await second.touch('touchStart', [finger(200, 600)]);
        for (let i = 1; i <= 10; ++i) {
            await second.touch('touchMove', [finger(200 + i * 22, 600)]);
            await sleep(30);
        }
        await second.touch('touchEnd', []);
        await sleep(1000);
        const audio = await second.page.evaluate(() => ({ state: Module.audioState(), started: Module.audioVoicesStarted() }));
        assert.deepEqual(audio, { state: 'running', started: 0 }, 'a muted game starts no sound');
        assert.deepEqual(second.errors, []);
        await second.page.evaluate((k) => localStorage.removeItem(k), KEY);
        await second.page.close();
    } finally {
        if (!first.page.isClosed()) await first.page.close();
    }
});

test('the settings panel: labelled page controls, by touch and by keyboard, the level still meanwhile, every choice kept over a reload', BOUND, async () => {
    const KEY = 'paint-arena/settings.json';
    const finger = (x, y) => ({ x, y, id: 0, radiusX: 4, radiusY: 4, force: 1 });
    const visit = async (size) => {
        const { page, lines, errors } = await openPage(browser, size);
        await page.goto(site.url + '?seed=5');
        await waitFor('the level to start', () => lines.some((l) => l.includes('Start Level')), 60_000);
        await waitFor('the settings button', () => page.evaluate(() => !!document.getElementById('settings-open')), 10_000);
        const cdp = await page.createCDPSession();
        const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
        // A tap on the middle of what the page element lies over: the canvas takes it.
        const tap = async (id) => {
            const box = await page.evaluate((i) => {
                const r = document.getElementById(i).getBoundingClientRect();
                return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
            }, id);
            await touch('touchStart', [finger(box.x, box.y)]);
            await sleep(50);
            await touch('touchEnd', []);
            await sleep(150);
        };
        const stored = () => page.evaluate((k) => JSON.parse(localStorage.getItem(k) || '{}'), KEY);
        const dialogOpen = () => page.evaluate(() => !document.getElementById('settings-dialog').hidden);
        return { page, errors, tap, stored, dialogOpen };
    };
    const first = await visit();
    try {
        const { page } = first;
        // Every control has a name a screen reader reads.
        const names = await page.evaluate(() => [document.getElementById('settings-open'),
            ...document.querySelectorAll('#settings-dialog [id^=setting-]')].map((e) =>
            e.getAttribute('aria-label') || e.textContent));
        assert.equal(names.length, 11);
        assert.ok(names.every((n) => n && n.trim().length > 0), names.join('|'));
        assert.equal(await page.evaluate(() => document.getElementById('settings-dialog').getAttribute('role')), 'dialog');

        // By touch: the button opens the panel, the level stands still, a tap on a row changes it.
        await first.tap('settings-open');
        await waitFor('the panel to open', first.dialogOpen, 5_000);
        const stopped = await gameTime(page);
        await sleep(600);
        assert.equal(await gameTime(page), stopped, 'the level went on under the panel');
        await first.tap('setting-sound');
        await first.tap('setting-textSize');
        await waitFor('the touches to be stored', async () => {
            const s = await first.stored();
            return s.sound?.muted === true && s.access?.textSize === 125;
        }, 5_000);

        // By keyboard: the dialog's first control has the focus; Tab, Space, the arrows, Escape.
        assert.equal(await page.evaluate(() => document.activeElement.id), 'setting-sound');
        await page.keyboard.press('Tab');  // volume
        await page.keyboard.press('ArrowUp');  // 90 %
        await page.keyboard.press('Tab');  // effects
        await page.keyboard.press('Space');  // off
        for (let i = 0; i < 5; ++i) await page.keyboard.press('Tab');  // text size
        assert.equal(await page.evaluate(() => document.activeElement.id), 'setting-textSize');
        await page.keyboard.press('ArrowDown');  // 150 %
        await waitFor('the keys to be stored', async () => {
            const s = await first.stored();
            return s.sound?.volume === 0.9 && s.sound?.effects === false && s.access?.textSize === 150;
        }, 5_000);
        await page.keyboard.press('Escape');
        await waitFor('the panel to close', async () => !(await first.dialogOpen()), 5_000);
        assert.equal(await page.evaluate(() => document.activeElement.id), 'settings-open');
        await sleep(300);
        assert.ok((await gameTime(page)) > stopped, 'the level did not go on');
        await screenshot(page, 'settings-closed');
        assert.deepEqual(first.errors, []);
        await page.close();

        // A reload starts with every choice, in the game and on its page controls (on a phone's
        // 390 x 844 this time: the picture of the 150 % text).
        const second = await visit({ width: 390, height: 844 });
        const s = await second.stored();
        assert.equal(s.sound.muted, true);
        assert.equal(s.sound.volume, 0.9);
        assert.equal(s.sound.effects, false);
        assert.equal(s.access.textSize, 150);
        await second.tap('settings-open');
        await waitFor('the panel to open', second.dialogOpen, 5_000);
        const shown = await second.page.evaluate(() => ({
            sound: document.getElementById('setting-sound').checked,
            effects: document.getElementById('setting-effects').checked,
            volume: document.getElementById('setting-volume').value,
            textSize: document.getElementById('setting-textSize').value,
        }));
        assert.deepEqual(shown, { sound: false, effects: false, volume: '90%', textSize: '150%' });
        await screenshot(second.page, 'settings-open-150');
        assert.deepEqual(second.errors, []);
        await second.page.evaluate((k) => localStorage.removeItem(k), KEY);
        await second.page.close();
    } finally {
        if (!first.page.isClosed()) await first.page.close();
    }
});

test('a stored text the game cannot read is reported and kept as .bad at the next change', BOUND, async () => {
    const KEY = 'paint-arena/settings.json';
    const BAD = '{"muted": tru';
    const finger = (x, y) => ({ x, y, id: 0, radiusX: 4, radiusY: 4, force: 1 });
    const { page, lines, errors } = await openPage(browser);
    try {
        // The page's storage is reached with a first load, then the game starts over with it.
        await page.goto(site.url + '?seed=5');
        await page.evaluate((k, bad) => {
            localStorage.setItem(k, bad);
            localStorage.setItem(k + '.bad', 'an earlier copy');
        }, KEY, BAD);
        lines.length = 0;
        await page.reload();
        await waitFor('the level to start', () => lines.some((l) => l.includes('Start Level')), 60_000);
        assert.ok(errors.some((e) => e.includes(KEY) && e.includes('line 1')), errors.join('\n'));
        const cdp = await page.createCDPSession();
        const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
        await touch('touchStart', [finger(540 - 16 - 36, 100 + 36)]);
        await touch('touchEnd', []);
        await waitFor('the setting to be stored', () => page.evaluate((k) =>
            (localStorage.getItem(k) || '').includes('"version": 1'), KEY), 5_000);
        const kept = await page.evaluate((k) => [localStorage.getItem(k + '.bad'), localStorage.getItem(k + '.bad.1')], KEY);
        assert.deepEqual(kept, [BAD, 'an earlier copy']);
    } finally {
        await page.evaluate((k) => {
            for (const suffix of ['', '.bad', '.bad.1']) localStorage.removeItem(k + suffix);
        }, KEY).catch(() => {});
        await page.close();
    }
});

test('a player opens on the title card, its tap starts the level, and a reload goes on where he left off', BOUND, async () => {
    const KEY = 'paint-arena/settings.json';
    const { page, lines, errors } = await openPage(browser);
    const progress = () => page.evaluate((k) => JSON.parse(localStorage.getItem(k) || '{}').progress, KEY);
    try {
        await page.goto(site.url);
        await page.evaluate((k) => localStorage.removeItem(k), KEY);
        lines.length = 0;
        await page.reload();
        await waitFor('the first level to be set up', () => lines.some((l) => l.includes('[Progress] Level 1 (record 1)')), 60_000);
        // The card waits for the player: the level does not start on its own.
        await sleep(2000);
        await screenshot(page, 'title-card-1');
        assert.ok(!lines.some((l) => l.includes('Start Level')), 'the level started before the tap');
        await page.mouse.click(270, 480);
        await waitFor('the level to start', () => lines.some((l) => l.includes('Start Level')), 10_000);
        // The first record is 30 s long; its result is kept as it shows.
        await waitFor('the result to be kept', () => lines.some((l) => l.includes('[Progress] Level 1 kept')), 90_000);
        const kept = await progress();
        assert.equal(kept.levelsPlayed, 1);
        assert.equal(kept.nextLevel, 1);
        assert.equal(kept.levels.length, 1);
        assert.equal(kept.levels[0].record, 0);
        assert.ok(kept.levels[0].stars >= 1 && kept.levels[0].stars <= 3, JSON.stringify(kept));

        // After a reload the game opens on the second record, numbered 2, with what was kept.
        lines.length = 0;
        await page.reload();
        await waitFor('the next level to be set up', () => lines.some((l) => l.includes('[Progress] Level 2 (record 2)')), 60_000);
        await sleep(500);
        await screenshot(page, 'title-card-2');
        assert.deepEqual(await progress(), kept);
        await page.mouse.click(270, 480);
        await waitFor('the level to start', () => lines.some((l) => l.includes('Start Level')), 10_000);
        assert.deepEqual(errors, []);
    } finally {
        await page.evaluate((k) => localStorage.removeItem(k), KEY).catch(() => {});
        await page.close();
    }
});

test('reduced motion starts from the system preference until the player sets it; colour-blind from the address', BOUND, async () => {
    const KEY = 'paint-arena/settings.json';
    const { page, lines, errors } = await openPage(browser);
    try {
        await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
        await page.goto(site.url + '?seed=5');
        await waitFor('the level to start', () => lines.some((l) => l.includes('Start Level')), 60_000);
        assert.ok(lines.includes('[Access] reduced motion (the system asks for it)'), lines.join('\n'));

        // The player's own choice wins over the system's.
        await page.evaluate((k) => localStorage.setItem(k,
            '{"version": 1, "access": {"colorBlind": "off", "reducedMotion": "off"}}'), KEY);
        lines.length = 0;
        await page.reload();
        await waitFor('the level to start', () => lines.some((l) => l.includes('Start Level')), 60_000);
        assert.ok(!lines.some((l) => l.startsWith('[Access]')), lines.join('\n'));

        // A one-run colour-blind setting from the address, shown and not stored.
        await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'no-preference' }]);
        await page.evaluate((k) => localStorage.removeItem(k), KEY);
        lines.length = 0;
        await page.goto(site.url + '?seed=5&colour-blind=red-green');
        await waitFor('the level to start', () => lines.some((l) => l.includes('Start Level')), 60_000);
        assert.ok(lines.includes('[Access] colour-blind red-green'), lines.join('\n'));
        await waitForFrames(page, 30);
        await screenshot(page, 'colour-blind-red-green');
        assert.equal(await page.evaluate((k) => localStorage.getItem(k), KEY), null);
        assert.deepEqual(errors, []);
    } finally {
        await page.evaluate((k) => localStorage.removeItem(k), KEY).catch(() => {});
        await page.close();
    }
});

test('a seeded autoplay level reaches its result list, the phone vibrating for the user', BOUND, async () => {
    const { page, lines, errors } = await openPage(browser);
    // The vibration call, counted; it works once the page has been touched.
    await page.evaluateOnNewDocument(() => {
        window.vibrations = [];
        navigator.vibrate = (ms) => { window.vibrations.push(ms); return true; };
    });
    await page.goto(site.url + '?seed=5&levels=1&autoplay');
    const cdp = await page.createCDPSession();
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 30, y: 900, id: 0 }] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await waitFor('the result list', () => lines.filter((l) => l.startsWith('[Result]')).length >= 2, 150_000, 250);
    const results = lines.filter((l) => l.startsWith('[Result]'));
    assert.equal(results.filter((l) => l.endsWith('(you)')).length, 1, results.join('\n'));
    assert.match(results[0], /^\[Result\] 1st \S+ \d+%/);
    // A short one for each gate the user's ball passed, two taps for each rank he rose, and two
    // taps and a long one when he won.
    await sleep(500);
    const vibrations = await page.evaluate(() => window.vibrations);
    const won = results[0].endsWith('(you)');
    const RANK_UP = JSON.stringify([20, 40, 20]), WIN = JSON.stringify([80, 60, 80, 60, 200]);
    // (The browser's frames follow its clock, so the gates passed differ from run to run.)
    const others = vibrations.filter((v) => v !== 30 && JSON.stringify(v) !== RANK_UP);
    assert.deepEqual(others.map((v) => JSON.stringify(v)), won ? [WIN] : [], JSON.stringify(vibrations));
    await waitFor('the end of the game', () => page.evaluate(() => document.getElementById('message').textContent
        .includes('ended')), 30_000);
    assert.deepEqual(errors, []);
    await page.close();
});

// The Retry button under the result list, in its own blue (the paint's blue is lighter).
const RETRY_BUTTON = { rgb: [41, 107, 219], tolerance: 10, solid: 3 };

test('a touch on Retry plays the same level again under the same number', BOUND, async () => {
    const { page, lines, errors } = await openPage(browser);
    await page.goto(site.url + '?seed=5&levels=2');
    const told = () => page.evaluate(() => [...document.querySelectorAll('#announcer > p')].map((p) => p.textContent));
    const starts = () => lines.filter((l) => l.includes('Start Level')).length;
    await waitFor('the level announced', async () => (await told()).includes('Level 1'), 60_000, 250);
    // Nobody plays: the 30 s of the first record run out by themselves.
    await waitFor('the result list', () => lines.filter((l) => l.startsWith('[Result]')).length >= 2, 150_000, 250);
    const cdp = await page.createCDPSession();
    const tap = async (x, y) => {
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 0 }] });
        await sleep(60);
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    };
    // The button shows with "Tap to continue", a second after the list.
    let hits = [];
    await waitFor('the Retry button', async () => {
        [{ hits }] = await colourShares(browser, await screenshot(page, 'retry-0-result'), [RETRY_BUTTON]);
        return hits.length > 1500;
    }, 10_000, 250);
    const xs = hits.map((i) => i % 540), ys = hits.map((i) => Math.floor(i / 540));
    const x = (Math.min(...xs) + Math.max(...xs)) / 2, y = (Math.min(...ys) + Math.max(...ys)) / 2;
    // The button is a block of its own under the list, left of the hint, clear of the middle
    // where the autoplayer's touch goes.
    assert.ok(Math.max(...xs) - Math.min(...xs) < 270 && Math.max(...ys) - Math.min(...ys) < 90,
        `the Retry colour spreads over ${Math.min(...xs)},${Math.min(...ys)} to ${Math.max(...xs)},${Math.max(...ys)}`);
    assert.ok(x < 270 && y > 480, `Retry at ${x},${y}`);
    await tap(x, y);
    await waitFor('the level set up again', () => starts() >= 2, 20_000, 100);
    await screenshot(page, 'retry-1-again');
    // The same record again: its number announced again (the live region keeps its last few
    // lines, the result list's among them), and no second level yet.
    const announced = await told();
    const resultAt = announced.findIndex((t) => t.startsWith('Result: '));
    assert.ok(resultAt >= 0, JSON.stringify(announced));
    assert.deepEqual(announced.slice(resultAt + 1).filter((t) => /^Level \d+$/.test(t)), ['Level 1'],
        JSON.stringify(announced));
    assert.equal(lines.filter((l) => l.includes('Complete Level')).length, 1);
    assert.deepEqual(errors, []);
    await page.close();
});

test('in Japanese the page, the canvas name and the live region speak Japanese, and the result list is told', BOUND, async () => {
    const { page, lines, errors } = await openPage(browser, { width: 390, height: 844, deviceScaleFactor: 1, mobile: true });
    await page.goto(site.url + '?seed=5&levels=1&autoplay&lang=ja');
    const page1 = await page.evaluate(() => ({
        lang: document.documentElement.lang,
        canvas: document.getElementById('canvas').getAttribute('aria-label'),
        live: document.getElementById('announcer').getAttribute('aria-live'),
        reload: document.getElementById('reload').textContent,
    }));
    assert.equal(page1.lang, 'ja');
    assert.match(page1.canvas, /^Paint Arena：/);
    assert.equal(page1.live, 'polite');
    assert.equal(page1.reload, '再読み込み');
    const told = () => page.evaluate(() => [...document.querySelectorAll('#announcer > p')].map((p) => p.textContent));
    await waitFor('the level announced', async () => (await told()).includes('レベル 1'), 60_000, 250);
    await waitFor('the result list', () => lines.filter((l) => l.startsWith('[Result]')).length >= 2, 150_000, 250);
    await waitFor('the result list told', async () => (await told()).some((t) => t.startsWith('結果：')), 10_000, 100);
    await sleep(300);
    await screenshot(page, 'lang-ja-390x844');
    const announced = await told();
    // The log keeps its English words; the screen reader hears the rows in Japanese, in order.
    const results = lines.filter((l) => l.startsWith('[Result]'));
    const rows = results.map((l) => {
        const [, rank, name, share] = /^\[Result\] (\d+)\S* (.+) (\d+)%/.exec(l);
        return `${rank}位、${name === 'You' && l.endsWith('(you)') ? 'あなた' : name}、${share}%`;
    });
    assert.equal(announced.find((t) => t.startsWith('結果：')), '結果：' + rows.join('。'));
    // Rank changes, told while playing, are the user's ranks and never the same one twice in a row.
    const ranks = announced.filter((t) => t.startsWith('あなたは'));
    for (const r of ranks) assert.match(r, /^あなたは\d位$/);
    for (let i = 1; i < ranks.length; ++i) assert.notEqual(ranks[i], ranks[i - 1]);
    assert.deepEqual(errors, []);
    await page.close();
});

test('a browser in Spanish shows the page and the game in Spanish, unless the address asks for another', BOUND, async () => {
    const visit = async (query) => {
        const { page, errors } = await openPage(browser);
        await page.evaluateOnNewDocument(() => {
            Object.defineProperty(navigator, 'language', { get: () => 'es-ES' });
            Object.defineProperty(navigator, 'languages', { get: () => ['es-ES', 'en'] });
        });
        await page.goto(site.url + query);
        const told = () => page.evaluate(() => [...document.querySelectorAll('#announcer > p')].map((p) => p.textContent));
        return { page, errors, told };
    };
    const es = await visit('?seed=5');
    assert.equal(await es.page.evaluate(() => document.documentElement.lang), 'es');
    assert.equal(await es.page.evaluate(() => document.getElementById('reload').textContent), 'Recargar');
    await waitFor('the level announced in Spanish', async () => (await es.told()).includes('Nivel 1'), 60_000, 250);
    assert.deepEqual(es.errors, []);
    await es.page.close();

    const en = await visit('?seed=5&lang=en');
    assert.equal(await en.page.evaluate(() => document.documentElement.lang), 'en');
    await waitFor('the level announced in English', async () => (await en.told()).includes('Level 1'), 60_000, 250);
    await en.page.close();

    // An unknown flag is told in the page's language, the game's own words after it.
    const bad = await visit('?sed=5');
    await waitFor('the unknown flag told', () => bad.page.evaluate(() =>
        /^La dirección pide algo que el juego no conoce: .*sed/.test(document.getElementById('message').textContent)), 30_000);
    await bad.page.close();
});

test('a phone viewport and its rotation resize the canvas', BOUND, async () => {
    const { page, errors } = await openPage(browser, { width: 390, height: 844, deviceScaleFactor: 3, mobile: true });
    await page.goto(site.url + '?seed=5&autoplay');
    await waitForFrames(page, 30);
    const size = () => page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    // 1170x2532 device pixels, with the shorter side capped at 1080.
    assert.deepEqual(await size(), [1080, 2337]);
    await screenshot(page, 'phone-portrait');

    await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true });
    await waitFor('the landscape canvas', async () => (await size())[0] === 2337, 10_000);
    assert.deepEqual(await size(), [2337, 1080]);
    const frames = await frameCount(page);
    await waitForFrames(page, frames + 20);
    await screenshot(page, 'phone-landscape');
    assert.deepEqual(errors, []);
    await page.close();
});

test('a phone upright and turned is framed for its shape: the floor fills it, the bare clear colour nowhere', BOUND, async () => {
    const CLEAR = { rgb: [41, 46, 61], tolerance: 2 };
    const upright = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
    const { page, lines, errors } = await openPage(browser, { width: 390, height: 844, deviceScaleFactor: 3, mobile: true });
    await page.goto(site.url + '?seed=5&levels=1');
    await waitFor('the level to start', () => lines.some((l) => l.includes('Start Level')), 60_000);
    const shares = async (name) => {
        const [floor, clear] = await colourShares(browser, await screenshot(page, name), [FLOOR, CLEAR]);
        return { floor: floor.share, clear: clear.share };
    };
    const start = await shares('framing-upright-start');
    assert.ok(start.floor >= 0.5, `the floor covers ${(start.floor * 100).toFixed(1)} % of the upright screen`);
    assert.ok(start.clear <= 0.02, `the clear colour covers ${(start.clear * 100).toFixed(1)} %`);

    // A shot with a finger, turned to landscape, and back upright (by then paint covers much of
    // the floor: the framing after turns is compared with a fresh start's natively).
    const cdp = await page.createCDPSession();
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    await touch('touchStart', [{ x: 195, y: 600, id: 0 }]);
    for (let i = 1; i <= 8; ++i) {
        await touch('touchMove', [{ x: 195 + i * 5, y: 600 + i * 20, id: 0 }]);
        await sleep(30);
    }
    await touch('touchEnd', []);
    await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true });
    await waitForFrames(page, (await frameCount(page)) + 30);
    const turned = await shares('framing-landscape');
    assert.ok(turned.clear <= 0.02, `the clear colour covers ${(turned.clear * 100).toFixed(1)} % in landscape`);
    await page.setViewport(upright);
    await waitForFrames(page, (await frameCount(page)) + 60);
    const back = await shares('framing-upright-again');
    assert.ok(back.clear <= 0.02, `the clear colour covers ${(back.clear * 100).toFixed(1)} % upright again`);
    assert.deepEqual(errors, []);
    await page.close();
});

test('a hidden page stops the timer and resumes it when shown', BOUND, async () => {
    const { page, errors } = await openPage(browser);
    await page.goto(site.url + '?seed=5&autoplay');
    await waitForFrames(page, 30);
    const other = await browser.newPage();
    await other.bringToFront();
    await waitFor('the page to be hidden', () => page.evaluate(() => document.hidden), 5_000);
    const hiddenAt = await gameTime(page);
    await sleep(2500);
    const stillAt = await gameTime(page);
    assert.ok(stillAt - hiddenAt < 0.1, `game time went on by ${stillAt - hiddenAt} s while hidden`);

    await page.bringToFront();
    await waitFor('the page to be shown', () => page.evaluate(() => !document.hidden), 5_000);
    // No catch-up: the first frames after the return add about a frame each, not the 2.5 s away.
    await waitForFrames(page, (await frameCount(page)) + 3);
    const backAt = await gameTime(page);
    assert.ok(backAt - stillAt < 0.5, `game time jumped by ${backAt - stillAt} s on return`);
    await waitFor('the timer to run again', async () => (await gameTime(page)) > backAt + 1, 10_000);
    await other.close();
    assert.deepEqual(errors, []);
    await page.close();
});

test('a page loaded once plays offline', BOUND, async () => {
    const { page, errors } = await openPage(browser);
    await page.goto(site.url + '?seed=5&autoplay');
    await page.evaluate(() => navigator.serviceWorker.ready);
    await waitForFrames(page, 10);
    // Every file now comes from the service worker's cache.
    await page.setOfflineMode(true);
    await page.reload();
    await waitForFrames(page, 30);
    assert.equal(await page.evaluate(() => document.getElementById('overlay').hidden), true);
    await page.setOfflineMode(false);
    assert.deepEqual(errors.filter((e) => !e.startsWith('request failed')), []);
    await page.close();
});

test('problems are told on the page: no WebGL 2, a lost context, an unknown flag', BOUND, async () => {
    const message = (page) => page.evaluate(() => (document.getElementById('overlay').hidden ? '' :
        document.getElementById('message').textContent));
    const told = (page, pattern, timeoutMs) =>
        waitFor(`a message like ${pattern}`, async () => pattern.test(await message(page)), timeoutMs);

    const { page: noGl } = await openPage(browser);
    await noGl.evaluateOnNewDocument(() => {
        const getContext = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
            return type === 'webgl2' ? null : getContext.call(this, type, ...rest);
        };
    });
    await noGl.goto(site.url);
    await told(noGl, /needs WebGL 2/, 10_000);
    await noGl.close();

    const { page, errors } = await openPage(browser);
    await page.goto(site.url + '?seed=5&autoplay');
    await waitForFrames(page, 30);
    await page.evaluate(() => document.getElementById('canvas').getContext('webgl2')
        .getExtension('WEBGL_lose_context').loseContext());
    await told(page, /graphics were lost/, 10_000);
    // The game stops instead of drawing into a lost context.
    const frames = await frameCount(page);
    await sleep(500);
    assert.equal(await frameCount(page), frames);
    assert.deepEqual(errors, []);
    await page.close();

    const { page: badFlag } = await openPage(browser);
    await badFlag.goto(site.url + '?sed=5');
    await told(badFlag, /does not know: .*sed/, 30_000);
    await badFlag.close();
});

// Lighthouse's accessibility audit of the page as it stands (a snapshot: no navigation or
// emulation of its own), playing and telling a problem. Each audit that does not pass is printed
// with the elements it names.
test('the page scores at least 90 in Lighthouse\'s accessibility audit, playing and telling a problem', BOUND, async (t) => {
    const { snapshot } = await import('lighthouse');
    const audit = async (page, state) => {
        const { lhr } = await snapshot(page, { flags: {
            logLevel: 'error', onlyCategories: ['accessibility'], screenEmulation: { disabled: true } } });
        assert.equal(lhr.runtimeError, undefined, JSON.stringify(lhr.runtimeError));
        const failed = lhr.categories.accessibility.auditRefs
            .map((ref) => ({ ref, result: lhr.audits[ref.id] }))
            .filter(({ result }) => result.score !== null && result.score < 1)
            .map(({ ref, result }) => `${ref.id} (weight ${ref.weight}): ${result.title}` +
                (result.details?.items ?? []).map((i) => '\n    ' + (i.node?.snippet ?? JSON.stringify(i))).join(''));
        const score = Math.round(lhr.categories.accessibility.score * 100);
        const report = `${state}: accessibility ${score}` + failed.map((f) => '\n  not passed: ' + f).join('');
        for (const line of report.split('\n')) t.diagnostic(line);
        assert.ok(score >= 90, report);
    };

    const { page, errors } = await openPage(browser);
    await page.goto(site.url + '?seed=5');
    await waitForFrames(page, 30);
    assert.equal(await page.evaluate(() => document.getElementById('overlay').hidden), true);
    await audit(page, 'playing');
    assert.deepEqual(errors, []);
    await page.close();

    const { page: problem } = await openPage(browser);
    await problem.goto(site.url + '?sed=5');
    await waitFor('the problem and its Reload button', () => problem.evaluate(() =>
        !document.getElementById('overlay').hidden && !document.getElementById('reload').hidden), 30_000);
    await audit(problem, 'telling a problem');
    await problem.close();
});

// The game's own lines of a log: the level starts and ends and the result lists.
const gameLines = (lines) => lines.filter((l) => /^\[(Presenter|Result)\] /.test(l));
const SEEDED_GAME = { timeout: 360_000 };

test('the seeded two-level game plays as the native golden list, and its replay plays natively', SEEDED_GAME, async (t) => {
    const golden = fs.readFileSync(goldenList, 'utf8').split('\n')
        .filter((l) => l.startsWith('log: ')).map((l) => l.slice(5));
    const { page, lines, errors } = await openPage(browser);
    const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'pa-web-replay-'));
    try {
        const cdp = await page.createCDPSession();
        await cdp.send('Page.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
        await page.goto(site.url + '?seed=1&levels=2&autoplay&record=web.replay');
        const file = path.join(downloads, 'web.replay');
        await waitFor('the recording to be downloaded', () => fs.existsSync(file) &&
            fs.readFileSync(file, 'utf8').includes('\nend '), 330_000, 500);
        assert.deepEqual(gameLines(lines), gameLines(golden));
        assert.ok(lines.some((l) => l.includes(', fixed step')), 'the start line says the run steps fixed frames');

        // Natively it plays back to the same results, every fingerprint of the simulation
        // agreeing (a difference stops the playback with exit code 3 and names the frame).
        const text = fs.readFileSync(file, 'utf8');
        assert.ok((text.match(/\ns [0-9a-f]{16} [0-9a-f]{16}\n/g) || []).length >= 20, 'the replay carries state fingerprints');
        const played = runNative(['--headless', '--replay', file]);
        assert.equal(played.code, 0, played.lines.join('\n'));
        assert.deepEqual(gameLines(played.lines), gameLines(golden));
        // A native recording of the same game is the same file, frame for frame and fingerprint
        // for fingerprint; only the painted samples' may differ, where SwiftShader colours a
        // sample at a mark's edge otherwise than llvmpipe.
        const native = path.join(downloads, 'native.replay');
        const recorded = runNative(['--headless', '--levels', '2', '--seed', '1', '--log', 'error', '--record', native]);
        assert.equal(recorded.code, 0, recorded.lines.join('\n'));
        const withoutPaint = (t) => t.replace(/^(s [0-9a-f]{16}) [0-9a-f]{16}$/gm, '$1');
        const nativeText = fs.readFileSync(native, 'utf8');
        assert.ok(withoutPaint(nativeText) === withoutPaint(text), 'the browser\'s and the native recording differ');
        t.diagnostic(`painted-sample fingerprints that differ: ${
            nativeText.split('\n').filter((l, i) => l !== text.split('\n')[i]).length} of ${
            (text.match(/\ns /g) || []).length}`);
        assert.deepEqual(errors, []);
    } finally {
        await page.close();
        fs.rmSync(downloads, { recursive: true, force: true });
    }
});

test('a replay recorded natively plays back in the browser to the same results', SEEDED_GAME, async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pa-native-replay-'));
    const file = path.join(dir, 'native.replay');
    const { page, lines, errors } = await openPage(browser);
    try {
        // Another seed, one level.
        const recorded = runNative(['--headless', '--levels', '1', '--seed', '7', '--record', file]);
        assert.equal(recorded.code, 0, recorded.lines.join('\n'));
        const replay = fs.readFileSync(file);
        // The test answers for the file (the service worker would otherwise ask the server).
        await page.setBypassServiceWorker(true);
        await page.setRequestInterception(true);
        page.on('request', (r) => (r.url().endsWith('/native.replay')
            ? r.respond({ status: 200, contentType: 'text/plain', body: replay }) : r.continue()));
        await page.goto(site.url + '?replay=native.replay');
        await waitFor('the end of the playback', () => page.evaluate(() =>
            document.getElementById('message').textContent.includes('ended')), 330_000, 500);
        assert.deepEqual(gameLines(lines), gameLines(recorded.lines));
        assert.ok(!lines.some((l) => l.includes('left the recording')), lines.join('\n'));
        assert.deepEqual(errors, []);
    } finally {
        await page.close();
        fs.rmSync(dir, { recursive: true, force: true });
    }
});
