// The web version in headless chromium, next to the desktop build in the same run:
//   node bench/web_bench.mjs --site build/web/site --desktop build/release/horsecare
//        [--desktop-idle build/bench/bench/bench_idle] [--runs N] [--tours N]
// Transfer sizes (gzip -9); start to the main menu's first frame (cold: a new profile; warm: a
// reload served by the service worker) next to the desktop's first frame; frame intervals and
// the WebAssembly heap through full tours by touch (the main menu, the selection, every activity
// through the game's own buttons, back to the main menu), the heap after each tour; and the CPU
// the browser uses idle in the main menu and in hut making, next to the desktop's (bench_idle,
// where given) and next to the browser's own floor (a page asking for animation frames, a canvas
// drawn 30 times a second).
// Needs tests/web's playwright-core (npm ci there) and a display for the desktop build (Xvfb).
import { createRequire } from "node:module";
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, "../tests/web/package.json"));
const { chromium } = require("playwright-core");
const { startServer } = await import(path.join(here, "../tests/web/serve.mjs"));

const arg = (name, dflt) => { const i = process.argv.indexOf(name); return i > 0 ? process.argv[i + 1] : dflt; };
const site = path.resolve(arg("--site", "build/web/site"));
const desktop = arg("--desktop") && path.resolve(arg("--desktop"));
const runs = Number(arg("--runs", "3"));
const tours = Number(arg("--tours", "4"));
const desktopIdle = arg("--desktop-idle") && path.resolve(arg("--desktop-idle"));
const work = fs.mkdtempSync(path.join(os.tmpdir(), "horsecare-web-bench-"));
const W = 960, H = 640;
const flags = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
               "--disable-component-update", "--disable-sync", "--no-first-run", "--disable-quic"];
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const pct = (xs, p) => { const s = [...xs].sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.floor(s.length * p))]; };
const f1 = (x) => x.toFixed(1);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// --- transfer
const kb = (n) => (n / 1024).toFixed(0) + " KiB";
let program = 0, programGz = 0;
for (const f of ["index.html", "horsecare-page.js", "horsecare-page.css", "horsecare.js", "horsecare.wasm", "sw.js", "manifest.webmanifest"]) {
  const data = fs.readFileSync(path.join(site, f));
  program += data.length;
  programGz += zlib.gzipSync(data, { level: 9 }).length;
}
const pack = fs.readFileSync(path.join(site, "pack.bin"));
console.log(`transfer: page, script and WebAssembly ${kb(program)}, ${kb(programGz)} compressed (target 3 MB); ` +
            `pack ${kb(pack.length)}, ${kb(zlib.gzipSync(pack, { level: 9 }).length)} compressed`);

// --- the browser
let profiles = 0;
function openBrowser() {
  const dir = path.join(work, `profile-${++profiles}`);
  return chromium.launchPersistentContext(dir, {
    executablePath: "/usr/bin/chromium", headless: true, args: flags, chromiumSandbox: process.getuid() !== 0,
    hasTouch: true, viewport: { width: W, height: H }, deviceScaleFactor: 1,
  });
}
const server = await startServer(site);
const url = `http://127.0.0.1:${server.port}/?trace=1&frames=1`;

// Navigation to the menu's first frame: the play button is touched as soon as it can be.
async function startToMenu(page, reload) {
  if (reload) await page.reload(); else await page.goto(url);
  await page.waitForFunction(() => !document.getElementById("play").disabled);
  const box = await page.locator("#play").boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  await page.waitForFunction(() => horsecare.trace.some((l) => l.includes('"scene":"MainMenu"')) && horsecare.frames.length > 0, null, { timeout: 60000 });
  return page.evaluate(() => horsecare.frames[0]);
}

const cold = [], warm = [];
for (let i = 0; i < runs; ++i) {
  const context = await openBrowser();
  const page = context.pages()[0] || await context.newPage();
  cold.push(await startToMenu(page, false));
  await page.evaluate(async () => { await navigator.serviceWorker.ready; });
  await sleep(500);
  warm.push(await startToMenu(page, true));
  await context.close();
}

