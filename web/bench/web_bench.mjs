// The web build measured in headless Chromium on loopback, as a phone player meets it (a
// benchmark, not a test: it reports and compares with the goals, it does not fail):
//
//   node web/bench/web_bench.mjs [--site DIR] [--seconds S] [--device phone|tablet|tablet-landscape]
//                                [--scale K] [--runs N] [--profile DIR] [--shot DIR] [--json FILE]
//                                [--browser-args "..."] [--desktop]
//
// Served by the game's own static server (web/server.mjs: precompressed files, validators), from
// a fresh browser profile, so the first visit downloads everything. Per run:
// - bytes: what the page itself transferred until the menu (compressed, headers included, as
//   Chromium's network log counts them), file by file; then, apart, what the service worker's
//   offline copy cost once the page asked for it (the server's own count of bytes it sent), and
//   the same for a reload;
// - first frame: from navigation to the game's first frame on its canvas (the game tells the page
//   through Module.tresselleFirstFrame), with the page's timeline before it (script, wasm, data
//   file, main started);
// - menu: from navigation to the menu scene drawn, and to its first controls shown (on a first
//   visit the welcome question);
// - the salon while the hair drier is dragged over her hair by one finger for S seconds (default
//   10): frames a second and the 95th-percentile frame time from the browser's animation frames,
//   the game's own figures (its frame intervals and the time its frame work took), and what each
//   drawn frame asked of WebGL (draw calls, vertices, bytes sent);
// - memory at the end: the wasm heap (the module's memory, which only grows, so also its peak),
//   when it grew, and the JS heap;
// - a reload with the offline copy in place (first frame, menu, bytes).
// The conditions are printed beside: Chromium's version, its GL renderer and GPU features, the
// machine's load. --scale K draws at K device pixels per CSS pixel instead of the device's own
// (at the same draw calls, how much of the frame time is filling pixels). --profile DIR adds a
// further run, not among the figures, with the page's CPU profile of the load and, during a
// second drag, a Chromium trace of every process's threads; both go to DIR with a summary of
// where the time went. --shot DIR keeps a screenshot of what the drag measured. --desktop runs
// bench/desktop/desktop_bench.sh's drag case (Xvfb, the same sweep) and prints its figures beside.
// Chromium is Debian's (PATH or TRE_CHROMIUM).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { options, repoRoot as repo } from '../tests/lib/args.mjs';
import { launch, DEVICES, removeProfile } from '../tests/lib/browser.mjs';
import { sleep, tap, waitForControl } from '../tests/lib/game.mjs';
import { A, referencePoint } from '../tests/lib/journey.mjs';
import { makeServer } from '../server.mjs';
import { summariseTrace, summariseProfile } from './profile_summary.mjs';

const { get: option, has } = options();
const site = path.resolve(option('--site', path.join(repo, 'build/web/site')));
const seconds = Number(option('--seconds', 10));
const deviceName = option('--device', 'phone');
const runs = Math.max(1, Number(option('--runs', 1)));
const profileDir = option('--profile', null);
const jsonOut = option('--json', null);
// A screenshot of the salon at the end of the measured drag, to see what was measured.
const shotDir = option('--shot', null);
// More Chromium switches, space-separated (to try, say, another GL backend or compositing).
const browserArgs = (option('--browser-args', '') || '').split(/\s+/).filter(Boolean);
if (!DEVICES[deviceName]) throw new Error(`--device must be one of ${Object.keys(DEVICES).join(', ')}`);
const device = { ...DEVICES[deviceName] };
if (option('--scale', null) !== null) device.deviceScaleFactor = Number(option('--scale'));
if (!fs.existsSync(path.join(site, 'tresselle.wasm'))) {
  throw new Error(`${site} holds no tresselle.wasm: build it first (bash scripts/web.sh --build-only)`);
}

