// The web build in Debian's chromium, headless, driven through playwright-core:
//   node browser_test.mjs --site SITE --desktop PROGRAM --work DIR [--only NAME,...]
// SITE is the web build's site, PROGRAM the desktop build's horsecare (for the traces and
// pictures to compare with), DIR an empty folder for profiles, traces and screenshots.
// Prints one line per case and "N passed, M failed" at the end; exits 1 when any failed.
import { chromium } from "playwright-core";
import { spawnSync, execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { startServer } from "./serve.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const source = path.resolve(here, "../..");
const arg = (name) => { const i = process.argv.indexOf(name); return i > 0 ? process.argv[i + 1] : undefined; };
const site = path.resolve(arg("--site") || "build/web/site");
const desktop = arg("--desktop") && path.resolve(arg("--desktop"));
const work = path.resolve(arg("--work") || fs.mkdtempSync("/tmp/horsecare-web-"));
const only = arg("--only") ? arg("--only").split(",") : null;
fs.mkdirSync(work, { recursive: true });

// The scripts the page may play: the game's own, and this test's (web/).
const scripts = path.join(work, "scripts");
fs.rmSync(scripts, { recursive: true, force: true });
fs.cpSync(path.join(source, "tests/scripts/game"), path.join(scripts, "game"), { recursive: true });
fs.mkdirSync(path.join(scripts, "web"));
for (const f of fs.readdirSync(here)) if (f.endsWith(".script")) fs.copyFileSync(path.join(here, f), path.join(scripts, "web", f));

function whichChromium() {
  for (const dir of (process.env.PATH || "").split(":")) {
    for (const name of ["chromium", "chromium-browser"]) {
      const p = path.join(dir, name);
      if (fs.existsSync(p)) return p;
    }
  }
  throw new Error("no chromium on PATH (apt-get install chromium)");
}
const executablePath = whichChromium();
// Its own empty profile each time, and nothing that reaches the network.
const flags = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
               "--disable-component-update", "--disable-sync", "--no-first-run", "--disable-quic",
               "--autoplay-policy=no-user-gesture-required"];
const W = 960, H = 640;
let profiles = 0;
async function openBrowser(locale = "en-US", extraFlags = []) {
  const dir = path.join(work, `profile-${++profiles}`);
  fs.rmSync(dir, { recursive: true, force: true });
  return chromium.launchPersistentContext(dir, {
    executablePath, headless: true, args: [...flags, ...extraFlags], chromiumSandbox: process.getuid() !== 0,
    hasTouch: true, isMobile: false, viewport: { width: W, height: H }, deviceScaleFactor: 1, locale,
  });
}

// Design points (960 × 640, y up) on the page.
const onPage = (x, y) => [Math.min(W - 1, Math.max(0, x * W / 960)), Math.min(H - 1, Math.max(0, (640 - y) * H / 640))];

