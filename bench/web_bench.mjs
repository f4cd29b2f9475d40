// The web version in headless chromium, next to the desktop build in the same run:
//   node bench/web_bench.mjs --site build/web/site --desktop build/release/horsecare [--runs N]
// Transfer sizes (gzip -9), start to the main menu's first frame (cold: a new profile; warm: a
// reload served by the service worker) next to the desktop's first frame, frame intervals and the
// WebAssembly heap while playing from the menu through the selection into hut making by touch,
// and the CPU the browser uses idle in the menu and in hut making next to the desktop's.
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

// --- playing: menu → selection → hut making by touch, frame intervals, heap, idle CPU
{
  const context = await openBrowser();
  const page = context.pages()[0] || await context.newPage();
  const cdp = await context.newCDPSession(page);
  await startToMenu(page, false);
  const browserPid = context.browser() ? null : null;
  const chromePid = Number(fs.readdirSync("/proc").filter((d) => /^\d+$/.test(d)).find((pid) => {
    try { return fs.readFileSync(`/proc/${pid}/cmdline`, "utf8").includes(path.join(work, `profile-${profiles}`)) &&
                 !fs.readFileSync(`/proc/${pid}/cmdline`, "utf8").includes("--type="); } catch { return false; }
  }));
  void browserPid;
  await sleep(3000);
  const idleMenu = await idleShare(chromePid, 10);
  const tap = async (x, y) => {
    const p = { x: x * W / 960, y: (640 - y) * H / 640, id: 1 };
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [p] });
    await sleep(60);
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  };
  const has = (text) => page.evaluate((t) => horsecare.trace.some((l) => l.includes(t)), text);
  const framesFrom = await page.evaluate(() => horsecare.frames.length);
  for (let i = 0; i < 20 && !(await has('"scene":"GamePlaySceneSelection"')); ++i) { await tap(408, 211); await sleep(1500); }
  for (let i = 0; i < 20 && !(await has('"scene":"GamePlaySceneHurtMaking"')); ++i) { await tap(160, 300); await sleep(1500); }
  for (const y of [499, 379, 258, 136]) { await sleep(1500); await tap(60, y); }
  await sleep(6000);
  const frames = await page.evaluate((from) => horsecare.frames.slice(from), framesFrom);
  const gaps = frames.slice(1).map((t, i) => t - frames[i]);
  const heap = await page.evaluate(() => Module.HEAP8.buffer.byteLength);
  console.log(`playing menu → selection → hut making (${gaps.length} frames, ${f1(frames.length / ((frames.at(-1) - frames[0]) / 1000))} a second): ` +
              `frame interval median ${f1(median(gaps))} ms, 95th percentile ${f1(pct(gaps, 0.95))} ms (target 40), ` +
              `longest ${f1(Math.max(...gaps))} ms (target 100); WebAssembly heap ${(heap / 1048576).toFixed(0)} MiB (target 256)`);
  const idleHut = await idleShare(chromePid, 10);
  await context.close();

  let deskMenu = "not measured";
  if (desktop) {
    const child = spawn(desktop, ["--mute", "--size", `${W}x${H}`, "--data-dir", path.join(work, "desktop-data")],
                        { stdio: "ignore", env: { ...process.env, SDL_AUDIODRIVER: "dummy" } });
    await sleep(5000);
    deskMenu = f1(await idleShare(child.pid, 10)) + " %";
    child.kill("SIGTERM");
    await new Promise((r) => child.once("exit", r));
  }
  console.log(`idle CPU (share of one core, the browser's processes): menu ${f1(idleMenu)} %, hut making ${f1(idleHut)} %; desktop menu ${deskMenu}`);
}
await server.close();
fs.rmSync(work, { recursive: true, force: true });