// Before the page's own scripts: when the game's first frame is on the canvas (the page's
// Module.tresselleFirstFrame, wrapped as the page defines Module), when the service worker was
// asked for, and, once the bridge is there, when the menu is drawn and when its controls first
// show (polled in the page, so the benchmark's own round trips do not delay the moment).
function instrument(menuActions) {
  const bench = { firstFrame: null, workerAsked: null, menu: null, menuControls: null, menuAction: null, frames: null, growth: [] };
  window.__bench = bench;
  // Each growth of the wasm memory and when: where the peak comes from. (Nothing may call into
  // the module from here: it grows from inside its allocator.)
  const grow = WebAssembly.Memory.prototype.grow;
  WebAssembly.Memory.prototype.grow = function (pages) {
    if (bench.initialBytes === undefined) bench.initialBytes = this.buffer.byteLength;
    const result = grow.call(this, pages);
    bench.growth.push({ at: performance.now(), bytes: this.buffer.byteLength });
    return result;
  };
  let module;
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get() { return module; },
    set(value) {
      module = value;
      if (value && typeof value.tresselleFirstFrame === 'function') {
        const told = value.tresselleFirstFrame;
        value.tresselleFirstFrame = function (...a) {
          if (bench.firstFrame === null) bench.firstFrame = performance.now();
          return told.apply(this, a);
        };
      }
    },
  });
  if (navigator.serviceWorker) {
    const register = navigator.serviceWorker.register.bind(navigator.serviceWorker);
    navigator.serviceWorker.register = (...a) => {
      if (bench.workerAsked === null) bench.workerAsked = performance.now();
      return register(...a);
    };
  }
  // The menu: its scene built and drawn (the bridge's scene, cheap to ask every few
  // milliseconds); then its controls, the first one of `menuActions` shown (on a first visit the
  // welcome question, which opens over the menu).
  const poll = setInterval(() => {
    const bridge = module && module.tresselle;
    if (!bridge || !module.calledRun) return;
    try {
      if (bench.menu === null) {
        const scene = JSON.parse(bridge.scene());
        if (scene.name === 'MainMenu' && !scene.loading) bench.menu = performance.now();
      }
      if (bench.menu !== null) {
        const shown = JSON.parse(bridge.controls()).find((c) => menuActions.includes(c.action) && c.visible);
        if (shown) {
          bench.menuControls = performance.now();
          bench.menuAction = shown.action;
          clearInterval(poll);
        }
      }
    } catch { /* not yet */ }
  }, 10);
  // What each frame asks of WebGL (the GPU process, SwiftShader here, does the drawing): draw
  // calls, vertices drawn, bytes of vertex and index data and of texture pixels sent, counted
  // while measuring.
  const gl = { calls: 0, vertices: 0, uploaded: 0, texels: 0 };
  bench.gl = gl;
  const count = (proto) => {
    if (!proto) return;
    const drawElements = proto.drawElements;
    proto.drawElements = function (mode, n, ...a) { gl.calls++; gl.vertices += n; return drawElements.call(this, mode, n, ...a); };
    const drawArrays = proto.drawArrays;
    proto.drawArrays = function (mode, first, n) { gl.calls++; gl.vertices += n; return drawArrays.call(this, mode, first, n); };
    const sent = (key, names) => {
      for (const name of names) {
        const original = proto[name];
        proto[name] = function (...a) {
          for (const x of a) if (x && typeof x === 'object' && ArrayBuffer.isView(x)) gl[key] += x.byteLength;
          return original.apply(this, a);
        };
      }
    };
    sent('uploaded', ['bufferData', 'bufferSubData']);
    sent('texels', ['texImage2D', 'texSubImage2D']);
  };
  count(window.WebGLRenderingContext && WebGLRenderingContext.prototype);
  count(window.WebGL2RenderingContext && WebGL2RenderingContext.prototype);
  window.__benchFrames = (on) => {
    if (!on) { const f = bench.frames; bench.frames = null; return { times: f, gl: { ...gl } }; }
    gl.calls = gl.vertices = gl.uploaded = gl.texels = 0;
    bench.frames = [];
    const step = (t) => {
      if (!bench.frames) return;
      bench.frames.push(t);
      requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
    return null;
  };
}

const percentile = (values, p) => {
  if (!values.length) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
};
const median = (values) => percentile(values, 50);
const mb = (bytes) => (bytes / (1024 * 1024)).toFixed(2);
const secs = (ms) => (ms === null || ms === undefined ? '   -  ' : (ms / 1000).toFixed(2));

// The machine's busy share over a span (all cores), from /proc/stat, to state beside the figures.
function cpuTimes() {
  const f = fs.readFileSync('/proc/stat', 'utf8').split('\n')[0].trim().split(/\s+/).slice(1).map(Number);
  const idle = f[3] + (f[4] || 0);
  return { idle, total: f.reduce((a, b) => a + b, 0) };
}
const busyShare = (a, b) => 1 - (b.idle - a.idle) / Math.max(1, b.total - a.total);

