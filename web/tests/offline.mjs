// The game as an installed app that plays offline, in headless Chromium: the page's script
// readable by old browsers (so they can say why the game cannot run), the manifest and its
// icons, Chromium's own verdict on installing it, the service worker serving the game with the
// network cut, and an update published while a game is open taken only at the next start with
// the saves untouched.
//
// Each browser test serves its own copy of the site, so it can cut the network by stopping the
// server and publish an update by changing the copy.
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { launch, removeProfile, DEVICES } from './lib/browser.mjs';
import { startServer } from './lib/server.mjs';
import { sleep, tap, hasControl, waitForControl, watchConsole, consoleErrors, openGame, storageFiles, readSavedBytes } from './lib/game.mjs';
import { A, toMenu, toSalon, cutHair } from './lib/journey.mjs';

function copySite(site) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tresselle-site-copy-'));
  fs.cpSync(site, dir, { recursive: true });
  return dir;
}

// What the build wrote into the worker: its cache's name and every file it precaches.
function workerFacts(dir) {
  const text = fs.readFileSync(path.join(dir, 'sw.js'), 'utf8');
  const cache = /const CACHE = '([^']+)';/.exec(text)[1];
  const files = JSON.parse(/const FILES = (\[[\s\S]*?\]);/.exec(text)[1]);
  return { text, cache, files };
}

function pngSize(buffer) {
  assert.deepEqual([...buffer.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a], 'a PNG signature');
  assert.equal(buffer.subarray(12, 16).toString('latin1'), 'IHDR');
  return [buffer.readUInt32BE(16), buffer.readUInt32BE(20)];
}

async function fetchOk(url) {
  const r = await fetch(url);
  assert.equal(r.status, 200, `${url}: HTTP ${r.status}`);
  return r;
}

async function newPhonePage(browser, lines) {
  const page = await browser.newPage();
  watchConsole(page, lines);
  await page.emulate({ viewport: DEVICES.phone, userAgent: await browser.userAgent() });
  return page;
}

// The service worker has taken the page over and holds every file of the build in its cache.
async function waitUntilOfflineReady(page, cache, count) {
  await page.waitForFunction(async (name, n) => {
    if (!navigator.serviceWorker.controller) return false;
    if (!(await caches.has(name))) return false;
    const keys = await (await caches.open(name)).keys();
    return keys.length === n;
  }, { timeout: 60000, polling: 250 }, cache, count);
}

// Home from the salon to the menu: one tap.
async function goHome(page) {
  await tap(page, A.home);
  await waitForControl(page, A.play(0), { timeout: 30000 });
}

const RECORD = 'tresselle/savedGame.dat';

// Every file of the data folder with its size and hash, once nothing waits to be written, and
// the game record's bytes.
async function savedSnapshot(page) {
  await page.waitForFunction(() => !window.Module.tresselleStorage.pending, { timeout: 20000 });
  const files = await storageFiles(page);
  const record = await readSavedBytes(page, RECORD.slice('tresselle/'.length));
  return { files, record };
}

// The game record counts the starts that reached the menu, so a start writes it again with that
// count higher. Null when `after` is `before` but for that (the same bytes but one 32-bit
// little-endian integer, which grew by one and by no more than `starts`), else what differs.
export function recordChange(before, after, starts = 1) {
  if (!before || !after) return `the game record is ${before ? 'gone' : 'new'}`;
  if (before.length !== after.length) return `the game record was ${before.length} bytes and is ${after.length}`;
  const differ = [];
  for (let i = 0; i < before.length; i++) if (before[i] !== after[i]) differ.push(i);
  if (!differ.length) return 'the game record was not written at the start';
  const first = differ[0];
  const last = differ[differ.length - 1];
  for (let at = Math.max(0, last - 3); at <= first && at + 4 <= before.length; at++) {
    const grown = after.readInt32LE(at) - before.readInt32LE(at);
    if (grown >= 1 && grown <= starts) return null;
  }
  return `the game record changed at bytes ${differ.join(', ')}, not only in its count of starts`;
}