class Game {
  constructor(page, cdp) { this.page = page; this.cdp = cdp; }
  static async open(context, url) {
    const page = context.pages()[0] || await context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));
    await page.goto(url);
    const g = new Game(page, await context.newCDPSession(page));
    g.errors = errors;
    return g;
  }
  async trace() { return this.page.evaluate(() => horsecare.trace.map((l) => JSON.parse(l))); }
  // Trace events of that type whose fields have those values (a string ending in "*": that start).
  async count(type, fields = {}) {
    return this.page.evaluate(([type, fields]) => {
      if (!horsecare.parsed) horsecare.parsed = [];
      for (let i = horsecare.parsed.length; i < horsecare.trace.length; ++i) horsecare.parsed.push(JSON.parse(horsecare.trace[i]));
      const match = (v, want) => typeof want === "string" && want.endsWith("*") ? typeof v === "string" && v.startsWith(want.slice(0, -1)) : v === want;
      return horsecare.parsed.filter((e) => e.type === type && Object.entries(fields).every(([k, w]) => match(e[k], w))).length;
    }, [type, fields]);
  }
  async waitFor(what, test, seconds = 30) {
    const end = Date.now() + seconds * 1000;
    while (Date.now() < end) {
      if (await test()) return;
      await this.page.waitForTimeout(100);
    }
    throw new Error("timed out waiting for " + what);
  }
  async play() {
    await this.page.waitForFunction(() => !document.getElementById("play").disabled || horsecare.phase === "failed", null, { timeout: 60000 });
    const box = await this.page.locator("#play").boundingBox();
    await this.page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    await this.waitFor("the main menu", async () => (await this.count("sceneChange", { scene: "MainMenu", phase: "end" })) > 0, 60);
  }
  async touch(type, points) {
    await this.cdp.send("Input.dispatchTouchEvent", {
      type, touchPoints: points.map(([x, y]) => { const [px, py] = onPage(x, y); return { x: px, y: py, id: 1 }; }),
    });
  }
  async tap(x, y) {
    await this.touch("touchStart", [[x, y]]);
    await this.page.waitForTimeout(60);
    await this.touch("touchEnd", []);
  }
  async drag(from, to, steps, ms) {
    await this.touch("touchStart", [from]);
    const start = Date.now();
    for (let i = 1; i <= steps; ++i) {
      const due = start + ms * i / steps - Date.now();
      if (due > 0) await this.page.waitForTimeout(due);
      await this.touch("touchMove", [[from[0] + (to[0] - from[0]) * i / steps, from[1] + (to[1] - from[1]) * i / steps]]);
    }
    await this.touch("touchEnd", []);
  }
  // Taps (or does) until the trace shows what it should within WINDOW seconds of each try: a
  // touch too early is ignored by the game.
  async until(what, act, test, tries = 20, window = 1.5) {
    const start = Date.now();
    for (let i = 0; i < tries; ++i) {
      if (process.env.HORSECARE_WEB_VERBOSE) console.log(`  ${what}: try ${i + 1} at ${((Date.now() - start) / 1000).toFixed(1)} s`);
      await act();
      const end = Date.now() + window * 1000;
      while (Date.now() < end) {
        if (await test()) return;
        await this.page.waitForTimeout(50);
      }
    }
    throw new Error("the game never answered: " + what);
  }
  // Rubs the brush over the point AT in small moves until DONE: one a browser frame at most, and
  // the next sent while the page handles one, so that every frame of the page takes one.
  async rub(at, done, most) {
    const start = Date.now();
    let pending = Promise.resolve();
    try {
      for (let i = 0; i < most; ++i) {
        const due = start + i * 17 - Date.now();
        if (due > 0) await this.page.waitForTimeout(due);
        const sent = this.touch("touchMove", [[at[0] + (i % 2) * 8, at[1] + (i % 2) * 6]]);
        await pending;
        pending = sent;
        if (i % 10 === 9 && await done()) return true;
      }
      return false;
    } finally {
      await pending;
    }
  }
  // Hut painting, in one touch from the brush: rubs over the left part until it is done (the
  // game stops all sounds), then over the right one. False when the brush was not taken.
  async paint() {
    const stops = () => this.count("effectsStopAll");
    const rubs = () => this.count("effect", { path: "sounds/paint-brushee.mp3" });
    const parts = [[269, 128], [775, 128]];
    const rubsBefore = await rubs();
    let from = [100, 300];
    await this.touch("touchStart", [from]);
    try {
      for (const [i, part] of parts.entries()) {
        for (let step = 1; step <= 8; ++step)
          await this.touch("touchMove", [[from[0] + (part[0] - from[0]) * step / 8, from[1] + (part[1] - from[1]) * step / 8]]);
        from = part;
        const stopsBefore = await stops();
        // Every 40th rub sounds: none after 60 means the brush is not in the hand.
        if (i === 0 && !(await this.rub(part, async () => (await rubs()) > rubsBefore, 60))) return false;
        if (!(await this.rub(part, async () => (await stops()) > stopsBefore, 1500))) throw new Error(`part ${i + 1} was never painted`);
      }
      return true;
    } finally {
      await this.touch("touchEnd", []);
    }
  }
  effect(file) { return async () => (await this.count("effect", { path: "sounds/" + file })) > 0; }
  scene(name) { return async () => (await this.count("sceneChange", { scene: name, phase: "begin" })) > 0; }
}

const cases = [];
const test = (name, fn) => cases.push({ name, fn });

let server;
const base = () => `http://127.0.0.1:${server.port}/`;

