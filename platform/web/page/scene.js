'use strict';
// The page around the scene: the files it loads into the program's file
// system before the program starts, the canvas the program presents on, the
// page's events translated for it (our key codes, held-button flags and frame
// coordinates), the error box and the end. The program calls in through
// Module.scenePage (platform/web/*.cpp); the page calls the program through
// its exports.
(function () {
  const started = performance.now();
  const canvas = document.getElementById('scene');
  const box = document.getElementById('box');
  const boxes = [];  // the boxes waiting behind the one shown
  let context = null;
  let app = 0;
  let over = false;

  // Held buttons and modifiers, as platform/Input.h numbers them.
  const ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64;

  function shiftOf(e) {
    let s = 0;
    if (e.shiftKey) s |= ssShift;
    if (e.altKey) s |= ssAlt;
    if (e.ctrlKey) s |= ssCtrl;
    const b = e.buttons || 0;
    if (b & 1) s |= ssLeft;
    if (b & 2) s |= ssRight;
    if (b & 4) s |= ssMiddle;
    return s;
  }

  // Our key codes: Esc 27, F1 112 to F12 123, letters and digits as their
  // capitals and digits, Enter 13, space 32; 0 for the rest.
  function keyCodeOf(e) {
    if (e.key === 'Escape') return 27;
    const f = /^F([1-9]|1[0-2])$/.exec(e.key);
    if (f) return 111 + Number(f[1]);
    if (/^[a-zA-Z0-9]$/.test(e.key)) return e.key.toUpperCase().charCodeAt(0);
    if (e.key === 'Enter') return 13;
    if (e.key === ' ') return 32;
    return 0;
  }

  // A point of the page in frame pixels; null beside the frame.
  function framePoint(e) {
    const r = canvas.getBoundingClientRect();
    const x = Math.floor((e.clientX - r.left) * canvas.width / r.width);
    const y = Math.floor((e.clientY - r.top) * canvas.height / r.height);
    if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height) return null;
    return { x, y };
  }

  function active() { return document.visibilityState === 'visible' && document.hasFocus(); }

  function showNextBox() {
    if (!box.hidden || boxes.length === 0) return;
    const [caption, text] = boxes.shift();
    document.getElementById('box-caption').textContent = caption;
    document.getElementById('box-text').textContent = text;
    box.hidden = false;
    document.getElementById('box-ok').focus();
  }
  function closeBox() {
    box.hidden = true;
    canvas.focus();
    // The program's loop waits while its box is up.
    if (app !== 0) Module._WebBoxClosed(app);
    showNextBox();
  }
  document.getElementById('box-ok').addEventListener('click', closeBox);

  const stats = {
    started,           // ms of the page's clock when this script ran
    loadedBytes: 0,    // pictures and text cells
    loadedFiles: 0,
    filesLoadedAt: 0,  // all of them in the file system
    firstFrameAt: 0,   // the first present on the canvas
    presents: 0,
    passes: [],        // [ms of a pass, ms of its present], the last 10000
  };

  // The sound device's far side: the audio worklet that runs the mixer
  // (mixer-worklet.js), made before the program starts; without it the
  // program opens no sound device.
  const sound = {
    context: null,
    node: null,
    recorded: null,  // the resolver of the recording asked for
    ready() { return this.node !== null; },
    add(samples) { this.node.port.postMessage({ type: 'add', samples }, [samples]); },
    call(type, which) { this.node.port.postMessage({ type, sound: which }); },
    focus(focused) { this.node.port.postMessage({ type: 'focus', focused }); },
    // For the tests: the next `frames` stereo frames the worklet writes from
    // the next start out of silence, as 16-bit samples, left and right.
    record(frames) {
      return new Promise((done) => {
        this.recorded = done;
        this.node.port.postMessage({ type: 'record', frames });
      });
    },
  };
  async function openSound() {
    if (typeof AudioWorkletNode !== 'function') return;
    const context = new AudioContext({ sampleRate: 44100, latencyHint: 'interactive' });
    await context.audioWorklet.addModule('mixer-worklet.js');
    const wasm = await fetch('scene_mixer.wasm').then((r) => {
      if (!r.ok) throw new Error('scene_mixer.wasm: ' + r.status);
      return r.arrayBuffer();
    });
    const node = new AudioWorkletNode(context, 'scene-mixer', {
      numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2], processorOptions: { wasm },
    });
    node.port.onmessage = (e) => {
      if (e.data.type === 'recorded' && sound.recorded) sound.recorded(e.data.samples);
    };
    node.connect(context.destination);
    sound.context = context;
    sound.node = node;
    // Where the browser lets a page sound only after a gesture, the first
    // press starts the output; the mixer runs all the same.
    if (context.state !== 'running') {
      const start = () => {
        context.resume();
        window.removeEventListener('pointerdown', start, true);
        window.removeEventListener('keydown', start, true);
      };
      window.addEventListener('pointerdown', start, true);
      window.addEventListener('keydown', start, true);
    }
  }

  const page = {
    stats,
    sound,
    attach(application) { app = application; },
    active,
    openCanvas(width, height, pointerHidden) {
      canvas.width = width;
      canvas.height = height;
      canvas.style.cursor = pointerHidden ? 'none' : 'default';
      context = canvas.getContext('2d', { alpha: false });
      return context !== null;
    },
    putRect(bytes, x, y, width, height) {
      const pixels = new Uint8ClampedArray(bytes.buffer, bytes.byteOffset, bytes.length);
      context.putImageData(new ImageData(pixels, width, height), x, y);
      if (stats.presents++ === 0) stats.firstFrameAt = performance.now();
    },
    closeCanvas() {},
    passTimed(passMs, presentMs) {
      if (stats.passes.length >= 10000) stats.passes.shift();
      stats.passes.push([passMs, presentMs]);
    },
    errorBox(caption, text) {
      boxes.push([caption, text]);
      showNextBox();
    },
    ended(exitCode) {
      over = true;
      app = 0;
      const ended = document.getElementById('ended');
      ended.dataset.exitCode = String(exitCode);
      ended.hidden = false;
      canvas.style.cursor = 'default';
    },
  };

  window.addEventListener('keydown', (e) => {
    if (!box.hidden) {
      if (e.key === 'Enter' || e.key === 'Escape' || e.key === ' ') {
        e.preventDefault();
        closeBox();
      }
      return;
    }
    if (over || app === 0) return;
    // Alt+Enter takes the page into full screen and back; the scene never
    // sees it.
    if (e.key === 'Enter' && e.altKey) {
      e.preventDefault();
      if (!e.repeat) {
        if (document.fullscreenElement) document.exitFullscreen();
        else document.documentElement.requestFullscreen().catch(() => {});
      }
      return;
    }
    const key = keyCodeOf(e);
    if (key !== 0) e.preventDefault();  // F1 opens no help, F5 reloads nothing
    Module._WebKeyDown(app, key, shiftOf(e));
  });
  canvas.addEventListener('mousemove', (e) => {
    const at = framePoint(e);
    if (at && app !== 0 && box.hidden) Module._WebMouseMove(app, at.x, at.y, shiftOf(e));
  });
  canvas.addEventListener('mousedown', (e) => {
    e.preventDefault();
    const at = framePoint(e);
    if (!at || app === 0 || !box.hidden) return;
    // The button's own flag is in e.buttons already; a second press in a row
    // is a double click.
    Module._WebMouseDown(app, e.button, at.x, at.y, shiftOf(e) | (e.detail >= 2 ? ssDouble : 0));
  });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  const activity = () => { if (app !== 0) Module._WebSetActive(app, active() ? 1 : 0); };
  window.addEventListener('focus', activity);
  window.addEventListener('blur', activity);
  document.addEventListener('visibilitychange', activity);

  // The files the program reads at start-up, in its file system before main
  // runs; one that cannot be had is left out, and the program says so as it
  // does of a missing file.
  async function load(url, path) {
    const response = await fetch(url, { cache: 'no-cache' });
    if (!response.ok) return;
    const bytes = new Uint8Array(await response.arrayBuffer());
    FS.writeFile(path, bytes);
    stats.loadedBytes += bytes.length;
    stats.loadedFiles++;
  }
  async function loadAll() {
    FS.mkdir('/Data1');
    const list = await fetch('Data1/index.txt', { cache: 'no-cache' }).then((r) => r.text());
    const names = list.split('\n').filter((n) => n !== '');
    await Promise.all([load('text_cells.txt', '/text_cells.txt'),
                       ...names.map((n) => load('Data1/' + encodeURIComponent(n), '/Data1/' + n))]);
    stats.filesLoadedAt = performance.now();
  }

  window.Module = {
    scenePage: page,
    thisProgram: 'Project3',
    canvas,
    preRun: [() => {
      addRunDependency('scene-files');
      loadAll().catch((e) => console.error('Loading the files failed:', e))
               .finally(() => removeRunDependency('scene-files'));
      addRunDependency('scene-sound');
      openSound().catch((e) => console.error('No sound:', e.message))
                 .finally(() => removeRunDependency('scene-sound'));
    }],
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
  };
})();
