// Sets up the page for the game's WebAssembly build: the `Module` object emscripten's
// meander.js reads (canvas, command line, saved-progress folder, output), the canvas size, the
// loading bar and the panel that tells a failed start, the sound's start and its pause in the
// background, and the service worker that keeps the site offline.
(function (root) {
  'use strict';

  // The game's own limits for --level and --stage: a value outside them would make it stop
  // with a bad argument, which on a page is a dead screen, so such a URL is ignored instead.
  const kLevels = 3;
  const kStages = 16;
  const kMaxSeed = 18446744073709551615n;  // the game reads the seed as a 64-bit unsigned

  // A whole number written in decimal digits only, without leading zeros, or null.
  function wholeNumber(text, max) {
    if (typeof text !== 'string' || !/^[0-9]{1,20}$/.test(text)) return null;
    const value = BigInt(text);
    if (value > BigInt(max)) return null;
    return value.toString();
  }

  // The game's command line from the page's query string. Only these few parameters are read,
  // so a link can choose a stage or turn the autopilot on but never make the program do
  // anything else.
  function meanderArguments(search) {
    const params = new URLSearchParams(search || '');
    const args = [];
    const ignored = [];
    const autopilot = params.get('autopilot') === '1';
    if (autopilot) args.push('--autopilot');
    const level = params.has('level') ? wholeNumber(params.get('level'), kLevels) : null;
    const stage = params.has('stage') ? wholeNumber(params.get('stage'), kStages) : null;
    // The game takes the two only together, and only from 1 up.
    if (level !== null && stage !== null && level !== '0' && stage !== '0') {
      args.push('--level', level, '--stage', stage);
    } else if (params.has('level') || params.has('stage')) {
      ignored.push('level/stage');
    }
    if (params.has('seed')) {
      const seed = wholeNumber(params.get('seed'), kMaxSeed);
      if (seed !== null) args.push('--seed', seed);
      else ignored.push('seed');
    }
    if (params.get('stats') === '1') args.push('--stats');
    args.push('--data-dir', '/data');
    if (autopilot || params.get('trace') === '1') args.push('--trace', 'js');
    return { args, ignored };
  }
  root.meanderArguments = meanderArguments;

  if (typeof document === 'undefined') return;  // loaded only for the function above

  const canvas = document.getElementById('canvas');
  const stage = document.getElementById('stage');
  const loading = document.getElementById('loading');
  const fill = loading.querySelector('.fill');
  const bar = loading.querySelector('.bar');
  const upright = document.getElementById('upright');

  // -- canvas size ------------------------------------------------------------------------------

  // The shapes the game draws whole, to every edge, as the desktop window does: a tablet's 3:4 to
  // a tall phone's 9:22. A screen outside them gets the nearest of them, centred.
  const kNarrowest = 9 / 22;
  const kWidest = 3 / 4;
  // A landscape screen keeps the game's reference portrait shape (450 x 975 in its layout
  // units), centred with bars beside it, and asks to be turned.
  const kAspect = 450 / 975;

  // How far the notch, rounded corners and home indicator reach into the canvas, in CSS pixels:
  // the game draws its picture under them and keeps its buttons clear (HostWeb.cpp reads this).
  const safeArea = { top: 0, right: 0, bottom: 0, left: 0 };
  const probe = document.getElementById('safe-area');
  function safeInsets() {
    const style = getComputedStyle(probe);
    const px = (value) => Math.max(0, parseFloat(value) || 0);
    return { top: px(style.paddingTop), right: px(style.paddingRight),
             bottom: px(style.paddingBottom), left: px(style.paddingLeft) };
  }

  function layout() {
    const w = stage.clientWidth;
    const h = stage.clientHeight;
    const landscape = w > h;
    let cw = w;
    let ch = h;
    if (landscape) {
      cw = Math.min(w, Math.round(h * kAspect));
    } else if (w > h * kWidest) {
      cw = Math.round(h * kWidest);
    } else if (w < h * kNarrowest) {
      ch = Math.round(w / kNarrowest);
    }
    const left = Math.round((w - cw) / 2);
    const top = Math.round((h - ch) / 2);
    canvas.style.width = cw + 'px';
    canvas.style.height = ch + 'px';
    canvas.style.left = left + 'px';
    canvas.style.top = top + 'px';
    const dpr = window.devicePixelRatio || 1;
    const pw = Math.max(1, Math.round(cw * dpr));
    const ph = Math.max(1, Math.round(ch * dpr));
    // Setting the size clears the drawing buffer, so only a real change does.
    if (canvas.width !== pw) canvas.width = pw;
    if (canvas.height !== ph) canvas.height = ph;
    // A bar already keeps that much of an inset off the canvas.
    const insets = safeInsets();
    safeArea.top = Math.max(0, insets.top - top);
    safeArea.bottom = Math.max(0, insets.bottom - (h - top - ch));
    safeArea.left = Math.max(0, insets.left - left);
    safeArea.right = Math.max(0, insets.right - (w - left - cw));
    upright.hidden = !landscape;
    upright.style.width = Math.max(0, left) + 'px';
  }

  let dprQuery = null;
  function watchPixelRatio() {
    // A change of zoom or of screen changes the ratio without any resize on some browsers.
    if (dprQuery) dprQuery.removeEventListener('change', onPixelRatio);
    dprQuery = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    dprQuery.addEventListener('change', onPixelRatio);
  }
  function onPixelRatio() {
    watchPixelRatio();
    layout();
  }
  window.addEventListener('resize', layout);
  window.addEventListener('orientationchange', layout);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', layout);
  watchPixelRatio();
  layout();

  // -- browser gestures -------------------------------------------------------------------------

  const cancel = (event) => event.preventDefault();
  for (const type of ['contextmenu', 'gesturestart', 'gesturechange', 'gestureend', 'selectstart',
                      'dragstart']) {
    document.addEventListener(type, cancel, { passive: false });
  }
  // Safari ignores user-scalable=no: a second finger would pinch the page.
  document.addEventListener('touchmove', (event) => {
    if (event.touches.length > 1) event.preventDefault();
  }, { passive: false });

  // -- loading bar ------------------------------------------------------------------------------

  // emscripten reports the data download as "Downloading data... (loaded/total)" and each
  // thing still awaited before main() as a run dependency; the bar shows whichever is further.
  let progress = 0;
  let mostDependencies = 0;
  function showProgress(fraction) {
    progress = Math.max(progress, Math.min(1, fraction));
    fill.style.width = (progress * 100).toFixed(1) + '%';
    bar.setAttribute('aria-valuenow', String(Math.round(progress * 100)));
  }

  // -- a failed start ---------------------------------------------------------------------------

  // Until its first frame the game is a loading bar; when it cannot get there (no WebGL 2, a
  // download that fails or stops, a wasm that does not compile, an exception on the way) the
  // player gets a panel that says so in plain words, with a Retry, and the console keeps the
  // technical line. The first cause told holds, except a stalled download, which the panel
  // takes back when bytes come again.
  const failedPanel = document.getElementById('failed');
  const kStallSeconds = 15;
  const kTryAgain = 'Check the connection, then try again.';
  const kSays = {
    webgl: () => ['This browser cannot draw the game: WebGL 2 is off or missing.',
                  'Turn on WebGL (or hardware acceleration) in the browser\'s settings, or ' +
                  'play in another browser.'],
    shaders: () => ['This browser cannot draw the game: its WebGL 2 does not run the game\'s ' +
                    'drawing.', 'Updating the browser may help, or another browser.'],
    download: ({ file, why }) => [`The game did not download: ${file} failed (${why}).`,
                                  kTryAgain],
    stalled: () => [`The download has stopped: nothing has come for ${kStallSeconds} seconds.`,
                    kTryAgain],
    compile: () => ['This browser could not load the game\'s code (meander.wasm).',
                    'The download may be damaged, or the browser too old: try again, or ' +
                    'update the browser.'],
    crash: () => ['The game stopped while it was starting.',
                  'Try again; if it stops again, another browser may work.'],
    other: () => ['The game could not start.', 'Try again; if it fails again, another ' +
                  'browser may work.'],
  };
  let failure = null;  // the cause the panel shows
  let started = false;  // the first frame is on the screen

  function failStart(cause, technical, details = {}) {
    if (started || (failure && failure !== 'stalled')) return;
    failure = cause;
    const [what, hint] = kSays[cause](details);
    failedPanel.querySelector('.what').textContent = what;
    failedPanel.querySelector('.hint').textContent = hint;
    failedPanel.hidden = false;
    loading.classList.add('failed');
    if (cause !== 'stalled') console.error('meander: the game could not start: ' + technical);
  }
  document.getElementById('retry').addEventListener('click', () => location.reload());

  // What is still on its way; a download that gives nothing for a while has stopped.
  const downloads = { script: false, wasm: false, data: false };
  let lastProgress = performance.now();
  function noteProgress() {
    lastProgress = performance.now();
    if (failure === 'stalled') {
      failure = null;
      failedPanel.hidden = true;
      loading.classList.remove('failed');
    }
  }
  const stallWatch = setInterval(() => {
    const waiting = !downloads.script || !downloads.wasm || !downloads.data;
    if (started || !waiting || (failure && failure !== 'stalled')) {
      clearInterval(stallWatch);
      return;
    }
    if (!failure && performance.now() - lastProgress > kStallSeconds * 1000) {
      failStart('stalled', 'no byte for ' + kStallSeconds + ' s');
    }
  }, 1000);

  // An uncaught error before the first frame ends the start. The data package's loader throws
  // its download failures, naming the file.
  function startError(message, filename) {
    if (started) return;
    if (filename && new URL(filename, location.href).origin !== location.origin) return;
    const data = /(.*) : \S*meander\.data/.exec(message) ||
                 /NetworkError for: \S*meander\.data/.exec(message);
    if (data) {
      const said = (data[1] || '').replace(/^(Uncaught )?(Error: )?/, '').trim();
      failStart('download', message, {
        file: 'meander.data', why: data[1] === undefined ? 'the connection failed'
                                 : said ? 'the server answered ' + said : 'the server refused it',
      });
      return;
    }
    failStart('crash', message);
  }
  window.addEventListener('error', (e) => {
    startError(String(e.message || (e.error && e.error.message) || e.error), e.filename);
  });
  window.addEventListener('unhandledrejection', (e) => {
    startError(String((e.reason && e.reason.message) || e.reason), '');
  });

  // The game's code is fetched here rather than by emscripten's loader, so a failed or stopped
  // download and a compile error each say what they are, and the bytes count as progress.
  async function instantiateGame(imports) {
    const file = 'meander.wasm';
    let response;
    try {
      response = await fetch(file, { credentials: 'same-origin' });
    } catch (e) {
      failStart('download', file + ': ' + e, { file, why: 'the connection failed' });
      throw e;
    }
    if (!response.ok) {
      failStart('download', `${file}: HTTP ${response.status} ${response.statusText}`,
                { file, why: 'the server answered ' + response.status });
      throw new Error(file + ': HTTP ' + response.status);
    }
    noteProgress();
    let broke = null;
    let source = response;
    if (response.body && typeof ReadableStream === 'function') {
      const reader = response.body.getReader();
      source = new Response(new ReadableStream({
        async pull(controller) {
          let part;
          try {
            part = await reader.read();
          } catch (e) {
            broke = e;
            controller.error(e);
            return;
          }
          noteProgress();
          if (part.done) {
            downloads.wasm = true;
            controller.close();
          } else {
            controller.enqueue(part.value);
          }
        },
        cancel(reason) {
          return reader.cancel(reason);
        },
      }), { headers: { 'Content-Type': 'application/wasm' } });
    }
    try {
      if (typeof WebAssembly.instantiateStreaming === 'function') {
        return await WebAssembly.instantiateStreaming(source, imports);
      }
      const bytes = await source.arrayBuffer();
      downloads.wasm = true;
      return await WebAssembly.instantiate(bytes, imports);
    } catch (e) {
      if (broke) {
        failStart('download', `${file}: ${broke}`, { file, why: 'the connection broke off' });
      } else {
        failStart('compile', `${file}: ${e}`);
      }
      throw e;
    }
  }

  // A browser without WebGL 2 is told so before the download, which would be for nothing.
  function hasWebGL2() {
    try {
      const gl = document.createElement('canvas').getContext('webgl2');
      if (!gl) return false;
      const lose = gl.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();
      return true;
    } catch (e) {
      return false;
    }
  }

  // -- output and trace -------------------------------------------------------------------------

  const traceEvents = [];
  root.meanderTrace = traceEvents;
  const output = { stdout: [], stderr: [] };
  root.meanderOutput = output;
  const kMaxKept = 5000;  // lines kept for tests to read; the console has them all
  function keep(list, line) {
    if (list.length >= kMaxKept) list.shift();
    list.push(line);
  }
  function traceLine(line) {
    let event;
    try {
      event = JSON.parse(line);
    } catch (e) {
      return false;
    }
    if (!event || typeof event !== 'object' || typeof event.event !== 'string') return false;
    traceEvents.push(event);
    return true;
  }

  // -- the Module ------------------------------------------------------------------------------

  const { args, ignored } = meanderArguments(window.location.search);
  if (ignored.length) console.warn('meander: ignored URL parameters: ' + ignored.join(', '));

  function mountSavedProgress(module) {
    const fs = module.FS || root.FS;
    const idbfs = fs && fs.filesystems && fs.filesystems.IDBFS;
    try {
      fs.mkdirTree ? fs.mkdirTree('/data') : fs.mkdir('/data');
    } catch (e) {
      // already there
    }
    if (!idbfs) {
      console.warn('meander: no IndexedDB file system in this build; progress lasts this visit');
      return;
    }
    // Private windows, a full quota or a disabled store refuse IndexedDB: the game then saves
    // into the in-memory folder, and only this visit keeps it.
    const fallBack = (why) => {
      console.warn('meander: saved progress unavailable (' + why + '); progress lasts this visit');
      try {
        fs.unmount('/data');
      } catch (e) {
        // not mounted
      }
    };
    try {
      fs.mount(idbfs, {}, '/data');
    } catch (e) {
      fallBack(String(e && e.message || e));
      return;
    }
    module.addRunDependency('meander-idbfs');
    let done = false;
    const finish = (error) => {
      if (done) return;
      done = true;
      if (error) fallBack(String(error && error.message || error));
      module.removeRunDependency('meander-idbfs');
    };
    try {
      fs.syncfs(true, finish);
    } catch (e) {
      finish(e);
    }
  }

  const Module = root.Module || {};
  Object.assign(Module, {
    canvas,
    arguments: args,
    meanderSafeArea: safeArea,
    preRun: [].concat(Module.preRun || [], [mountSavedProgress]),
    print(line) {
      keep(output.stdout, line);
      if (!traceLine(line)) console.log(line);
    },
    printErr(line) {
      keep(output.stderr, line);
      // The game's log says its level ("meander: warning: ..."); only its errors are errors.
      if (/^meander: error:/.test(line)) console.error(line);
      else if (/^meander: warning:/.test(line)) console.warn(line);
      else console.log(line);
    },
    meanderTrace(line) {
      traceLine(line);
    },
    meanderFirstFrame() {
      if (root.meanderFirstFrame !== undefined) return;
      root.meanderFirstFrame = performance.now();
      started = true;
      if (failure) {
        failure = null;
        failedPanel.hidden = true;
      }
      showProgress(1);
      loading.classList.add('done');
      keepOffline();
      setTimeout(() => { loading.style.display = 'none'; }, 400);
    },
    // The game's own word that it cannot start ("graphics": no WebGL 2 context, "shaders": one
    // that does not build its shaders, "other"); `line` is its log line.
    meanderStartFailed(kind, line) {
      failStart({ graphics: 'webgl', shaders: 'shaders' }[kind] || 'other', line);
    },
    setStatus(text) {
      const m = /\((\d+)\/(\d+)\)/.exec(text || '');
      if (m && Number(m[2]) > 0) {
        noteProgress();
        if (Number(m[1]) >= Number(m[2])) downloads.data = true;
        showProgress(0.9 * Number(m[1]) / Number(m[2]));
      }
    },
    monitorRunDependencies(left) {
      noteProgress();
      mostDependencies = Math.max(mostDependencies, left);
      if (mostDependencies > 0) showProgress(0.9 * (mostDependencies - left) / mostDependencies);
    },
    instantiateWasm(imports, receive) {
      instantiateGame(imports).then((result) => receive(result.instance, result.module),
                                    () => {});
      return {};
    },
    onRuntimeInitialized() {
      // Everything it waited for is here: whatever is slow from now on is no download.
      downloads.script = downloads.wasm = downloads.data = true;
    },
    onAbort(what) {
      failStart('crash', 'the game stopped: ' + what);
    },
  });
  root.Module = Module;

  if (hasWebGL2()) {
    const script = document.createElement('script');
    script.src = 'meander.js';
    script.async = true;
    script.onload = () => {
      downloads.script = true;
      noteProgress();
    };
    script.onerror = () => failStart('download', 'could not load meander.js',
                                     { file: 'meander.js', why: 'it did not load' });
    document.body.appendChild(script);
  } else {
    failStart('webgl', 'no WebGL 2: a canvas of the page got no "webgl2" context');
  }

  // -- sound ----------------------------------------------------------------------------------

  // Every audio context the page makes (SDL's today), whatever plays through it: the unlock and
  // the background below act on the contexts themselves, not on how the game's output is built.
  const audioContexts = new Set();
  for (const name of ['AudioContext', 'webkitAudioContext']) {
    const Native = root[name];
    if (typeof Native !== 'function') continue;
    root[name] = class extends Native {
      constructor(...args) {
        super(...args);
        audioContexts.add(this);
        this.addEventListener('statechange', () => {
          if (this.state === 'closed') audioContexts.delete(this);
        });
      }
    };
  }

  // Browsers let a page's sound start only after a user activation: the end of a tap (touchend,
  // pointerup, the click after it), a key, a mouse button. A touchstart is none, and SDL cancels
  // the touch events, so no mouse events follow a tap: the sound waits for these. Each of them
  // resumes a context that is not running (a resume refused, or iOS's "interrupted" after a
  // call), until it runs; while the page is hidden the background below holds the sound.
  function unlockAudio() {
    if (document.hidden) return;
    for (const context of audioContexts) {
      if (context.state === 'suspended' || context.state === 'interrupted') {
        context.resume().catch(() => {});
      }
    }
  }
  for (const type of ['touchend', 'pointerup', 'click', 'keydown', 'mousedown']) {
    root.addEventListener(type, unlockAudio, { capture: true, passive: true });
  }

  // -- the background ---------------------------------------------------------------------------

  // A hidden page runs no frames, so the game hears of it only when it is shown again (and
  // pauses then); its sound, which the browser plays on, stops here at once and comes back with
  // the page. Music the pause panel holds stays paused: the game keeps it so itself.
  const heldAudio = new Set();
  function holdAudio() {
    for (const context of audioContexts) {
      if (context.state === 'running') {
        heldAudio.add(context);
        context.suspend();
      }
    }
  }
  function audioFollowsThePage() {
    if (document.hidden) {
      holdAudio();
      return;
    }
    for (const context of heldAudio) {
      // A browser that wants a new activation for it (Safari) gets it from the next tap.
      if (context.state !== 'closed') context.resume().catch(() => {});
    }
    heldAudio.clear();
  }
  document.addEventListener('visibilitychange', audioFollowsThePage);
  window.addEventListener('pagehide', holdAudio);
  window.addEventListener('pageshow', audioFollowsThePage);

  // -- phone features ---------------------------------------------------------------------------

  // What a phone's browser offers a game beyond drawing and sound, asked for by the game through
  // its host (HostWeb.cpp): full screen, the screen kept on while a stage is played, a buzz on a
  // wreck, and saved progress the browser keeps.
  const fullscreenElement = () =>
    document.fullscreenElement || document.webkitFullscreenElement || null;
  // An installed app already has the screen to itself (iOS says so as navigator.standalone).
  function standalone() {
    if (navigator.standalone === true) return true;
    if (!root.matchMedia) return false;
    return matchMedia('(display-mode: standalone)').matches ||
           (matchMedia('(display-mode: fullscreen)').matches && !fullscreenElement());
  }
  function toggleFullscreen() {
    if (fullscreenElement()) {
      const exit = document.exitFullscreen || document.webkitExitFullscreen;
      if (exit) Promise.resolve(exit.call(document)).catch(() => {});
      return;
    }
    const page = document.documentElement;
    const request = page.requestFullscreen || page.webkitRequestFullscreen;
    if (!request) return;
    // The game asks in the frame after the player's tap, within the user activation it gave.
    new Promise((resolve) => resolve(request.call(page, { navigationUI: 'hide' }))).catch((e) => {
      console.warn('meander: the browser kept the page out of full screen: ' +
                   (e && e.message || e));
    });
  }

  // The screen stays on while the game wants it and the page is in front. The browser lets a
  // lock go by itself when the page is hidden; it is taken again when the page comes back (the
  // game, paused by then, lets it go in its next frame when the stage is no longer played).
  let wakeWanted = false;
  let wakeLock = null;
  let wakeAsking = false;
  let wakeRefusalTold = false;
  async function holdScreen() {
    if (!wakeWanted || wakeLock || wakeAsking || document.hidden) return;
    if (!navigator.wakeLock || typeof navigator.wakeLock.request !== 'function') return;
    wakeAsking = true;
    let lock;
    try {
      lock = await navigator.wakeLock.request('screen');
    } catch (e) {
      // Refused (a low battery, a policy): the screen dims as it would.
      if (!wakeRefusalTold) {
        wakeRefusalTold = true;
        console.warn('meander: no screen wake lock, the screen may dim: ' + (e && e.message || e));
      }
      return;
    } finally {
      wakeAsking = false;
    }
    if (!wakeWanted || document.hidden) {
      lock.release().catch(() => {});
      return;
    }
    wakeLock = lock;
    lock.addEventListener('release', () => {
      if (wakeLock === lock) wakeLock = null;
    });
  }
  function letScreenGo() {
    const lock = wakeLock;
    wakeLock = null;
    if (lock) lock.release().catch(() => {});
  }
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) letScreenGo();
    else holdScreen();
  });

  // Saved progress is asked to be kept once a visit, when the game says it is worth it (after
  // a clear): a browser clears storage that is not kept when space runs short, Safari after a
  // week without a visit. The browser decides, perhaps by asking the player.
  let keepAsked = false;
  function keepProgress() {
    const storage = navigator.storage;
    if (keepAsked || !storage || typeof storage.persist !== 'function') return;
    keepAsked = true;
    Promise.resolve(typeof storage.persisted === 'function' ? storage.persisted() : false)
        .then((kept) => kept || storage.persist())
        .then((kept) => {
          if (!kept) console.log('meander: the browser may clear the saved progress one day');
        }, () => {});
  }

  Object.assign(Module, {
    meanderFullscreenOffered() {
      return !!(document.fullscreenEnabled || document.webkitFullscreenEnabled) && !standalone();
    },
    meanderIsFullscreen() {
      return fullscreenElement() !== null;
    },
    meanderToggleFullscreen: toggleFullscreen,
    meanderKeepScreenOn(on) {
      wakeWanted = on;
      if (on) holdScreen();
      else letScreenGo();
    },
    meanderVibrate(milliseconds) {
      if (typeof navigator.vibrate !== 'function') return;
      try {
        navigator.vibrate(milliseconds);
      } catch (e) {
        // refused: no buzz
      }
    },
    meanderKeepProgress: keepProgress,
  });

  // -- offline ------------------------------------------------------------------------------------

  // Registered once the game runs so the cache's downloads do not compete with the game's own;
  // a browser without service workers (or a plain http origin) simply stays online.
  function keepOffline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register('sw.js').catch((e) => {
      console.warn('meander: no offline copy: ' + (e && e.message || e));
    });
  }
})(typeof window !== 'undefined' ? window : globalThis);