// The game's static server with a tally of the bytes it wrote (headers and bodies), so the
// service worker's downloads, which the page's network log does not see, are counted too.
async function serve(root) {
  const server = makeServer(root);
  const sockets = new Set();
  let closedBytes = 0;
  server.on('connection', (s) => {
    sockets.add(s);
    s.on('close', () => { closedBytes += s.bytesWritten; sockets.delete(s); });
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    sent: () => closedBytes + [...sockets].reduce((n, s) => n + s.bytesWritten, 0),
    close: () => new Promise((resolve) => { server.closeAllConnections?.(); server.close(resolve); }),
  };
}

// The page's own transfers from Chromium's network log: per URL, bytes on the wire and whether
// the answer came from the service worker or the HTTP cache.
function watchNetwork(cdp) {
  const byId = new Map();
  const files = [];
  cdp.on('Network.responseReceived', (e) => {
    byId.set(e.requestId, { url: e.response.url, status: e.response.status,
      fromWorker: !!e.response.fromServiceWorker, fromCache: !!e.response.fromDiskCache });
  });
  cdp.on('Network.loadingFinished', (e) => {
    const r = byId.get(e.requestId) || { url: '?' };
    files.push({ ...r, bytes: e.encodedDataLength, at: e.timestamp });
  });
  return {
    files,
    total: () => files.reduce((n, f) => n + f.bytes, 0),
    reset: () => { files.length = 0; },
  };
}

async function gameFigures(page) {
  return page.evaluate(() => {
    const M = window.Module;
    const memory = M.HEAPU8 ? M.HEAPU8.buffer : (M.wasmMemory ? M.wasmMemory.buffer : null);
    const t = M.tresselle;
    const entries = {};
    for (const e of performance.getEntriesByType('resource')) {
      const name = e.name.split('/').pop();
      if (/^tresselle\.|^page\.js$/.test(name)) entries[name] = { start: e.startTime, end: e.responseEnd };
    }
    return {
      wasmBytes: memory ? memory.byteLength : null,
      firstFrame: t ? JSON.parse(t.firstFrame()) : null,
      frameStats: t ? JSON.parse(t.frameStats()) : null,
      entries,
      renderer: (() => {
        const gl = M.canvas && (M.canvas.getContext('webgl2') || M.canvas.getContext('webgl'));
        if (!gl) return 'no WebGL context';
        const info = gl.getExtension('WEBGL_debug_renderer_info');
        return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER);
      })(),
      canvas: M.canvas ? [M.canvas.width, M.canvas.height] : null,
    };
  });
}

async function waitFor(page, fn, timeout, what) {
  const until = Date.now() + timeout;
  while (Date.now() < until) {
    const v = await page.evaluate(fn);
    if (v) return v;
    await sleep(50);
  }
  throw new Error(`${what} did not happen within ${timeout} ms`);
}

// Menu → the salon with the first character; the drier from the tool bar.
async function toSalonWithDrier(page) {
  await tap(page, A.age);
  await tap(page, A.ageSubmit);
  await tap(page, A.play(0), { timeout: 20000 });
  await waitForControl(page, A.home, { timeout: 30000 });
  await sleep(3000);  // her walk in and the tool bar's arrival
  await tap(page, A.drier);
  await sleep(500);
}

// The drier swept to and fro over her hair (the desktop benchmark's sweep, in the reference
// screen) for `ms`; returns the animation frames' times and the game's own figures over it.
async function dragDrier(page, ms, during = Object.assign(async () => {}, { profiling: false })) {
  const xs = [150, 190, 230, 270, 310, 350, 390, 350, 310, 270, 230, 190];
  const points = [];
  for (const x of xs) points.push(await referencePoint(page, x * 2, (220 + x / 4) * 2));
  await page.touchscreen.touchStart(points[0][0], points[0][1]);
  await sleep(500);
  await page.evaluate(() => { window.Module.tresselle.resetFrameStats(); window.__benchFrames(true); });
  const cpu0 = cpuTimes();
  await during('start');
  const until = Date.now() + ms;
  for (let i = 1; Date.now() < until; i++) {
    const p = points[i % points.length];
    await page.touchscreen.touchMove(p[0], p[1]);
    await sleep(16);
  }
  const { times: frames, gl } = await page.evaluate(() => window.__benchFrames(false));
  const game = await page.evaluate(() => JSON.parse(window.Module.tresselle.frameStats()));
  const drawn = Math.max(1, game.drawn);
  const cpu1 = cpuTimes();
  if (shotDir && !during.profiling) {
    fs.mkdirSync(shotDir, { recursive: true });
    await page.screenshot({ path: path.join(shotDir, `drag-${deviceName}-${device.deviceScaleFactor}x.png`) });
  }
  await during('stop');
  await page.touchscreen.touchEnd();
  const deltas = frames.slice(1).map((t, i) => t - frames[i]);
  return {
    fps: deltas.length / ((frames[frames.length - 1] - frames[0]) / 1000),
    p95: percentile(deltas, 95),
    p50: median(deltas),
    game,
    perDrawnFrame: { calls: gl.calls / drawn, vertices: gl.vertices / drawn, uploadedKB: gl.uploaded / drawn / 1024,
      texelsKB: gl.texels / drawn / 1024 },
    machineBusy: busyShare(cpu0, cpu1),
  };
}