// Reloads the page and waits until a page is running that satisfies `ready` (the page may
// load itself a second time on the way, when it hands over to a new version).
async function startAgain(page, ready, arg) {
  await page.reload({ waitUntil: 'load' }).catch(() => {});
  const until = Date.now() + 60000;
  for (;;) {
    try {
      if (await page.evaluate(ready, arg)) return;
    } catch {
      // the page went on to a new document: ask that one
    }
    if (Date.now() > until) throw new Error('the page did not start again');
    await sleep(200);
  }
}

export function offlineTests({ url, site }) {
  return [
    {
      name: 'page: its script reads as the oldest browsers read it (ES5), so they can show the message',
      run: async () => {
        // Debian's acorn, which emscripten itself depends on.
        const acorn = createRequire(import.meta.url)('/usr/share/nodejs/acorn');
        const text = fs.readFileSync(path.join(site, 'page.js'), 'utf8');
        assert.doesNotThrow(() => acorn.parse(text, { ecmaVersion: 5 }), 'page.js is not ES5');
        const html = fs.readFileSync(path.join(site, 'index.html'), 'utf8');
        // The loading picture is inline: nothing to download before it shows.
        assert.match(html, /<div id="loading">\s*<svg[^>]*viewBox="0 0 1080 1920"/);
        assert.doesNotMatch(html, /@TRE_[A-Z_]+@/);
      },
    },
    {
      name: 'page: without WebAssembly or storage a grown-up reads why, in the browser\'s language',
      run: async () => {
        const catalogue = (code) => JSON.parse(fs.readFileSync(path.join(site, 'lang', `${code}.json`), 'utf8'));
        const cases = [
          // what the browser lacks, the languages it asks for, the message, whether it offers play
          { hide: 'WebAssembly', lang: 'en-GB', key: 'web.no_webassembly', play: false },
          { hide: 'WebAssembly', lang: 'de-AT', key: 'web.no_webassembly', play: false },
          { hide: 'indexedDB', lang: 'fr-FR', key: 'web.no_storage', play: true },
        ];
        for (const c of cases) {
          const { browser, userDataDir } = await launch();
          try {
            const page = await browser.newPage();
            await page.evaluateOnNewDocument((lang, hide) => {
              Object.defineProperty(navigator, 'languages', { get: () => [lang, 'en'] });
              Object.defineProperty(window, hide, { get: () => undefined });
            }, c.lang, c.hide);
            await page.goto(url, { waitUntil: 'load' });
            const code = c.lang.split('-')[0];
            const expected = code === 'en' ? null : catalogue(code)[c.key];
            await page.waitForFunction((text) => {
              const m = document.getElementById('message');
              return !m.hidden && (!text || document.getElementById('message-text').textContent === text);
            }, { timeout: 20000 }, expected);
            const shown = await page.evaluate(() => ({
              text: document.getElementById('message-text').textContent,
              play: !document.getElementById('message-play').hidden,
              game: !!document.querySelector('script[src="tresselle.js"]'),
            }));
            const where = `${c.key} in ${c.lang}`;
            if (expected) assert.equal(shown.text, expected, where);
            else assert.match(shown.text, c.key === 'web.no_webassembly' ? /WebAssembly/ : /saves/, where);
            assert.equal(shown.play, c.play, `${where}: a play button`);
            // Without WebAssembly nothing of the game is fetched; without storage it waits for the tap.
            assert.equal(shown.game, false, `${where}: the game started behind the message`);
            if (c.play) {
              await page.click('#message-play');
              await page.waitForFunction(() => !!(window.Module && window.Module.calledRun), { timeout: 60000 });
            }
          } finally {
            await browser.close().catch(() => {});
            removeProfile(userDataDir);
          }
        }
      },
    },
    {
      name: 'install: the manifest parses, names existing icons of the stated sizes, and Chromium finds the page installable',
      run: async () => {
        const html = await (await fetchOk(url)).text();
        const link = /<link rel="manifest" href="([^"]+)"/.exec(html);
        assert.ok(link, 'the page links its manifest');
        const manifestUrl = new URL(link[1], url).href;
        const manifest = JSON.parse(await (await fetchOk(manifestUrl)).text());
        assert.equal(manifest.name, 'Tresselle');
        assert.ok(manifest.short_name && manifest.short_name.length <= 12, 'a short name for the home screen');
        assert.equal(manifest.display, 'standalone');
        assert.equal(manifest.orientation, 'portrait');
        assert.match(manifest.theme_color, /^#[0-9A-Fa-f]{6}$/);
        assert.match(manifest.background_color, /^#[0-9A-Fa-f]{6}$/);
        assert.equal(new URL(manifest.start_url, manifestUrl).href, new URL('./', url).href);
        const seen = new Set();
        for (const icon of manifest.icons) {
          const r = await fetchOk(new URL(icon.src, manifestUrl).href);
          assert.equal(r.headers.get('content-type').split(';')[0], icon.type, `${icon.src}: served as ${icon.type}`);
          if (icon.type !== 'image/png') continue;
          const [w, h] = pngSize(Buffer.from(await r.arrayBuffer()));
          assert.equal(`${w}x${h}`, icon.sizes, `${icon.src} is ${w}x${h}, the manifest says ${icon.sizes}`);
          for (const purpose of (icon.purpose || 'any').split(' ')) seen.add(`${icon.sizes} ${purpose}`);
        }
        for (const needed of ['192x192 any', '512x512 any', '512x512 maskable']) {
          assert.ok(seen.has(needed), `an icon ${needed}`);
        }
        // What iOS uses for "Add to Home Screen", and the tab's icon.
        const touch = /<link rel="apple-touch-icon" sizes="(\d+)x\1" href="([^"]+)"/.exec(html);
        assert.ok(touch, 'an apple-touch-icon');
        assert.deepEqual(pngSize(Buffer.from(await (await fetchOk(new URL(touch[2], url).href)).arrayBuffer())),
          [Number(touch[1]), Number(touch[1])]);
        assert.match(html, /<meta name="apple-mobile-web-app-capable" content="yes">/);
        assert.match(html, /<link rel="icon" type="image\/svg\+xml" href="icon.svg">/);

        const { browser, userDataDir } = await launch();
        try {
          const lines = [];
          const page = await newPhonePage(browser, lines);
          await openGame(page, url);
          const { cache, files } = workerFacts(site);
          await waitUntilOfflineReady(page, cache, files.length);
          const cdp = await page.createCDPSession();
          const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
          assert.deepEqual(installabilityErrors, [], `Chromium would not install it: ${JSON.stringify(installabilityErrors)}`);
          const parsed = await cdp.send('Page.getAppManifest');
          assert.deepEqual(parsed.errors, [], `manifest errors: ${JSON.stringify(parsed.errors)}`);
          assert.deepEqual(consoleErrors(lines), []);
        } finally {
          await browser.close().catch(() => {});
          removeProfile(userDataDir);
        }
      },
    },
    {
      name: 'offline: after the first visit the service worker controls the page, which reloads and plays with the network cut',
      run: async () => {
        const dir = copySite(site);
        const server = await startServer(dir);
        const { browser, userDataDir } = await launch();
        try {
          const lines = [];
          const page = await newPhonePage(browser, lines);
          await openGame(page, server.url);
          await toMenu(page);
          const { cache, files } = workerFacts(dir);
          await waitUntilOfflineReady(page, cache, files.length);

          // The network cut twice over: the server is gone, and the browser is offline.
          await server.close();
          await page.setOfflineMode(true);
          await startAgain(page, () => !!(window.Module && window.Module.calledRun && navigator.serviceWorker.controller));
          assert.ok(await page.evaluate(() => !!navigator.serviceWorker.controller), 'the service worker controls the page');
          await toMenu(page);
          assert.equal(await toSalon(page, 0), false);
          await goHome(page);
          const errors = consoleErrors(lines).filter((l) => !/ERR_INTERNET_DISCONNECTED|Failed to fetch|promotion/i.test(l.text));
          assert.deepEqual(errors, []);
        } finally {
          await browser.close().catch(() => {});
          removeProfile(userDataDir);
          await server.close().catch(() => {});
          fs.rmSync(dir, { recursive: true, force: true });
        }
      },
    },
    {
      name: 'offline: an update published while a game is open is taken at the next start, and the saves survive it',
      run: async () => {
        const dir = copySite(site);
        const server = await startServer(dir);
        const { browser, userDataDir } = await launch();
        try {
          const lines = [];
          const page = await newPhonePage(browser, lines);
          await openGame(page, server.url);
          await toMenu(page);
          const before = workerFacts(dir);
          await waitUntilOfflineReady(page, before.cache, before.files.length);
          // Saves on the disk: the game record, and her look with a cut, saved by the home button.
          await toSalon(page, 0);
          await sleep(2500);  // she walks in
          await cutHair(page);
          await goHome(page);
          const saves = await savedSnapshot(page);
          assert.ok(saves.files['tresselle/0/0'], `her look was saved (have: ${Object.keys(saves.files).join(', ')})`);
          assert.ok(saves.record, 'the game record was saved');
          const oldBuild = await page.evaluate(() => document.documentElement.getAttribute('data-build'));

          // Publish a new build: a changed page, so a new cache name and a new checksum.
          const newBuild = 'update0001';
          const indexFile = path.join(dir, 'index.html');
          const index = fs.readFileSync(indexFile, 'utf8').split(oldBuild).join(newBuild);
          fs.writeFileSync(indexFile, index);
          fs.rmSync(`${indexFile}.gz`, { force: true });
          const oldSum = before.files.find(([f]) => f === 'index.html')[1];
          const newSum = crypto.createHash('sha256').update(index).digest('hex');
          const newCache = before.cache.replace(oldBuild, newBuild);
          fs.writeFileSync(path.join(dir, 'sw.js'), before.text.replace(oldSum, newSum).replace(before.cache, newCache));
          fs.rmSync(path.join(dir, 'sw.js.gz'), { force: true });

          // The open game finds it (as it does when it comes back into view) and fetches it in
          // the background; it waits, and the game goes on as it was.
          await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
          await page.waitForFunction(async () => {
            const r = await navigator.serviceWorker.getRegistration();
            return !!(r && r.waiting);
          }, { timeout: 60000, polling: 250 });
          assert.equal(await page.evaluate(() => document.documentElement.getAttribute('data-build')), oldBuild);
          assert.ok(await page.evaluate((n) => caches.has(n), before.cache), 'the running build keeps its cache');
          assert.ok(await hasControl(page, A.play(0)), 'the game still plays');

          // The next start runs the new build, from its own cache alone. The page may start a
          // second time on the way (when the new version takes over late), and every start that
          // reaches the menu is counted in the game record.
          let documents = 0;
          const counted = (frame) => { if (frame === page.mainFrame()) documents++; };
          page.on('framenavigated', counted);
          await startAgain(page, (b) => document.documentElement.getAttribute('data-build') === b &&
            !!(window.Module && window.Module.calledRun && window.Module.tresselleStorage), newBuild);
          const cacheNames = await page.evaluate(() => caches.keys());
          assert.deepEqual(cacheNames, [newCache], 'the old build\'s cache is gone');
          await toMenu(page);
          page.off('framenavigated', counted);
          const after = await savedSnapshot(page);
          const others = (files) => Object.fromEntries(Object.entries(files).filter(([f]) => f !== RECORD));
          assert.deepEqual(others(after.files), others(saves.files), 'the looks, photos and settings are as they were');
          assert.equal(recordChange(saves.record, after.record, documents), null);
          assert.deepEqual(consoleErrors(lines), []);
        } finally {
          await browser.close().catch(() => {});
          removeProfile(userDataDir);
          await server.close().catch(() => {});
          fs.rmSync(dir, { recursive: true, force: true });
        }
      },
    },
  ];
}
