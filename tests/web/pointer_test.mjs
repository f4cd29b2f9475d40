// The hand pointer in the browser: after the page's play button is touched no hand hangs on the
// screen; the mouse brings it back where it moves, and a touch on the game hides it again (as on
// the desktop's touch screen).
//   node pointer_test.mjs --site SITE --work DIR
// Prints one line and exits 1 when it failed.
import { chromium } from "playwright-core";
import fs from "node:fs";
import path from "node:path";
import { startServer } from "./serve.mjs";

const arg = (name) => { const i = process.argv.indexOf(name); return i > 0 ? process.argv[i + 1] : undefined; };
const site = path.resolve(arg("--site") || "build/web/site");
const work = path.resolve(arg("--work") || fs.mkdtempSync("/tmp/horsecare-web-"));
const executablePath = (process.env.PATH || "").split(":").flatMap((d) => ["chromium", "chromium-browser"].map((n) => path.join(d, n)))
  .find((p) => fs.existsSync(p));
if (!executablePath) throw new Error("no chromium on PATH (apt-get install chromium)");
const flags = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
               "--disable-component-update", "--disable-sync", "--no-first-run", "--disable-quic",
               "--autoplay-policy=no-user-gesture-required"];

const server = await startServer(site);
const context = await chromium.launchPersistentContext(fs.mkdtempSync(path.join(work, "profile-")), {
  executablePath, headless: true, args: flags, chromiumSandbox: process.getuid() !== 0,
  hasTouch: true, viewport: { width: 960, height: 640 }, deviceScaleFactor: 1,
});
let failure = null;
try {
  const page = context.pages()[0] || await context.newPage();
  await page.goto(`http://127.0.0.1:${server.port}/?trace=1&nosw`);
  await page.waitForFunction(() => !document.getElementById("play").disabled, null, { timeout: 60000 });
  // Off the button's centre, which is also the game's centre (where the hand starts on a desktop).
  const box = await page.locator("#play").boundingBox();
  await page.touchscreen.tap(box.x + box.width * 0.2, box.y + box.height * 0.7);
  await page.waitForFunction(() => horsecare.trace.some((l) => l.includes('"scene":"MainMenu"') && l.includes('"phase":"end"')), null, { timeout: 60000 });
  await page.waitForTimeout(1000);
  const shownAfter = async (what) => {
    await page.waitForTimeout(300);
    const p = await page.evaluate(() => horsecare.pointer);
    if (p.length === 0) throw new Error(`${what}: the page heard nothing of the hand`);
    return p.at(-1);
  };
  if (await shownAfter("after play was touched")) throw new Error("after play was touched the hand is drawn");
  await page.mouse.move(700, 500);
  await page.mouse.move(710, 505);
  if (!(await shownAfter("the mouse moved"))) throw new Error("the mouse moved, but no hand is drawn");
  const cdp = await context.newCDPSession(page);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: 300, y: 200, id: 1 }] });
  await page.waitForTimeout(60);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  if (await shownAfter("a touch on the game")) throw new Error("after a touch on the game the hand is still drawn");
} catch (e) {
  failure = e;
} finally {
  await context.close();
  await server.close();
}
console.log(failure ? `FAILED pointer_after_touch: ${failure.stack || failure}` : "ok pointer_after_touch");
process.exit(failure ? 1 : 0);
