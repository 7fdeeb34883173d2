// Starts the game on this page: checks for WebGL 2, turns the query string into the game's
// flags (?seed=5&levels=1&autoplay -> --seed 5 --levels 1 --autoplay), downloads the program
// and its data with a progress bar, then runs it. Problems are shown on the page, never as a
// frozen canvas. The page speaks the game's language (?lang=, else the stored setting, else the
// browser's), and passes the game's announcements to a polite live region for screen readers.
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

    // The page's own texts in each language the game has (assets/Strings holds the game's).
    const TEXTS = {
        en: {
            'no-webgl2': 'This game needs WebGL 2, which this browser does not offer (or has turned off). ' +
                'Try a current Chrome, Firefox or Safari, or turn on hardware acceleration.',
            'webgl-context-lost': 'The graphics were lost (the device took them back). Reload to play on.',
            'start-failed': 'The game could not start. Reload to try again.',
            'bad-flags': 'The address asks for something the game does not know: ',
            loading: 'Loading…',
            stopped: 'The game stopped: ',
            ended: 'The game has ended.',
            'not-loaded': 'The game could not be loaded: ',
            reload: 'Reload',
            canvas: 'Paint Arena: drag your ball back and let go to paint the arena',
        },
        ja: {
            'no-webgl2': 'このゲームには WebGL 2 が必要ですが、このブラウザでは使えません（またはオフになっています）。' +
                '最新の Chrome、Firefox、Safari を使うか、ハードウェアアクセラレーションをオンにしてください。',
            'webgl-context-lost': 'グラフィックスが失われました（端末が取り戻しました）。再読み込みすると続けられます。',
            'start-failed': 'ゲームを開始できませんでした。再読み込みしてもう一度お試しください。',
            'bad-flags': 'アドレスにゲームの知らない指定があります：',
            loading: '読み込み中…',
            stopped: 'ゲームが止まりました：',
            ended: 'ゲームが終了しました。',
            'not-loaded': 'ゲームを読み込めませんでした：',
            reload: '再読み込み',
            canvas: 'Paint Arena：ボールを引いて離し、アリーナを塗ろう',
        },
        es: {
            'no-webgl2': 'Este juego necesita WebGL 2, que este navegador no ofrece (o tiene desactivado). ' +
                'Prueba un Chrome, Firefox o Safari actual, o activa la aceleración por hardware.',
            'webgl-context-lost': 'Se perdieron los gráficos (el dispositivo los recuperó). Recarga para seguir jugando.',
            'start-failed': 'El juego no pudo empezar. Recarga para intentarlo de nuevo.',
            'bad-flags': 'La dirección pide algo que el juego no conoce: ',
            loading: 'Cargando…',
            stopped: 'El juego se detuvo: ',
            ended: 'El juego ha terminado.',
            'not-loaded': 'No se pudo cargar el juego: ',
            reload: 'Recargar',
            canvas: 'Paint Arena: tira de tu bola hacia atrás y suéltala para pintar la arena',
        },
    };

    // The game's rule: ?lang=, else the settings document's choice unless "auto", else the
    // browser's language; English when none has a table.
    function chooseLanguage() {
        const code = (name) => {
            const c = String(name || '').toLowerCase().split(/[-_.@]/)[0];
            return Object.prototype.hasOwnProperty.call(TEXTS, c) ? c : '';
        };
        const asked = new URLSearchParams(location.search).get('lang');
        if (code(asked) && code(asked) === asked) return asked;
        try {
            const stored = JSON.parse(localStorage.getItem('paint-arena/settings.json') || '{}');
            const chosen = stored && stored.language && stored.language.code;
            if (chosen !== 'auto' && code(chosen) && code(chosen) === chosen) return chosen;
        } catch (e) {
            // An unreadable document is the game's to report.
        }
        // navigator.language, as the game reads it, so that the page and the game agree.
        return code(navigator.language) || 'en';
    }
    const lang = chooseLanguage();
    const text = TEXTS[lang];
    const problems = text;
    document.documentElement.lang = lang;
    canvas.setAttribute('aria-label', text.canvas);
    reload.textContent = text.reload;

    // The game's announcements (the level's start, the user's rank, the result list), each a
    // line of its own in the live region so that none replaces one not yet read; the last few kept.
    const announcer = document.getElementById('announcer');
    function announce(line) {
        const p = document.createElement('p');
        p.textContent = line;
        announcer.appendChild(p);
        while (announcer.childElementCount > 5) announcer.firstElementChild.remove();
    }

    // The settings panel the game draws, mirrored by real, labelled page elements: a button that
    // opens it and, while it is open, a dialog of one control per setting. They lie over the
    // drawn ones, invisible, so that a screen reader, the keyboard (Tab, the arrows, Space,
    // Enter, Escape) and a tap all work on them; each change goes back to the game as
    // (row, choice), -1 opens (1) or closes (0) the panel and -2 gives a row the focus.
    const settingsDom = { built: false, open: false };
    function sendControl(control, value) {
        if (window.Module && Module._pa_page_control) Module._pa_page_control(control, value);
    }
    function placeOver(el, rect) {
        if (!rect) return;
        const r = canvas.getBoundingClientRect();
        el.style.left = r.left + rect[0] * r.width + 'px';
        el.style.top = r.top + rect[1] * r.height + 'px';
        el.style.width = rect[2] * r.width + 'px';
        el.style.height = rect[3] * r.height + 'px';
    }
    function buildSettings(state) {
        const openButton = document.createElement('button');
        openButton.id = 'settings-open';
        openButton.className = 'mirror';
        openButton.setAttribute('aria-haspopup', 'dialog');
        openButton.addEventListener('click', () => sendControl(-1, 1));
        const dialog = document.createElement('div');
        dialog.id = 'settings-dialog';
        dialog.setAttribute('role', 'dialog');
        dialog.setAttribute('aria-modal', 'true');
        dialog.setAttribute('aria-labelledby', 'settings-title');
        dialog.hidden = true;
        const title = document.createElement('h2');
        title.id = 'settings-title';
        title.className = 'sr-only';
        dialog.appendChild(title);
        dialog.addEventListener('keydown', (e) => {
            if (e.key === 'Escape') {
                e.preventDefault();
                sendControl(-1, 0);
            }
        });
        const controls = state.rows.map((row, i) => {
            let control;
            if (row.name === 'close') {
                control = document.createElement('button');
                control.addEventListener('click', () => sendControl(i, 0));
            } else if (row.switch) {
                control = document.createElement('input');
                control.type = 'checkbox';
                control.setAttribute('role', 'switch');
                control.addEventListener('change', () => sendControl(i, control.checked ? 1 : 0));
            } else {
                control = document.createElement('select');
                control.addEventListener('change', () => sendControl(i, control.selectedIndex));
            }
            control.id = 'setting-' + row.name;
            control.className = 'mirror';
            control.addEventListener('focus', () => sendControl(-2, i));
            dialog.appendChild(control);
            return control;
        });
        document.body.append(openButton, dialog);
        Object.assign(settingsDom, { built: true, openButton, dialog, title, controls });
    }
    function mirrorSettings(json) {
        const state = JSON.parse(json);
        if (!settingsDom.built) buildSettings(state);
        const { openButton, dialog, title, controls } = settingsDom;
        openButton.textContent = state.button;
        placeOver(openButton, state.buttonRect);
        title.textContent = state.title;
        state.rows.forEach((row, i) => {
            const control = controls[i];
            if (row.name === 'close') {
                control.textContent = row.label;
            } else {
                control.setAttribute('aria-label', row.label);
                if (row.switch) {
                    control.checked = row.choice === 1;
                } else {
                    if (control.options.length !== row.choices.length ||
                        [...control.options].some((o, k) => o.textContent !== row.choices[k])) {
                        control.replaceChildren(...row.choices.map((c) => new Option(c)));
                    }
                    control.selectedIndex = row.choice;
                }
            }
            placeOver(control, row.rect);
        });
        const wasOpen = settingsDom.open;
        settingsDom.open = state.open;
        dialog.hidden = !state.open;
        openButton.hidden = state.open;
        if (state.open && !wasOpen) controls[Math.max(0, state.focus)].focus();
        if (!state.open && wasOpen) openButton.focus();
    }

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
        show(text.loading, { progress: true });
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
                show((problems[kind] || text.stopped + kind) + (detail || ''), { canReload: kind !== 'no-webgl2' });
            },
            onGameEnded: () => show(text.ended, { canReload: true }),
            // ?record=NAME: the finished recording is kept and offered as a download.
            onReplayRecorded: (name, replayText) => {
                window.recordedReplay = { name, text: replayText };
                const link = document.createElement('a');
                link.href = URL.createObjectURL(new Blob([replayText], { type: 'text/plain' }));
                link.download = name.replace(/^.*\//, '') || 'game.replay';
                document.body.appendChild(link);
                link.click();
                link.remove();
            },
            onAbort: (what) => show(text.stopped + what, { canReload: true }),
            onAnnounce: announce,
            onPageControls: mirrorSettings,
        };
        await loadScript('paint-arena.js');
    }

    // No long-press menu anywhere; on the play area no pinch or double-tap zoom either, as its
    // touches are the game's. The page's own texts (loading, problems) can still be zoomed.
    document.addEventListener('contextmenu', (e) => e.preventDefault());
    for (const type of ['gesturestart', 'dblclick', 'touchmove']) {
        canvas.addEventListener(type, (e) => e.preventDefault(), { passive: false });
    }

    if ('serviceWorker' in navigator && window.isSecureContext) {
        navigator.serviceWorker.register('sw.js').catch((e) => console.warn('no offline play: ' + e.message));
    }

    start().catch((e) => show(text['not-loaded'] + e.message, { canReload: true }));
})();