// Real touch events, from the first screen through the menu and the selection into hut making,
// played to its star popup.
test("touch_to_the_hut_star", async () => {
  const context = await openBrowser();
  try {
    const g = await Game.open(context, base() + "?trace=1&nosw");
    await g.play();
    await g.until("menu play", () => g.tap(408, 211), g.scene("GamePlaySceneSelection"));
    // The boards open 4 s after the selection appears; the tap on one sounds at once.
    const selections = () => g.count("effect", { path: "sounds/selection.mp3" });
    const heard = await selections();
    await g.until("the first board", () => g.tap(160, 300), async () => (await selections()) > heard, 20, 0.5);
    await g.waitFor("hut making", g.scene("GamePlaySceneHurtMaking"), 10);
    // The four tray buttons, each answered by a sound of wood; each is live 1 s after the one before.
    const woods = () => g.count("effect", { path: "sounds/move-wood*" });
    for (const [i, y] of [499, 379, 258, 136].entries())
      await g.until(`tool button ${i + 1}`, () => g.tap(60, y), async () => (await woods()) > i, 20, 0.5);
    // The second set of tools arrives; its first button puts the nails in.
    await g.waitFor("the second tray", g.effect("nailsstr.mp3"), 30);
    await g.until("the nails", () => g.tap(60, 499), g.effect("nailapply.mp3"), 20, 0.5);
    await g.waitFor("the hammer", g.effect("hammerstr.mp3"), 10);
    // Each nail is hammered for 4.5 s, which ends with all sounds stopped; the hammer comes back
    // to its button right after.
    const hammers = async (n) => (await g.count("effect", { path: "sounds/Hammerapply.mp3" })) >= n;
    const stops = () => g.count("effectsStopAll");
    for (const [n, nail] of [[1, [210, 267]], [2, [834, 267]]]) {
      const before = await stops();
      await g.until(`nail ${n}`, () => g.drag([72, 384], nail, 20, 700), () => hammers(n), 20, 0.5);
      await g.waitFor(`nail ${n} knocked in`, async () => (await stops()) > before, 15);
    }
    // The brush is offered 1.4 s after the second nail is in; the star pops up 1.1 s after the hut
    // is painted.
    await g.until("the painting", async () => {
      for (let i = 0; i < 20 && !(await g.paint()); ++i) await g.page.waitForTimeout(100);
    }, g.effect("apply-on-completion-popup.mp3"), 3, 3).catch(async (e) => {
      await g.page.screenshot({ path: path.join(work, "touch-failure.png") });
      const paints = await g.count("effect", { path: "sounds/paint-brushee.mp3" });
      throw new Error(`${e.message} (${paints} brush strokes heard; the page is in touch-failure.png)`);
    });
    fs.writeFileSync(path.join(work, "touch.trace.jsonl"), (await g.page.evaluate(() => horsecare.trace)).join("\n") + "\n");
    if (g.errors.length) throw new Error("page errors: " + g.errors.join("; "));
  } finally {
    await context.close();
  }
});

// The sound switch survives a reload; with the server stopped the page still starts, from the
// service worker's cache.
test("sound_switch_and_offline", async () => {
  const context = await openBrowser();
  try {
    let g = await Game.open(context, base() + "?trace=1");
    await g.play();
    const volumes = async () => (await g.trace()).filter((e) => e.type === "musicVolume").map((e) => e.volume);
    if ((await volumes()).at(-1) !== 1) throw new Error("the music does not start on: " + (await volumes()));
    await g.until("the sound switch", () => g.tap(370, 80), async () => (await g.count("setting", { key: "soundState", value: false })) > 0, 5);
    // The service worker has the files once it controls the page.
    await g.page.evaluate(async () => { await navigator.serviceWorker.ready; });
    await g.page.waitForFunction(() => !!navigator.serviceWorker.controller || new Promise((r) => setTimeout(() => r(false), 100)), null, { timeout: 60000 }).catch(() => {});
    await g.page.reload();
    g = new Game(g.page, g.cdp);
    g.errors = [];
    await g.play();
    const after = await volumes();
    if (after.length === 0 || after.at(-1) !== 0) throw new Error("after a reload the music is not off: " + after);
    await server.close();
    try {
      await g.page.reload();
      await g.play();
      if (!(await g.page.evaluate(() => !!navigator.serviceWorker.controller))) throw new Error("no service worker controls the page");
    } finally {
      server = await startServer(site, { scripts, port: server.port }).catch(async () => startServer(site, { scripts }));
    }
  } finally {
    await context.close();
  }
});