async function oneRun(server, index, profiling = false) {
  const { browser, userDataDir } = await launch({ extraArgs: browserArgs });
  const run = { index };
  try {
    run.chromium = await browser.version();
    const system = await browser.target().createCDPSession();
    const { gpu } = await system.send('SystemInfo.getInfo');
    run.gpuFeatures = gpu.featureStatus;
    await system.detach();
    const page = await browser.newPage();
    await page.emulate({ viewport: device, userAgent: await browser.userAgent() });
    const cdp = await page.target().createCDPSession();
    // The network log without keeping bodies, which would copy every download once more.
    await cdp.send('Network.enable', { maxTotalBufferSize: 0, maxResourceBufferSize: 0 });
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: false });
    const net = watchNetwork(cdp);
    await page.evaluateOnNewDocument(instrument, [A.age, A.play(0)]);

    // First visit.
    if (profiling) {
      await cdp.send('Profiler.enable');
      await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
      await cdp.send('Profiler.start');
    }
    const cpu0 = cpuTimes();
    const sent0 = server.sent();
    await page.goto(server.url, { waitUntil: 'load' });
    await waitFor(page, () => window.__bench.menuControls, 60000, 'the menu');
    const load = await page.evaluate(() => ({ ...window.__bench, frames: undefined }));
    run.loadMachineBusy = busyShare(cpu0, cpuTimes());
    if (profiling) {
      const { profile } = await cdp.send('Profiler.stop');
      fs.mkdirSync(profileDir, { recursive: true });
      fs.writeFileSync(path.join(profileDir, 'load.cpuprofile'), JSON.stringify(profile));
      run.loadProfile = summariseProfile(profile, { top: 25 });
    }
    run.firstFrameMs = load.firstFrame;
    run.menuMs = load.menu;
    run.menuControlsMs = load.menuControls;
    run.pageBytesToMenu = net.total();
    run.files = net.files.map((f) => ({ file: f.url.split('/').pop() || '/', bytes: f.bytes, status: f.status }));
    run.serverBytesToMenu = server.sent() - sent0;
    const figures = await gameFigures(page);
    run.timeline = figures.entries;
    run.gameFirstFrameSeconds = figures.firstFrame && figures.firstFrame.seconds;
    run.renderer = figures.renderer;
    run.canvas = figures.canvas;
    // The offline copy: asked for a few seconds after the game runs; counted until the worker
    // is active and controls the page's scope.
    // A site whose files differ from what its worker expects (a build relinked for profiling)
    // never gets one: then it is reported missing and the run goes on.
    run.offlineCopyBytes = null;
    try {
      await waitFor(page, () => navigator.serviceWorker && navigator.serviceWorker.getRegistration()
        .then((r) => !!(r && r.active && r.active.state === 'activated')), 30000, 'the offline copy');
      run.offlineCopyBytes = server.sent() - sent0 - run.serverBytesToMenu;
    } catch (e) {
      console.warn(`web_bench: ${e.message}`);
    }
    run.workerAskedMs = await page.evaluate(() => window.__bench.workerAsked);

    await toSalonWithDrier(page);
    const drag = await dragDrier(page, seconds * 1000);
    Object.assign(run, { drag });
    const heap = await cdp.send('Runtime.getHeapUsage');
    const after = await gameFigures(page);
    run.wasmHeapBytes = after.wasmBytes;
    run.heapGrowth = await page.evaluate(() => window.__bench.growth);
    run.heapInitialBytes = await page.evaluate(() => window.__bench.initialBytes ?? null);
    run.jsHeapBytes = heap.usedSize;

    if (profiling) {
      const traceFile = path.join(profileDir, 'drag-trace.json');
      let profile = null;
      await dragDrier(page, Math.min(seconds, 6) * 1000, Object.assign(async (when) => {
        if (when === 'start') {
          await page.tracing.start({ path: traceFile, categories: ['toplevel', 'gpu', 'viz', 'cc', 'blink',
            'disabled-by-default-devtools.timeline', 'v8.execute'] });
          await cdp.send('Profiler.enable');
          await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
          await cdp.send('Profiler.start');
        } else {
          profile = (await cdp.send('Profiler.stop')).profile;
          await page.tracing.stop();
        }
      }, { profiling: true }));
      fs.writeFileSync(path.join(profileDir, 'drag.cpuprofile'), JSON.stringify(profile));
      run.profile = { trace: summariseTrace(JSON.parse(fs.readFileSync(traceFile, 'utf8'))), cpu: summariseProfile(profile) };
    }

    // A reload: the offline copy now answers.
    await page.goto('about:blank');
    net.reset();
    const sent1 = server.sent();
    await page.goto(server.url, { waitUntil: 'load' });
    await waitFor(page, () => window.__bench.menuControls, 60000, 'the menu after a reload');
    const again = await page.evaluate(() => ({ ...window.__bench, frames: undefined }));
    run.reload = { firstFrameMs: again.firstFrame, menuMs: again.menu, pageBytes: net.total(), serverBytes: server.sent() - sent1 };
  } finally {
    await browser.close();
    removeProfile(userDataDir);
  }
  return run;
}

