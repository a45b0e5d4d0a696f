// The web build measured in headless Chromium on loopback, as a phone player meets it (a
// benchmark, not a test: it reports and compares with the goals, it does not fail):
//
//   node web/bench/web_bench.mjs [--site DIR] [--seconds S] [--desktop]
//
// - bytes transferred: what the page loads until the menu, compressed as the server sent it;
// - first frame: from navigation to the game's first frame on its canvas (as the game tells the
//   page, else the first draw call on a canvas);
// - menu: from navigation to the character menu's controls on screen;
// - the salon while the hair drier is dragged over the hair by one finger for S seconds
//   (default 10): frames a second and the 95th-percentile frame time, from the browser's own
//   animation-frame times;
// - memory: the wasm heap (the module's memory) and the JS heap, at the end.
// --desktop also runs bench/desktop/desktop_bench.sh (Xvfb, the same drag) and prints its
// figures beside. Chromium is Debian's (PATH or TRE_CHROMIUM).
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { options, repoRoot as repo } from '../tests/lib/args.mjs';
import { launch, DEVICES, removeProfile } from '../tests/lib/browser.mjs';
import { startServer } from '../tests/lib/server.mjs';
import { sleep, tap, waitForControl, hasControl } from '../tests/lib/game.mjs';
import { A, toMenu, toSalon, referencePoint } from '../tests/lib/journey.mjs';

const { get: option, has } = options();
const site = path.resolve(option('--site', path.join(repo, 'build/web/site')));
const seconds = Number(option('--seconds', 10));

// Before the page's own scripts: the time of the first draw call on any canvas, and the
// animation-frame times once asked for.
function instrument() {
  window.__bench = { firstDraw: null, firstFrame: null, frames: null };
  // The game says when its first frame is on the canvas (Module.tresselleFirstFrame, which the
  // page sets): that moment is taken when the page defines Module.
  let module;
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get() { return module; },
    set(value) {
      module = value;
      if (value && typeof value.tresselleFirstFrame === 'function') {
        const told = value.tresselleFirstFrame;
        value.tresselleFirstFrame = function (...a) {
          if (window.__bench.firstFrame === null) window.__bench.firstFrame = performance.now();
          return told.apply(this, a);
        };
      }
    },
  });
  const mark = () => { if (window.__bench.firstDraw === null) window.__bench.firstDraw = performance.now(); };
  for (const proto of [window.WebGLRenderingContext && WebGLRenderingContext.prototype,
    window.WebGL2RenderingContext && WebGL2RenderingContext.prototype]) {
    if (!proto) continue;
    for (const name of ['drawArrays', 'drawElements']) {
      const original = proto[name];
      proto[name] = function (...a) { mark(); return original.apply(this, a); };
    }
  }
  const c2d = window.CanvasRenderingContext2D && CanvasRenderingContext2D.prototype;
  if (c2d) {
    for (const name of ['putImageData', 'drawImage', 'fillRect']) {
      const original = c2d[name];
      c2d[name] = function (...a) { mark(); return original.apply(this, a); };
    }
  }
  window.__benchFrames = (on) => {
    if (!on) { const f = window.__bench.frames; window.__bench.frames = null; return f; }
    window.__bench.frames = [];
    const step = (t) => {
      if (!window.__bench.frames) return;
      window.__bench.frames.push(t);
      requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
    return null;
  };
}

const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
};
const mb = (bytes) => (bytes / (1024 * 1024)).toFixed(1);