// Clear messages instead of a blank page: no WebGL; the pack failing to download twice (one
// retry); storage refused (the game plays, without remembering).
test("messages_no_webgl_download_storage", async () => {
  let context = await openBrowser("en-US", ["--disable-webgl", "--disable-3d-apis"]);
  try {
    const page = context.pages()[0] || await context.newPage();
    await page.goto(base() + "?nosw");
    await page.waitForFunction(() => horsecare.phase === "failed", null, { timeout: 20000 });
    const text = await page.locator("#message").innerText();
    if (!/WebGL/.test(text) || !(await page.locator("#message").isVisible())) throw new Error("no WebGL message: " + text);
  } finally {
    await context.close();
  }
  context = await openBrowser();
  try {
    const page = context.pages()[0] || await context.newPage();
    let asked = 0;
    await page.route("**/pack.bin", (r) => { ++asked; return r.abort(); });
    await page.goto(base() + "?nosw");
    await page.waitForFunction(() => horsecare.phase === "failed", null, { timeout: 20000 });
    const text = await page.locator("#message").innerText();
    if (!/could not be downloaded/.test(text) || !(await page.locator("#retry").isVisible())) throw new Error("no download message: " + text);
    if (asked !== 2) throw new Error(`the pack was asked for ${asked} times, not twice`);
  } finally {
    await context.close();
  }
  context = await openBrowser();
  try {
    await context.addInitScript(() => { Object.defineProperty(window, "indexedDB", { value: undefined }); });
    const g = await Game.open(context, base() + "?trace=1&nosw");
    await g.play();
    const state = await g.page.evaluate(() => ({ storage: horsecare.storage, notice: document.getElementById("notice").innerText }));
    if (state.storage !== "refused" || !/without remembering/.test(state.notice)) throw new Error("no storage notice: " + JSON.stringify(state));
    await g.until("the sound switch", () => g.tap(370, 80), async () => (await g.count("setting", { key: "soundState", value: false })) > 0, 5);
    if (g.errors.length) throw new Error("page errors: " + g.errors.join("; "));
  } finally {
    await context.close();
  }
});