// The desktop's first frame: from starting the program to its first frame written as a picture.
async function desktopFirstFrame() {
  const shot = path.join(work, `first-${Date.now()}.png`);
  const start = performance.now();
  const child = spawn(desktop, ["--mute", "--size", `${W}x${H}`, "--screenshot", shot, "--screenshot-frame", "1",
                                "--data-dir", path.join(work, "desktop-data")], { stdio: "ignore", env: { ...process.env, SDL_AUDIODRIVER: "dummy" } });
  while (!fs.existsSync(shot) && performance.now() - start < 30000) await sleep(2);
  const ms = performance.now() - start;
  child.kill("SIGTERM");
  await new Promise((r) => child.once("exit", r));
  return ms;
}
const desk = [];
if (desktop) for (let i = 0; i < runs; ++i) desk.push(await desktopFirstFrame());
console.log(`start to the menu's first frame, median of ${runs}: cold ${f1(median(cold))} ms (target 2000), ` +
            `warm ${f1(median(warm))} ms (target 1000); desktop first frame ${desk.length ? f1(median(desk)) + " ms" : "not measured"}`);

// CPU seconds of a process and its children (Linux /proc).
function treeCpu(rootPid) {
  const tick = 100;
  const all = fs.readdirSync("/proc").filter((d) => /^\d+$/.test(d));
  const parent = new Map(), cpu = new Map();
  for (const pid of all) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
      const f = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      parent.set(Number(pid), Number(f[1]));
      cpu.set(Number(pid), (Number(f[11]) + Number(f[12])) / tick);
    } catch { /* gone */ }
  }
  let sum = 0;
  for (const [pid, c] of cpu) {
    for (let p = pid; p > 1; p = parent.get(p) || 0) if (p === rootPid) { sum += c; break; }
  }
  return sum;
}
async function idleShare(pid, seconds) {
  const a = treeCpu(pid), t = performance.now();
  await sleep(seconds * 1000);
  return 100 * (treeCpu(pid) - a) / ((performance.now() - t) / 1000);
}