const server = await startServer(site);
const { browser, userDataDir } = await launch();
const report = {};
try {
  const page = await browser.newPage();
  await page.emulate({ viewport: DEVICES.phone, userAgent: await browser.userAgent() });
  const cdp = await page.target().createCDPSession();
  await cdp.send('Network.enable');
  let transferred = 0;
  cdp.on('Network.loadingFinished', (e) => { transferred += e.encodedDataLength; });
  await page.evaluateOnNewDocument(instrument);
  await page.goto(server.url, { waitUntil: 'load' });
  // The menu: the welcome pop-up of a first start sits on it, so its age question counts.
  const menuStart = Date.now();
  let menuMs = null;
  while (Date.now() - menuStart < 60000) {
    if (await hasControl(page, A.age) || await hasControl(page, A.play(0))) {
      menuMs = await page.evaluate(() => performance.now());
      break;
    }
    await sleep(25);
  }
  // The game's own word when it gives it, else the first draw call on a canvas.
  report.firstFrameMs = await page.evaluate(() => window.__bench.firstFrame ?? window.__bench.firstDraw);
  report.menuMs = menuMs;
  report.transferredBytes = transferred;
  await toMenu(page);
  await toSalon(page, 0);
  await sleep(3000);
  await tap(page, A.drier);
  await sleep(500);
  // The desktop benchmark's sweep, in the reference screen: to and fro over her hair.
  const xs = [150, 190, 230, 270, 310, 350, 390, 350, 310, 270, 230, 190];
  const points = [];
  for (const x of xs) points.push(await referencePoint(page, x * 2, (220 + x / 4) * 2));
  await page.touchscreen.touchStart(points[0][0], points[0][1]);
  await sleep(500);
  await page.evaluate(() => window.__benchFrames(true));
  const until = Date.now() + seconds * 1000;
  for (let i = 0; Date.now() < until; i++) {
    const p = points[i % points.length];
    await page.touchscreen.touchMove(p[0], p[1]);
    await sleep(16);
  }
  const frames = await page.evaluate(() => window.__benchFrames(false));
  await page.touchscreen.touchEnd();
  const deltas = frames.slice(1).map((t, i) => t - frames[i]);
  report.dragFps = deltas.length / ((frames[frames.length - 1] - frames[0]) / 1000);
  report.dragP95Ms = percentile(deltas, 95);
  const heaps = await page.evaluate(() => ({
    wasm: window.Module.HEAPU8 ? window.Module.HEAPU8.buffer.byteLength : null,
  }));
  const usage = await cdp.send('Runtime.getHeapUsage');
  report.wasmHeapBytes = heaps.wasm;
  report.jsHeapBytes = usage.usedSize;
} finally {
  await browser.close();
  await server.close();
  removeProfile(userDataDir);
}

const goal = (ok) => (ok ? 'meets the goal' : 'MISSES the goal');
console.log(`Web build, headless Chromium (${DEVICES.phone.width}x${DEVICES.phone.height} at ${DEVICES.phone.deviceScaleFactor}x, touch), loopback, site ${site}`);
console.log(`  transferred (compressed) ${mb(report.transferredBytes).padStart(7)} MB   goal <= 8 MB     ${goal(report.transferredBytes <= 8 * 1024 * 1024)}`);
console.log(`  first frame              ${(report.firstFrameMs / 1000).toFixed(2).padStart(7)} s    goal <= 1 s      ${goal(report.firstFrameMs <= 1000)}`);
console.log(`  menu                     ${(report.menuMs / 1000).toFixed(2).padStart(7)} s    goal <= 3 s      ${goal(report.menuMs <= 3000)}`);
console.log(`  salon, drier dragged     ${report.dragFps.toFixed(1).padStart(7)} fps  goal 60 fps      ${goal(report.dragFps >= 59)}`);
console.log(`    95th-percentile frame  ${report.dragP95Ms.toFixed(1).padStart(7)} ms   goal <= 16.7 ms  ${goal(report.dragP95Ms <= 16.7)}`);
console.log(`  wasm heap                ${mb(report.wasmHeapBytes).padStart(7)} MB   goal <= 128 MB   ${goal(report.wasmHeapBytes <= 128 * 1024 * 1024)}`);
console.log(`  JS heap                  ${mb(report.jsHeapBytes).padStart(7)} MB`);

if (has('--desktop')) {
  console.log('\nDesktop build, the same drag (bench/desktop/desktop_bench.sh):');
  const out = execFileSync('bash', [path.join(repo, 'bench/desktop/desktop_bench.sh'), path.join(repo, 'build/ci/tresselle'), String(seconds)],
    { encoding: 'utf8', env: { ...process.env, OPENGL_CASES: '0' } });
  for (const line of out.split('\n')) if (line.trim()) console.log(`  ${line}`);
}
