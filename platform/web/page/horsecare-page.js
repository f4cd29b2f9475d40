// horsecare's page: downloads the asset pack (with a loading bar and one retry), starts the
// program when the play button is touched (browsers start sound only after a touch), keeps the
// settings in the browser's storage, and registers the service worker for playing offline.
//
// Query: ?lang=CODE plays in that language (else the browser's languages, in order);
// ?script=NAME plays the script scripts/NAME of this site in virtual time (docs/SCRIPTING.md),
// with ?seed=N, without drawing as the desktop's --headless (&draw=1: on the canvas, for its
// screenshots); its trace and exit status are then in window.horsecare.result. ?trace=1 keeps
// the trace of real play in window.horsecare.trace (and whether the hand is drawn, each time that
// changes, in horsecare.pointer); ?stats=1 logs frame times (horsecare.log).
"use strict";
(() => {
  const $ = (id) => document.getElementById(id);
  const startScreen = $("start"), playButton = $("play"), progress = $("progress"), fill = $("progress-fill");
  const message = $("message"), retryButton = $("retry"), notice = $("notice"), canvas = $("canvas");
  const query = new URLSearchParams(location.search);

  // What the page reports to a script driver or benchmark (window.horsecare).
  const state = { phase: "loading", loaded: 0, total: 0, storage: "unknown", result: null, errors: [], log: [], trace: [], traceAt: [], frames: [], afterSleep: [], pointer: [] };
  window.horsecare = state;

  const texts = {
    noWebgl: "This browser cannot draw the game: it has no WebGL 2. Try another browser, or turn on hardware acceleration in its settings.",
    download: "The game could not be downloaded. Check the connection, then try again.",
    storage: "This browser does not let the game remember anything, so it plays without remembering the sound switch.",
    crashed: "Something went wrong in the game. Reload the page to play again.",
    badQuery: "The address asks for something the game does not have: ",
  };

  function showMessage(text, canRetry) {
    message.textContent = text;
    message.hidden = false;
    progress.hidden = true;
    playButton.hidden = true;
    startScreen.hidden = false;
    retryButton.hidden = !canRetry;
    state.errors.push(text);
  }
  function showNotice(text) {
    notice.textContent = text;
    notice.hidden = false;
    setTimeout(() => { notice.hidden = true; }, 8000);
  }

  // Values from the address are checked before they reach the program: a language code, or a
  // script's plain file name inside this site's scripts/ folder.
  function languageArgument() {
    const lang = query.get("lang");
    if (lang === null) return [];
    if (!/^[A-Za-z]{2,3}([_-][A-Za-z]{2})?$/.test(lang)) {
      showNotice(texts.badQuery + "lang=" + lang.slice(0, 20));
      return [];
    }
    return ["--lang", lang.replace("-", "_")];
  }
  // A script's path inside this site's scripts/ folder (plain names, "/" between folders).
  const scriptsBase = new URL("scripts/", location.href);
  function scriptPath(name) {
    if (!/^[A-Za-z0-9_][A-Za-z0-9_.-]{0,80}(\/[A-Za-z0-9_][A-Za-z0-9_.-]{0,80}){0,4}$/.test(name)) return undefined;
    if (name.split("/").some((part) => part === "." || part === "..")) return undefined;
    const url = new URL(name, scriptsBase);
    if (url.origin !== location.origin || !url.pathname.startsWith(scriptsBase.pathname)) return undefined;
    return url.pathname.slice(scriptsBase.pathname.length);
  }
  // The script and every file it includes (relative to the including file), read from the
  // site into /scripts of the program's files. Includes that leave scripts/ are refused.
  async function fetchScripts(FSfiles, name) {
    const seen = new Set();
    const fetchOne = async (path, depth) => {
      if (seen.has(path) || depth > 8) return;
      seen.add(path);
      const r = await fetch(new URL(path, scriptsBase).href);
      if (!r.ok) throw new Error("scripts/" + path + ": " + r.status);
      const text = await r.text();
      FSfiles.push([path, text]);
      for (const line of text.split("\n")) {
        const m = /^\s*include\s+("([^"]+)"|(\S+))/.exec(line);
        if (!m) continue;
        const url = new URL(m[2] || m[3], new URL(path, scriptsBase));
        if (url.origin !== location.origin || !url.pathname.startsWith(scriptsBase.pathname) || url.search || url.hash)
          throw new Error("scripts/" + path + ": an include outside scripts/");
        const inner = decodeURIComponent(url.pathname.slice(scriptsBase.pathname.length));
        await fetchOne(inner, depth + 1);
      }
    };
    await fetchOne(name, 0);
  }
  // gettext's order: LANGUAGE lists the preferred languages, de_AT before de.
  function browserLanguages() {
    const list = (navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || "en"]);
    return list.filter((l) => /^[A-Za-z]{2,3}(-[A-Za-z0-9]{2,8})*$/.test(l))
      .map((l) => { const [base, region] = l.split("-"); return region && region.length === 2 ? base.toLowerCase() + "_" + region.toUpperCase() : base.toLowerCase(); })
      .join(":");
  }

  function hasWebgl2() {
    try { return !!document.createElement("canvas").getContext("webgl2"); } catch (e) { return false; }
  }

  // The pack, read with progress; one retry after a failure.
  async function fetchWithProgress(url) {
    const response = await fetch(url);
    if (!response.ok) throw new Error(url + ": " + response.status);
    const total = Number(response.headers.get("Content-Length")) || 0;
    state.total = total;
    if (!response.body || !total) return new Uint8Array(await response.arrayBuffer());
    const reader = response.body.getReader();
    const data = new Uint8Array(total);
    let at = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      if (at + value.length > total) throw new Error(url + ": longer than announced");
      data.set(value, at);
      at += value.length;
      state.loaded = at;
      fill.style.width = (100 * at / total).toFixed(1) + "%";
      progress.setAttribute("aria-valuenow", String(Math.round(100 * at / total)));
    }
    if (at !== total) throw new Error(url + ": cut short");
    return data;
  }
  async function download(url) {
    try {
      return await fetchWithProgress(url);
    } catch (first) {
      await new Promise((r) => setTimeout(r, 1000));
      return await fetchWithProgress(url);
    }
  }

  // Unpacks the pack archive (tools/web_site.py) into the program's files under /pack.
  function unpack(FS, data) {
    const magic = String.fromCharCode(...data.subarray(0, 4));
    if (magic !== "HCP1") throw new Error("pack.bin is not a pack archive");
    const length = new DataView(data.buffer, data.byteOffset + 4, 4).getUint32(0, true);
    const index = JSON.parse(new TextDecoder().decode(data.subarray(8, 8 + length)));
    let at = 8 + length;
    const made = new Set();
    for (const [path, size] of index) {
      if (typeof path !== "string" || path.startsWith("/") || path.split("/").includes("..")) throw new Error("bad pack path");
      const parts = ("/pack/" + path).split("/");
      for (let i = 2; i < parts.length; ++i) {
        const dir = parts.slice(0, i).join("/");
        if (!made.has(dir)) { try { FS.mkdir(dir); } catch (e) { /* exists */ } made.add(dir); }
      }
      FS.writeFile("/pack/" + path, data.subarray(at, at + size), { canOwn: true });
      at += size;
    }
  }

  // The settings folder from IndexedDB; false where the browser refuses storage.
  function mountSettings(FS, IDBFS) {
    FS.mkdir("/settings");
    return new Promise((resolve) => {
      let mounted = false;
      try {
        if (!window.indexedDB) throw new Error("no IndexedDB");
        // Asks the browser not to drop the game's storage when space runs short (where it asks at all).
        if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
        FS.mount(IDBFS, {}, "/settings");
        mounted = true;
        FS.syncfs(true, (err) => {
          if (err) { try { FS.unmount("/settings"); } catch (e) { /* */ } resolve(false); } else resolve(true);
        });
      } catch (e) {
        if (mounted) { try { FS.unmount("/settings"); } catch (e2) { /* */ } }
        resolve(false);
      }
    });
  }

  let persistent = false, syncing = false, again = false;
  function persistSettings() {
    if (!persistent || !window.Module || !Module.FS) return;
    if (syncing) { again = true; return; }
    syncing = true;
    Module.FS.syncfs(false, (err) => {
      syncing = false;
      if (err && persistent) { persistent = false; state.storage = "refused"; showNotice(texts.storage); }
      if (again) { again = false; persistSettings(); }
    });
  }

  function fullscreenOnTouchDevices() {
    if (!matchMedia("(pointer: coarse)").matches) return;
    const el = document.documentElement;
    const request = el.requestFullscreen || el.webkitRequestFullscreen;
    if (!request) return;
    try {
      const p = request.call(el, { navigationUI: "hide" });
      if (p && p.then) p.then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock("landscape").catch(() => {}), () => {});
    } catch (e) { /* not allowed here */ }
  }

  // The sound's context (SDL takes it), made while the touch that allows sound lasts, at the
  // rate of the game's sounds: the browser converts that to the device's rate on its own audio
  // thread, and the program mixes without resampling on the page's.
  function startAudio() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context || (Module.SDL2 && Module.SDL2.audioContext)) return;
    let context;
    try { context = new Context({ sampleRate: 44100 }); } catch (e) { try { context = new Context(); } catch (e2) { state.log.push("audio: " + e2); } }
    if (context) Module.SDL2 = { audioContext: context };
  }

  async function main() {
    if (!hasWebgl2()) { state.phase = "failed"; showMessage(texts.noWebgl, false); return; }
    const scriptName = query.get("script");
    const script = scriptName === null ? null : scriptPath(scriptName);
    if (script === undefined) { state.phase = "failed"; showMessage(texts.badQuery + "script", false); return; }

    if ("serviceWorker" in navigator && window.isSecureContext && !query.has("nosw"))
      navigator.serviceWorker.register("sw.js").catch((e) => state.log.push("service worker: " + e));

    const args = ["--data-dir", "/settings", "--assets", "/pack", ...languageArgument()];
    if (query.get("stats") === "1") args.push("--stats");
    const seed = query.get("seed");
    if (seed !== null && /^[0-9]{1,10}$/.test(seed)) args.push("--seed", seed);
    const scriptFiles = [];
    let ready, readyFailed;
    const runtimeReady = new Promise((res, rej) => { ready = res; readyFailed = rej; });

    window.Module = {
      canvas,
      noInitialRun: true,
      print: (t) => { state.log.push(t); },
      printErr: (t) => { state.log.push(t); },
      locateFile: (path) => path,
      onRuntimeInitialized: () => ready(),
      onAbort: (what) => {
        state.phase = "failed";
        readyFailed(new Error(String(what)));
        showMessage(texts.crashed, false);
      },
      preRun: [() => { Module.ENV.LANGUAGE = browserLanguages(); }],
      onGameEnded: (status) => { state.phase = "ended"; state.status = status; },
      // ?trace=1: the trace of real play, event by event, in window.horsecare.trace.
      onTrace: query.get("trace") === "1" ? (line) => { state.trace.push(line); state.traceAt.push(performance.now()); } : undefined,
      onPointer: query.get("trace") === "1" ? (shown) => { state.pointer.push(shown); } : undefined,
      // ?frames=1: when each game frame ended (performance.now()), in window.horsecare.frames, and
      // the frames that came after the game slept (nothing could change) in horsecare.afterSleep.
      onFrame: query.get("frames") === "1" ? (ms, slept) => { if (slept) state.afterSleep.push(state.frames.length); state.frames.push(ms); } : undefined,
      persistSettings,
    };

    let pack;
    const getPack = () => download("pack.bin");
    const getScript = async () => { if (script) await fetchScripts(scriptFiles, script); };
    const loadProgram = () => new Promise((res, rej) => {
      const tag = document.createElement("script");
      tag.src = "horsecare.js";
      tag.onload = res;
      tag.onerror = () => { tag.remove(); rej(new Error("horsecare.js")); };
      document.body.appendChild(tag);
    });
    const loadEverything = async () => {
      const program = loadProgram().catch(() => new Promise((r) => setTimeout(r, 1000)).then(loadProgram));
      [pack] = await Promise.all([getPack(), getScript(), program]);
      await runtimeReady;
    };
    const attempt = async () => {
      try {
        await loadEverything();
        return true;
      } catch (e) {
        state.log.push("download: " + e.message);
        state.phase = "failed";
        showMessage(texts.download, true);
        return false;
      }
    };
    retryButton.onclick = () => location.reload();
    const loaded = attempt();
    // Once everything is here, only the play button is left on the first screen (the bar keeps
    // its place, so the button does not jump under a finger).
    loaded.then((ok) => { if (ok) progress.style.visibility = "hidden"; });

    // A script plays at once; a child touches play first.
    const touched = script ? Promise.resolve() : new Promise((resolve) => {
      playButton.disabled = false;
      // Touched while the pack still downloads, the button shows that it was taken.
      playButton.addEventListener("click", () => { playButton.disabled = true; fullscreenOnTouchDevices(); startAudio(); resolve(); }, { once: true });
    });
    const [ok] = await Promise.all([loaded, touched]);
    if (!ok) return;
    playButton.disabled = true;

    const FS = Module.FS;
    unpack(FS, pack);
    pack = null;
    persistent = await mountSettings(FS, window.IDBFS || Module.IDBFS || FS.filesystems.IDBFS);
    state.storage = persistent ? "persistent" : "refused";
    if (!persistent) showNotice(texts.storage);
    if (script) {
      for (const [path, text] of scriptFiles) {
        const parts = ("/scripts/" + path).split("/");
        for (let i = 2; i < parts.length; ++i) { try { FS.mkdir(parts.slice(0, i).join("/")); } catch (e) { /* exists */ } }
        FS.writeFile("/scripts/" + path, text);
      }
      // As the desktop's headless runs (the same trace), unless the canvas should show it.
      if (query.get("draw") !== "1") args.push("--headless");
      args.push("--script", "/scripts/" + script, "--trace", "/trace.jsonl");
    }
    startScreen.hidden = true;
    canvas.focus();
    state.phase = "playing";
    state.startedAt = performance.now();
    let status;
    try {
      status = Module.callMain(args);
    } catch (e) {
      if (e !== "unwind" && !(e && e.name === "ExitStatus")) throw e;
    }
    if (script) {
      let trace = "";
      try { trace = new TextDecoder().decode(FS.readFile("/trace.jsonl")); } catch (e) { /* none written */ }
      state.result = { status, trace };
      state.phase = "ended";
    }
  }

  // A file of the program's file system (screenshots of a scripted run), for the test driver.
  state.readFile = (path) => Array.from(Module.FS.readFile(path));
  main().catch((e) => { state.log.push(String(e && e.stack || e)); state.phase = "failed"; showMessage(texts.crashed, false); });
})();