// --- the tour: every scene by touch, through the game's own buttons
// Each activity: the point of its next button (dress-up: home), and the scene it leads to.
const activities = [
  ["GamePlaySceneHurtMaking", [883, 60], "GamePlaySceneHorseRoomCleaning"],
  ["GamePlaySceneHorseRoomCleaning", [850, 505], "GamePlaySceneHorseRiding"],
  ["GamePlaySceneHorseRiding", [880, 40], "GamePlaySceneEating"],
  ["GamePlaySceneEating", [220, 507], "GamePlaySceneSpa"],
  ["GamePlaySceneSpa", [850, 525], "GamePlaySceneHorseTreatment"],
  ["GamePlaySceneHorseTreatment", [880, 40], "GamePlaySceneHorseDressUp"],
  ["GamePlaySceneHorseDressUp", [750, 525], "MainMenu"],
];
class Player {
  constructor(page, cdp) { this.page = page; this.cdp = cdp; this.seen = 0; }
  async touch(type, points) {
    await this.cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points.map(([x, y]) => ({ x: x * W / 960, y: (640 - y) * H / 640, id: 1 })) });
  }
  async tap(x, y) { await this.touch("touchStart", [[x, y]]); await sleep(60); await this.touch("touchEnd", []); }
  async drag(from, to, steps, ms) {
    await this.touch("touchStart", [from]);
    for (let i = 1; i <= steps; ++i) {
      await sleep(ms / steps);
      await this.touch("touchMove", [[from[0] + (to[0] - from[0]) * i / steps, from[1] + (to[1] - from[1]) * i / steps]]);
    }
    await this.touch("touchEnd", []);
  }
  // Whether a scene began since the last scene this player waited for.
  async began(scene) {
    return this.page.evaluate(([scene, from]) => {
      for (let i = from; i < horsecare.trace.length; ++i) {
        const l = horsecare.trace[i];
        if (l.includes('"sceneChange"') && l.includes('"phase":"begin"') && l.includes(`"scene":"${scene}"`)) return i + 1;
      }
      return 0;
    }, [scene, this.seen]);
  }
  // Taps until the scene begins (a tap too early, during a fade or before the boards accept
  // one, is ignored by the game).
  async tapUntil(point, scene) {
    for (let i = 0; i < 20; ++i) {
      await this.tap(...point);
      for (let t = 0; t < 15; ++t) {
        await sleep(100);
        const at = await this.began(scene);
        if (at) { this.seen = at; return; }
      }
    }
    throw new Error("the tour did not reach " + scene);
  }
}
// From the main menu through every scene back to it.
async function tour(player) {
  await sleep(2000);
  await player.tapUntil([408, 211], "GamePlaySceneSelection");
  await sleep(4500);  // the boards accept a choice after 4 s
  await player.tapUntil([160, 300], "GamePlaySceneHurtMaking");
  for (const [scene, next, target] of activities) {
    await sleep(1500);
    if (scene === "GamePlaySceneHurtMaking") for (const y of [499, 379, 258, 136]) { await player.tap(60, y); await sleep(600); }
    // A finger across the scene: the sparkle follows it, and what lies under it answers.
    await player.drag([150, 330], [800, 300], 40, 2000);
    await sleep(800);
    await player.tapUntil(next, target);
  }
  await sleep(1500);
}
const mib = (n) => (n / 1048576).toFixed(0) + " MiB";
function frameFigures(frames, afterSleep, from, to) {
  afterSleep = afterSleep || [];  // a page that never sleeps
  const slept = new Set(afterSleep);
  const gaps = [];
  let longest = 0, longestAt = 0;
  for (let i = Math.max(from, 1); i < to; ++i) {
    if (slept.has(i)) continue;
    const gap = frames[i] - frames[i - 1];
    gaps.push(gap);
    if (gap > longest) { longest = gap; longestAt = frames[i]; }
  }
  const span = (frames[to - 1] - frames[from]) / 1000;
  const sleeps = afterSleep.filter((i) => i > from && i < to).length;
  return { count: gaps.length, rate: (to - from - 1) / span, median: median(gaps), p95: pct(gaps, 0.95), longest, longestAt, sleeps };
}
// What happened last before that moment: the scene that began or ended, and how long before.
async function momentOf(page, at) {
  return page.evaluate((at) => {
    let what = "the start";
    for (let i = 0; i < horsecare.trace.length && horsecare.traceAt[i] <= at; ++i) {
      const e = JSON.parse(horsecare.trace[i]);
      if (e.type === "sceneChange") what = `${e.scene} ${e.phase === "begin" ? "asked for" : "faded in"} ${(at - horsecare.traceAt[i]).toFixed(0)} ms before`;
    }
    return what;
  }, at);
}
let idleMenu, idleHut;
{
  const context = await openBrowser();
  const page = context.pages()[0] || await context.newPage();
  const cdp = await context.newCDPSession(page);
  const player = new Player(page, cdp);
  await startToMenu(page, false);
  const chromePid = Number(fs.readdirSync("/proc").filter((d) => /^\d+$/.test(d)).find((pid) => {
    try {
      const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, "utf8");
      return cmd.includes(path.join(work, `profile-${profiles}`)) && !cmd.includes("--type=");
    } catch { return false; }
  }));
  const heaps = [], inUses = [];
  let all = { count: 0 };
  const start = await page.evaluate(() => horsecare.frames.length);
  for (let t = 1; t <= tours; ++t) {
    const from = await page.evaluate(() => horsecare.frames.length);
    const begun = performance.now();
    await tour(player);
    const { frames, afterSleep } = await page.evaluate(() => ({ frames: horsecare.frames, afterSleep: horsecare.afterSleep }));
    const f = frameFigures(frames, afterSleep, from, frames.length);
    const [heap, inUse] = await page.evaluate(() => [Module.HEAP8.buffer.byteLength, Module._horsecareHeapInUse ? Module._horsecareHeapInUse() : NaN]);
    heaps.push(heap);
    inUses.push(inUse);
    console.log(`tour ${t} (${f1((performance.now() - begun) / 1000)} s, ${f.count} frame intervals, ${f1(f.rate)} frames a second, ` +
                `the loop slept ${f.sleeps} times): ` +
                `median ${f1(f.median)} ms, 95th percentile ${f1(f.p95)} ms (target 40), longest ${f1(f.longest)} ms (target 100; ${await momentOf(page, f.longestAt)}); ` +
                `WebAssembly heap ${mib(heap)}, ${f1(inUse / 1048576)} MiB of it in use`);
    if (t === tours) all = frameFigures(frames, afterSleep, start, frames.length);
  }
  console.log(`all ${tours} tours: ${all.count} frame intervals, 95th percentile ${f1(all.p95)} ms, longest ${f1(all.longest)} ms; ` +
              `heap after each tour ${heaps.map(mib).join(", ")} (target 256 MB, flat), in use ${inUses.map((n) => f1(n / 1048576)).join(", ")} MiB`);
  // Idle: the tour ends in the main menu; then into hut making by touch.
  await sleep(3000);
  idleMenu = await idleShare(chromePid, 10);
  await player.tapUntil([408, 211], "GamePlaySceneSelection");
  await sleep(4500);
  await player.tapUntil([160, 300], "GamePlaySceneHurtMaking");
  await sleep(4000);
  idleHut = await idleShare(chromePid, 10);
  await context.close();
}