// The game's own scripts in the page, in virtual time: the same trace as the desktop's
// headless run, line for line (the page's own log lines aside).
function scriptEnv(script) {
  const m = /^# env: (.*)$/m.exec(fs.readFileSync(path.join(scripts, script), "utf8"));
  return m ? Object.fromEntries(m[1].trim().split(/\s+/).map((kv) => kv.split("="))) : {};
}
function scriptOptions(script) {
  const m = /^# options: (.*)$/m.exec(fs.readFileSync(path.join(scripts, script), "utf8"));
  return m ? m[1].trim().split(/\s+/) : [];
}
// A script's "--lang CODE" option is the page's ?lang=CODE (without the encoding).
function scriptQuery(script) {
  const o = scriptOptions(script), i = o.indexOf("--lang");
  return i >= 0 ? "&lang=" + encodeURIComponent(o[i + 1].replace(/\..*$/, "")) : "";
}
function desktopTrace(script, out) {
  const data = fs.mkdtempSync(path.join(work, "data-"));
  const r = spawnSync(desktop, ["--headless", "--seed", "1", "--data-dir", data, "--assets", path.join(site, "..", "pack"),
                                "--script", path.join(scripts, script), "--trace", out, ...scriptOptions(script)],
                      { env: { ...process.env, LC_ALL: "", LC_MESSAGES: "", LANG: "C", LANGUAGE: "", SDL_AUDIODRIVER: "dummy", ...scriptEnv(script) },
                        encoding: "utf8", stdio: ["ignore", "ignore", "pipe"], maxBuffer: 1 << 26 });
  if (r.status !== 0) throw new Error(`desktop run of ${script}: status ${r.status} ${r.error || ""}\n${r.stderr}`);
  return fs.readFileSync(out, "utf8");
}
// A script's "# env: LANG=de_AT.UTF-8" (a desktop's locale) is the browser's language here.
function scriptLocale(script) {
  const m = /^# env:.*\b(?:LANGUAGE|LC_ALL|LANG)=([a-z]{2,3})(?:_([A-Z]{2}))?/m.exec(fs.readFileSync(path.join(scripts, script), "utf8"));
  return m ? (m[2] ? `${m[1]}-${m[2]}` : m[1]) : "en-US";
}
async function pageRun(script, extra = "") {
  const context = await openBrowser(scriptLocale(script));
  try {
    const page = context.pages()[0] || await context.newPage();
    await page.goto(base() + `?script=${script}&seed=1&nosw${extra}`);
    await page.waitForFunction(() => horsecare.phase === "ended" || horsecare.phase === "failed", null, { timeout: 240000, polling: 250 });
    return await page.evaluate(() => ({ phase: horsecare.phase, result: horsecare.result, log: horsecare.log, shots: null }));
  } finally {
    await context.close();
  }
}
// What differs between the two: the log line naming where the pack is, and the desktop's HTTP
// client's events (the browser build makes no requests).
const comparable = (text) => text.split("\n").filter((l) => l && !/"text":"the asset pack in /.test(l) && !/"type":"http(Response)?"/.test(l));
function compareTraces(name, web, desk) {
  const a = comparable(web), b = comparable(desk);
  fs.writeFileSync(path.join(work, name + ".web.jsonl"), a.join("\n") + "\n");
  fs.writeFileSync(path.join(work, name + ".desktop.jsonl"), b.join("\n") + "\n");
  for (let i = 0; i < Math.max(a.length, b.length); ++i)
    if (a[i] !== b[i]) throw new Error(`${name}: traces differ at line ${i + 1}:\n  web:     ${a[i]}\n  desktop: ${b[i]}`);
}
for (const script of ["game/hut_full_path.script", "game/language_german.script", "game/language_option.script"]) {
  test("trace_" + path.basename(script, ".script"), async () => {
    const web = await pageRun(script, scriptQuery(script));
    if (!web.result) throw new Error("the page did not finish the script: " + web.log.slice(-5).join("\n"));
    if (web.result.status !== 0) throw new Error(`status ${web.result.status}: ${web.log.slice(-5).join("\n")}`);
    compareTraces(path.basename(script, ".script"), web.result.trace, desktopTrace(script, path.join(work, "desktop.trace.jsonl")));
  });
}

// Pictures of a few fixed moments, drawn by the page and by the desktop window, alike within a
// small tolerance (the two GL drivers round differently).
test("screenshots_match_the_desktop", async () => {
  const context = await openBrowser();
  let shots;
  try {
    const page = context.pages()[0] || await context.newPage();
    await page.goto(base() + "?script=web/moments.script&seed=1&nosw&draw=1");
    await page.waitForFunction(() => horsecare.phase === "ended" || horsecare.phase === "failed", null, { timeout: 240000, polling: 250 });
    const r = await page.evaluate(() => horsecare.result);
    if (!r || r.status !== 0) throw new Error("the page's run failed: " + JSON.stringify(await page.evaluate(() => horsecare.log.slice(-5))));
    shots = await page.evaluate(() => ["menu", "selection", "hut"].map((n) => horsecare.readFile("/" + n + ".png")));
  } finally {
    await context.close();
  }
  const webDir = path.join(work, "shots-web"), deskDir = path.join(work, "shots-desktop");
  fs.mkdirSync(webDir, { recursive: true });
  ["menu", "selection", "hut"].forEach((n, i) => fs.writeFileSync(path.join(webDir, n + ".png"), Buffer.from(shots[i])));
  fs.rmSync(deskDir, { recursive: true, force: true });
  fs.mkdirSync(deskDir, { recursive: true });
  const data = fs.mkdtempSync(path.join(work, "data-"));
  const r = spawnSync(desktop, ["--seed", "1", "--data-dir", data, "--assets", path.join(site, "..", "pack"), "--size", `${W}x${H}`,
                                "--drawing", "gl", "--mute", "--script", path.join(scripts, "web/moments.script")],
                      { cwd: deskDir, env: { ...process.env, LC_ALL: "", LANG: "C", LANGUAGE: "", SDL_AUDIODRIVER: "dummy" }, encoding: "utf8",
                        stdio: ["ignore", "ignore", "pipe"], maxBuffer: 1 << 26 });
  if (r.status !== 0) throw new Error(`desktop run: status ${r.status} ${r.error || ""}\n${r.stderr}`);
  for (const n of ["menu", "selection", "hut"]) {
    const out = execFileSync("python3", [path.join(here, "compare_png.py"), path.join(webDir, n + ".png"), path.join(deskDir, n + ".png")], { encoding: "utf8" });
    const [mean, share] = out.trim().split(" ").map(Number);
    // Mean difference per channel at most 2 of 255; at most 1 % of the pixels off by more than 32.
    if (!(mean <= 2 && share <= 0.01)) throw new Error(`${n}: the pictures differ (mean ${mean}, ${(share * 100).toFixed(2)} % far off)`);
  }
});

server = await startServer(site, { scripts });
let passed = 0, failed = 0;
for (const c of cases) {
  if (only && !only.includes(c.name)) continue;
  const start = Date.now();
  try {
    await c.fn();
    ++passed;
    console.log(`ok ${c.name} (${((Date.now() - start) / 1000).toFixed(1)} s)`);
  } catch (e) {
    ++failed;
    console.log(`FAILED ${c.name}: ${e && e.stack || e}`);
  }
}
await server.close();
console.log(`web: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
