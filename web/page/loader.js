// Starts the game on this page: checks for WebGL 2, turns the query string into the game's
// flags (?seed=5&levels=1&autoplay -> --seed 5 --levels 1 --autoplay), downloads the program
// and its data with a progress bar, then runs it. Problems are shown on the page, never as a
// frozen canvas.
'use strict';

(function () {
    const overlay = document.getElementById('overlay');
    const bar = document.querySelector('#bar > div');
    const barBox = document.getElementById('bar');
    const message = document.getElementById('message');
    const reload = document.getElementById('reload');
    const canvas = document.getElementById('canvas');

    function show(text, { progress = false, canReload = false } = {}) {
        overlay.hidden = false;
        message.textContent = text;
        barBox.hidden = !progress;
        reload.hidden = !canReload;
    }

    const problems = {
        'no-webgl2': 'This game needs WebGL 2, which this browser does not offer (or has turned off). ' +
            'Try a current Chrome, Firefox or Safari, or turn on hardware acceleration.',
        'webgl-context-lost': 'The graphics were lost (the device took them back). Reload to play on.',
        'start-failed': 'The game could not start. Reload to try again.',
        'bad-flags': 'The address asks for something the game does not know: ',
    };

    // Query string -> flags. Only the parser in the game gives them a meaning; a value-less
    // key is a switch.
    function flagsFromQuery(search) {
        const args = [];
        for (const [key, value] of new URLSearchParams(search)) {
            if (!/^[a-z][a-z0-9-]*$/.test(key)) continue;
            args.push('--' + key);
            if (value !== '') args.push(value);
        }
        return args;
    }

    function hasWebGL2() {
        try {
            return !!document.createElement('canvas').getContext('webgl2');
        } catch (e) {
            return false;
        }
    }

    // Fetches every file, reporting the bytes read against the uncompressed sizes.
    async function download(names, sizes) {
        const total = names.reduce((n, f) => n + (sizes[f] || 0), 0) || 1;
        let done = 0;
        const setProgress = () => {
            const pct = Math.min(100, Math.round(done / total * 100));
            bar.style.width = pct + '%';
            barBox.setAttribute('aria-valuenow', String(pct));
        };
        return Promise.all(names.map(async (name) => {
            const response = await fetch(name);
            if (!response.ok) throw new Error(name + ': ' + response.status + ' ' + response.statusText);
            const reader = response.body.getReader();
            const parts = [];
            let length = 0;
            for (;;) {
                const { done: end, value } = await reader.read();
                if (end) break;
                parts.push(value);
                length += value.length;
                done += value.length;
                setProgress();
            }
            const bytes = new Uint8Array(length);
            let at = 0;
            for (const p of parts) {
                bytes.set(p, at);
                at += p.length;
            }
            return bytes.buffer;
        }));
    }

    function loadScript(src) {
        return new Promise((resolve, reject) => {
            const s = document.createElement('script');
            s.src = src;
            s.onload = resolve;
            s.onerror = () => reject(new Error(src + ' could not be loaded'));
            document.body.appendChild(s);
        });
    }

    async function start() {
        if (!hasWebGL2()) {
            show(problems['no-webgl2']);
            return;
        }
        show('Loading…', { progress: true });
        const info = await (await fetch('files.json')).json();
        const [wasm, data] = await download(['paint-arena.wasm', 'paint-arena.data'], info.sizes);
        // ?replay=URL: the replay is fetched and put where the game reads it.
        const args = flagsFromQuery(location.search);
        const replayAt = args.indexOf('--replay');
        let replay = null;
        if (replayAt >= 0 && replayAt + 1 < args.length) {
            const response = await fetch(args[replayAt + 1]);
            if (!response.ok) throw new Error(args[replayAt + 1] + ': ' + response.status + ' ' + response.statusText);
            replay = new Uint8Array(await response.arrayBuffer());
            args[replayAt + 1] = '/replay-input.replay';
        }
        window.Module = {
            canvas,
            arguments: args,
            preRun: [() => {
                if (replay) FS.writeFile('/replay-input.replay', replay);
            }],
            wasmBinary: wasm,
            getPreloadedPackage: (name) => (name.endsWith('paint-arena.data') ? data : null),
            print: (text) => console.log(text),
            // The game logs to stderr; only its errors (and the runtime's failures) are errors.
            printErr: (text) => (/^(ERROR|Aborted|exception)/i.test(text) ? console.error : console.log)(text),
            onRuntimeInitialized: () => {
                overlay.hidden = true;
                canvas.focus();
            },
            onPlatformProblem: (kind, detail) => {
                show((problems[kind] || 'The game stopped: ' + kind) + (detail || ''), { canReload: kind !== 'no-webgl2' });
            },
            onGameEnded: () => show('The game has ended.', { canReload: true }),
            // ?record=NAME: the finished recording is kept and offered as a download.
            onReplayRecorded: (name, text) => {
                window.recordedReplay = { name, text };
                const link = document.createElement('a');
                link.href = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
                link.download = name.replace(/^.*\//, '') || 'game.replay';
                document.body.appendChild(link);
                link.click();
                link.remove();
            },
            onAbort: (what) => show('The game stopped: ' + what, { canReload: true }),
        };
        await loadScript('paint-arena.js');
    }

    // The page is a full-screen game: no long-press menu, pinch or double-tap zoom.
    for (const type of ['contextmenu', 'gesturestart', 'dblclick']) {
        document.addEventListener(type, (e) => e.preventDefault(), { passive: false });
    }
    document.addEventListener('touchmove', (e) => e.preventDefault(), { passive: false });

    if ('serviceWorker' in navigator && window.isSecureContext) {
        navigator.serviceWorker.register('sw.js').catch((e) => console.warn('no offline play: ' + e.message));
    }

    start().catch((e) => show('The game could not be loaded: ' + e.message, { canReload: true }));
})();