const server = await serve(site);
const results = [];
let profiled = null;
try {
  for (let i = 0; i < runs; i++) results.push(await oneRun(server, i));
  // Profiling slows what it watches: its run is reported apart, not among the figures.
  if (profileDir) profiled = await oneRun(server, runs, true);
} finally {
  await server.close();
}

// --- Report -----------------------------------------------------------------------------------
const pick = (f) => results.map(f).filter((v) => v !== null && v !== undefined && !Number.isNaN(v));
const mid = (f) => median(pick(f));
const goal = (ok) => (ok ? 'meets the goal' : 'MISSES the goal');
const r0 = results[0];
const load = os.loadavg();
console.log(`Web build in headless ${r0.chromium}, WebGL through "${r0.renderer}"`);
console.log(`  ${deviceName} ${device.width}x${device.height} CSS px at ${device.deviceScaleFactor}x (canvas ${r0.canvas.join('x')}), touch, loopback, fresh profile;`);
const features = r0.gpuFeatures || {};
console.log(`  Chromium's GPU features: compositing ${features.gpu_compositing}, WebGL ${features.webgl}, rasterization ${features.rasterization}` +
  (browserArgs.length ? `; switches ${browserArgs.join(' ')}` : ''));
console.log(`  machine: ${os.cpus().length} cores, load average ${load.map((l) => l.toFixed(1)).join(' ')}; ` +
  `all cores ${(100 * mid((r) => r.loadMachineBusy)).toFixed(0)} % busy while loading, ${(100 * mid((r) => r.drag.machineBusy)).toFixed(0)} % while dragging`);
