// A small static web server for the web build's site: the right types for .wasm and the
// manifest, no listing, nothing outside its folders. Used by the browser test (in-process)
// and by tools/play-web.sh:  node serve.mjs SITE [--host H] [--port P] [--scripts DIR]
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm", ".webmanifest": "application/manifest+json", ".json": "application/json",
  ".png": "image/png", ".svg": "image/svg+xml", ".bin": "application/octet-stream", ".txt": "text/plain; charset=utf-8",
  ".script": "text/plain; charset=utf-8",
};

// Folders by URL prefix: "/" is the site; "/scripts/" may be another folder.
export function startServer(root, { host = "127.0.0.1", port = 0, scripts = null } = {}) {
  const mounts = [["/", path.resolve(root)]];
  if (scripts) mounts.unshift(["/scripts/", path.resolve(scripts)]);
  const server = http.createServer((req, res) => {
    let pathname;
    try { pathname = decodeURIComponent(new URL(req.url, "http://x").pathname); } catch { pathname = null; }
    if (!pathname || (req.method !== "GET" && req.method !== "HEAD")) { res.writeHead(400).end(); return; }
    const [prefix, dir] = mounts.find(([p]) => pathname.startsWith(p));
    let file = path.join(dir, pathname.slice(prefix.length));
    if (file !== dir && !file.startsWith(dir + path.sep)) { res.writeHead(403).end(); return; }
    if (pathname.endsWith("/")) file = path.join(file, "index.html");
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) { res.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n"); return; }
      res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream",
                           "Content-Length": st.size, "Cache-Control": "no-cache" });
      if (req.method === "HEAD") { res.end(); return; }
      fs.createReadStream(file).pipe(res);
    });
  });
  const sockets = new Set();
  server.on("connection", (s) => { sockets.add(s); s.on("close", () => sockets.delete(s)); });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => resolve({
      port: server.address().port,
      close: () => new Promise((r) => { for (const s of sockets) s.destroy(); server.close(() => r()); }),
    }));
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const args = process.argv.slice(2);
  const opt = (name, dflt) => { const i = args.indexOf(name); return i >= 0 ? args[i + 1] : dflt; };
  const root = args[0];
  if (!root || !fs.existsSync(path.join(root, "index.html"))) {
    console.error("usage: node serve.mjs SITE [--host H] [--port P] [--scripts DIR]  (SITE holds index.html)");
    process.exit(2);
  }
  const s = await startServer(root, { host: opt("--host", "127.0.0.1"), port: Number(opt("--port", "0")), scripts: opt("--scripts", null) });
  console.log(`serving ${root} on port ${s.port}`);
}