// The browser's own floor: a page that asks for every animation frame and draws nothing, and one
// whose WebGL canvas (as large as the game's) gets a small change 30 times a second.
async function floorShare(html) {
  const context = await openBrowser();
  const page = context.pages()[0] || await context.newPage();
  await page.goto("data:text/html," + encodeURIComponent(html));
  const pid = Number(fs.readdirSync("/proc").filter((d) => /^\d+$/.test(d)).find((p) => {
    try { const cmd = fs.readFileSync(`/proc/${p}/cmdline`, "utf8"); return cmd.includes(path.join(work, `profile-${profiles}`)) && !cmd.includes("--type="); } catch { return false; }
  }));
  await sleep(2000);
  const share = await idleShare(pid, 8);
  await context.close();
  return share;
}
const floorRaf = await floorShare("<script>function f() { requestAnimationFrame(f); } f();</script>");
const floorCanvas = await floorShare(`<canvas id=c width=${W} height=${H} style="position:fixed;inset:0"></canvas><script>
  const g = c.getContext("webgl2", { preserveDrawingBuffer: true }); g.enable(g.SCISSOR_TEST); let n = 0;
  function f() { if (++n % 2) { g.scissor(n % 900, 100, 60, 60); g.clearColor((n % 255) / 255, 0, 0, 1); g.clear(g.COLOR_BUFFER_BIT); }
                 requestAnimationFrame(f); } f();</script>`);

// The desktop the same way: bench_idle's own measurement of the same two states (where given),
// else the program left in its main menu.
async function desktopShare(state) {
  if (desktopIdle) {
    const r = spawn(desktopIdle, ["--only", state, "--seconds", "10", "--no-peers", "--scripts", path.join(here, "../tests/scripts/game")], { stdio: ["ignore", "pipe", "ignore"], env: { ...process.env, SDL_AUDIODRIVER: "dummy" } });
    let out = "";
    r.stdout.on("data", (d) => { out += d; });
    await new Promise((res) => r.once("exit", res));
    const row = out.split("\n").find((l) => l.startsWith(`| ${state} |`));
    return row ? row.split("|")[2].trim() + " (bench_idle: as the game draws, and the X server's)" : "not measured";
  }
  if (!desktop || state !== "main menu") return "not measured";
  const child = spawn(desktop, ["--mute", "--size", `${W}x${H}`, "--data-dir", path.join(work, "desktop-data")],
                      { stdio: "ignore", env: { ...process.env, SDL_AUDIODRIVER: "dummy" } });
  await sleep(5000);
  const share = f1(await idleShare(child.pid, 10)) + " %";
  child.kill("SIGTERM");
  await new Promise((r) => child.once("exit", r));
  return share;
}
const deskMenu = await desktopShare("main menu");
const deskHut = await desktopShare("hut making, start");
console.log(`idle CPU (share of one core; the browser: all its processes): main menu ${f1(idleMenu)} %, hut making ${f1(idleHut)} %; ` +
            `desktop main menu ${deskMenu}, hut making ${deskHut}; the browser's floor: animation frames alone ${f1(floorRaf)} %, ` +
            `a canvas changed 30 times a second ${f1(floorCanvas)} %`);
await server.close();
fs.rmSync(work, { recursive: true, force: true });