console.log(`  ${runs} run(s); figures are medians${runs > 1 ? ` (range in brackets)` : ''}`);
const line = (label, values, unit, goalText, ok) => {
  const range = runs > 1 ? ` [${Math.min(...values).toFixed(2)}..${Math.max(...values).toFixed(2)}]` : '';
  console.log(`  ${label.padEnd(34)} ${median(values).toFixed(2).padStart(7)} ${unit.padEnd(4)}${range.padEnd(16)} ${goalText.padEnd(16)} ${ok === undefined ? '' : goal(ok)}`);
};
const toMenuMB = pick((r) => r.pageBytesToMenu / 1048576);
line('transferred to the menu (page)', toMenuMB, 'MB', 'goal <= 8 MB', median(toMenuMB) <= 8);
line('  offline copy after it (worker)', pick((r) => r.offlineCopyBytes / 1048576), 'MB', '');
line('first frame', pick((r) => r.firstFrameMs / 1000), 's', 'goal <= 1 s', mid((r) => r.firstFrameMs) <= 1000);
line('menu (its scene drawn)', pick((r) => r.menuMs / 1000), 's', 'goal <= 3 s', mid((r) => r.menuMs) <= 3000);
line('  its welcome question shown', pick((r) => r.menuControlsMs / 1000), 's', '');
line('salon, drier dragged: frames/s', pick((r) => r.drag.fps), 'fps', 'goal 60 fps', mid((r) => r.drag.fps) >= 59);
line('  95th-percentile frame time', pick((r) => r.drag.p95), 'ms', 'goal <= 16.7 ms', mid((r) => r.drag.p95) <= 16.7);
line('  game frame work, mean', pick((r) => r.drag.game.workMs.mean), 'ms', '');
line('  game frame work, 95th pct', pick((r) => r.drag.game.workMs.p95), 'ms', '');
line('  WebGL draw calls a drawn frame', pick((r) => r.drag.perDrawnFrame.calls), '', '');
line('  vertices a drawn frame', pick((r) => r.drag.perDrawnFrame.vertices), '', '');
line('  vertex data sent a frame', pick((r) => r.drag.perDrawnFrame.uploadedKB), 'KB', '');
line('  texture pixels sent a frame', pick((r) => r.drag.perDrawnFrame.texelsKB), 'KB', '');
line('wasm heap (end = peak)', pick((r) => r.wasmHeapBytes / 1048576), 'MB', 'goal <= 128 MB', mid((r) => r.wasmHeapBytes) <= 128 * 1048576);
line('JS heap used', pick((r) => r.jsHeapBytes / 1048576), 'MB', '');
line('reload (offline copy): first frame', pick((r) => r.reload.firstFrameMs / 1000), 's', 'goal <= 1 s', mid((r) => r.reload.firstFrameMs) <= 1000);
line('reload: menu', pick((r) => r.reload.menuMs / 1000), 's', 'goal <= 3 s', mid((r) => r.reload.menuMs) <= 3000);
line('reload: bytes from the server', pick((r) => r.reload.serverBytes / 1048576), 'MB', '');
console.log('  first visit, run 1: page timeline (ms from navigation: request start .. response end)');
for (const [name, e] of Object.entries(r0.timeline)) console.log(`    ${name.padEnd(18)} ${e.start.toFixed(0).padStart(6)} .. ${e.end.toFixed(0).padStart(6)}`);
console.log(`    game's first frame ${secs(r0.firstFrameMs)} s (${r0.gameFirstFrameSeconds === null ? '-' : r0.gameFirstFrameSeconds.toFixed(2)} s after main started); menu ${secs(r0.menuMs)} s; its controls ${secs(r0.menuControlsMs)} s; offline copy asked for at ${secs(r0.workerAskedMs)} s`);
console.log(`  wasm memory, run 1: ${r0.heapInitialBytes === null ? 'never grew' : `${mb(r0.heapInitialBytes)} MB at start; grew `}` +
  r0.heapGrowth.map((g) => `at ${secs(g.at)} s to ${mb(g.bytes)} MB`).join(', '));
console.log('  first visit, run 1: files the page transferred (bytes on the wire)');
for (const f of r0.files) console.log(`    ${f.file.padEnd(24)} ${String(f.bytes).padStart(9)}  HTTP ${f.status}`);
if (profiled) {
  console.log(`  a further run, profiled (${profileDir}; its own figures are slowed by the profiler):`);
  console.log(`    first visit to the menu (first frame ${secs(profiled.firstFrameMs)} s, menu ${secs(profiled.menuMs)} s):`);
  for (const l of profiled.loadProfile) console.log(`      ${l}`);
  console.log(`    a second drag (${profiled.drag.fps.toFixed(1)} fps, p95 ${profiled.drag.p95.toFixed(1)} ms):`);
  for (const l of profiled.profile.trace) console.log(`      ${l}`);
  for (const l of profiled.profile.cpu) console.log(`      ${l}`);
}
if (jsonOut) fs.writeFileSync(jsonOut, JSON.stringify({ device: deviceName, scale: device.deviceScaleFactor, results }, null, 2));

if (has('--desktop')) {
  console.log('\nDesktop build, the same drag (bench/desktop/desktop_bench.sh, Xvfb, 540x960 window):');
  const out = execFileSync('bash', [path.join(repo, 'bench/desktop/desktop_bench.sh'), path.join(repo, 'build/ci/tresselle'), String(seconds)],
    { encoding: 'utf8', env: { ...process.env, DESKTOP_CASES: 'drag' } });
  for (const l of out.split('\n')) if (l.trim()) console.log(`  ${l}`);
}
