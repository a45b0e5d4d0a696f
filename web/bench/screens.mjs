// A look at the web build on a phone and a tablet, as a parent first meets it: screenshots at
// the device's pixel ratio of every step, for a person to look at (not a test: it checks only
// that each step can be reached).
//
//   node web/bench/screens.mjs [--site DIR] [--out DIR] [--devices phone,tablet,tablet-landscape]
//
// Per device, in headless Chromium with touch emulation, from a fresh profile, served by the
// game's own server on loopback: the loading picture, the first frame, the welcome question, the
// menu, the salon, the salon after the drier was dragged over her hair, the same page turned to
// the other orientation and back, home, a reload (the resume screen of her saved look), and,
// with the network cut once the offline copy is in place, a reload and the salon again.
// Controls are found through the page's bridge by the operation they are bound to.
import fs from 'node:fs';
import path from 'node:path';
import { options, repoRoot as repo } from '../tests/lib/args.mjs';
import { launch, DEVICES, removeProfile } from '../tests/lib/browser.mjs';
import { sleep, tap, waitForControl, hasControl, watchConsole, consoleErrors } from '../tests/lib/game.mjs';
import { A, referencePoint } from '../tests/lib/journey.mjs';
import { makeServer } from '../server.mjs';

const { get: option } = options();
const site = path.resolve(option('--site', path.join(repo, 'build/web/site')));
const out = path.resolve(option('--out', path.join(repo, 'build/web/screens')));
const devices = option('--devices', 'phone,tablet,tablet-landscape').split(',');

const server = makeServer(site);
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/`;

const turned = (d) => ({ ...d, width: d.height, height: d.width, isLandscape: !d.isLandscape });

async function until(page, fn, timeout, what) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    if (await page.evaluate(fn).catch(() => false)) return;
    await sleep(50);
  }
  throw new Error(`${what}: not within ${timeout} ms`);
}

async function tour(name) {
  const device = DEVICES[name];
  if (!device) throw new Error(`no device ${name}`);
  const dir = path.join(out, name);
  fs.mkdirSync(dir, { recursive: true });
  const { browser, userDataDir } = await launch();
  const lines = [];
  const shots = [];
  try {
    const page = await browser.newPage();
    watchConsole(page, lines);
    await page.emulate({ viewport: device, userAgent: await browser.userAgent() });
    let step = 0;
    const shot = async (what) => {
      const file = path.join(dir, `${String(++step).padStart(2, '0')}-${what}.png`);
      await page.screenshot({ path: file });
      shots.push(file);
    };
    // The loading picture is the page's own, before the game has drawn.
    await page.goto(url, { waitUntil: 'domcontentloaded' });
    await shot('loading');
    await until(page, () => window.Module && window.Module.tresselle && JSON.parse(window.Module.tresselle.firstFrame()).drawn,
      30000, 'the first frame');
    await sleep(300);
    await shot('first-frame');
    await waitForControl(page, A.age, { timeout: 30000 });
    await sleep(700);
    await shot('welcome');
    await tap(page, A.age);
    await sleep(300);
    await shot('age-chosen');
    await tap(page, A.ageSubmit);
    await sleep(800);
    await shot('menu');
    await tap(page, A.play(0));
    await waitForControl(page, A.home, { timeout: 30000 });
    await sleep(3500);
    await shot('salon');
    await tap(page, A.drier);
    await sleep(400);
    const from = await referencePoint(page, 300, 650);
    const to = await referencePoint(page, 780, 800);
    await page.touchscreen.touchStart(from[0], from[1]);
    for (let i = 1; i <= 40; i++) {
      const k = (i % 20) / 20;
      await page.touchscreen.touchMove(from[0] + (to[0] - from[0]) * k, from[1] + (to[1] - from[1]) * k);
      await sleep(30);
    }
    await shot('drying');
    await page.touchscreen.touchEnd();
    await sleep(800);
    await shot('dried');
    await page.setViewport(turned(device));
    await sleep(1200);
    await shot('turned');
    await page.setViewport(device);
    await sleep(1200);
    await shot('turned-back');
    await tap(page, A.home);
    await waitForControl(page, A.play(0), { timeout: 30000 });
    await sleep(800);
    await shot('home');
    await page.reload({ waitUntil: 'domcontentloaded' });
    await waitForControl(page, A.play(0), { timeout: 60000 });
    await sleep(800);
    await shot('reloaded-menu');
    await tap(page, A.play(0));
    await waitForControl(page, A.resume, { timeout: 30000 });
    await sleep(800);
    await shot('resume');
    // Offline: once the worker keeps the game, the network goes.
    await until(page, () => navigator.serviceWorker.getRegistration().then((r) => !!(r && r.active && r.active.state === 'activated')),
      60000, 'the offline copy');
    await page.setOfflineMode(true);
    await page.reload({ waitUntil: 'domcontentloaded' });
    await waitForControl(page, A.play(0), { timeout: 60000 });
    await sleep(800);
    await shot('offline-menu');
    await tap(page, A.play(0));
    await waitForControl(page, A.resume, { timeout: 30000 });
    await sleep(800);  // the curtain lifts off the resume screen
    await tap(page, A.resume);
    await waitForControl(page, A.home, { timeout: 30000 });
    await sleep(3500);
    await shot('offline-salon');
    if (!(await hasControl(page, A.home))) throw new Error('the salon went away offline');
  } finally {
    await browser.close();
    removeProfile(userDataDir);
  }
  const errors = consoleErrors(lines);
  console.log(`${name}: ${shots.length} screenshots in ${dir}; console errors: ${errors.length}`);
  for (const e of errors) console.log(`  ${e.type}: ${e.text.slice(0, 300)}`);
}

try {
  for (const d of devices) await tour(d);
} finally {
  server.close();
}
