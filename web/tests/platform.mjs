// The web build's platform services tried alone in headless Chromium, on a small program built
// here with Debian's emscripten from the game's own file writer and the browser side of the
// services (fixtures/platform_probe.cpp, engine/platform/web/):
// - the data folder killed in the middle of saves, many times over (renderer killed, tab closed,
//   browser killed): every save is the old one or the new one, never a mix and never lost;
// - fetch keeps the desktop's limits: the size cap, the waits, a server that does not allow the
//   page's origin, a redirect to another server, an error status, an abort;
// - sharing offers the picture as a download where files cannot be shared and puts text and link
//   on the clipboard; a link opens in a new tab.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { repoRoot } from './lib/args.mjs';
import { launch, removeProfile } from './lib/browser.mjs';
import { startServer } from './lib/server.mjs';
import { sleep } from './lib/game.mjs';
import { judge, groupsFromTrace, killPage } from './kill_save.mjs';

const PREFIX = 'tresselle-storage ';

function buildProbe() {
  const out = fs.mkdtempSync(path.join(os.tmpdir(), 'tresselle-probe-'));
  const web = path.join(repoRoot, 'engine/platform/web');
  // emcc's JavaScript passes need Debian's node modules, which a Node.js from elsewhere does
  // not look in.
  const env = { ...process.env, NODE_PATH: ['/usr/share/nodejs', process.env.NODE_PATH].filter(Boolean).join(':') };
  execFileSync('em++', ['-std=c++20', '-O1', `-I${repoRoot}`,
    path.join(repoRoot, 'web/tests/fixtures/platform_probe.cpp'), path.join(repoRoot, 'engine/platform/files.cpp'),
    '--pre-js', path.join(web, 'storage_pre.js'), '--pre-js', path.join(web, 'audio_unlock_pre.js'),
    '--js-library', path.join(web, 'platform_library.js'), '-lidbfs.js', '-sFORCE_FILESYSTEM=1',
    "-sEXPORTED_RUNTIME_METHODS=['ccall']", '-o', path.join(out, 'probe.js')], { env, stdio: ['ignore', 'ignore', 'inherit'] });
  fs.writeFileSync(path.join(out, 'index.html'), '<!doctype html><html><body><script src="probe.js"></script></body></html>\n');
  fs.mkdirSync(path.join(out, 'files'));
  fs.writeFileSync(path.join(out, 'files/small.txt'), 'hello\n');
  fs.writeFileSync(path.join(out, 'files/big.bin'), Buffer.alloc(5000, 7));
  return out;
}

async function openProbe(browser, url) {
  const page = await browser.newPage();
  const trace = [];
  page.on('console', (m) => { const t = m.text(); if (t.startsWith(PREFIX)) trace.push(t.slice(PREFIX.length)); });
  await page.goto(url);
  await page.waitForFunction(() => window.Module && window.Module.calledRun && window.Module.tresselleStorage, { timeout: 30000 });
  await page.evaluate(() => { window.Module.tresselleStorage.trace = true; });
  return { page, trace };
}

export function platformTests({ killRuns }) {
  let dir = null;
  let site = null;
  const probe = async () => {
    if (!dir) {
      dir = buildProbe();
      site = await startServer(dir);
    }
    return site;
  };
  const tests = [
    {
      name: `the data folder, killed in the middle of saves (${killRuns} runs), keeps every save old or new`,
      run: async () => {
        const { url } = await probe();
        let { browser, userDataDir } = await launch();
        const counts = { runs: 0, mid: 0, kept: 0, bad: 0 };
        const problems = [];
        try {
          let { page, trace } = await openProbe(browser, url);
          for (let run = 0; run < killRuns; run++) {
            await page.waitForFunction(() => !window.Module.tresselleStorage.pending, { timeout: 20000 });
            const before = await page.evaluate(() => window.Module.tresselleStorage.listFiles());
            trace.length = 0;
            const how = ['renderer', 'close', 'browser'][run % 3];
            // Half the kills come soon after the save (most land while it is written back), half
            // at any time up to well after it (most find it whole), however fast the machine.
            const delay = Math.random() * (run % 2 ? 400 : 30);
            // A save of three large files, and another save of two small ones a task later:
            // two write-backs that must each be whole, and in order.
            await page.evaluate((gen) => {
              setTimeout(() => {
                window.Module._probe_save(gen, 3, 300000);
                setTimeout(() => window.Module._probe_save(gen + 100000, 2, 1000), 0);
              }, 0);
            }, run + 1);
            await sleep(delay);
            const pending = await page.evaluate(() => window.Module.tresselleStorage.pending).catch(() => false);
            await killPage(how, browser, page);
            counts.runs++;
            if (pending) counts.mid++;
            const groups = groupsFromTrace(trace);
            if (how === 'browser') ({ browser } = await launch({ profile: userDataDir }));
            ({ page, trace } = await openProbe(browser, url));
            const after = await page.evaluate(() => window.Module.tresselleStorage.listFiles());
            const problem = judge(before, after, groups, { settled: !pending });
            if (groups.length && judge(before, after, groups, { settled: true }) === null) counts.kept++;
            if (problem) {
              counts.bad++;
              problems.push(`run ${run + 1} (${how}, ${delay.toFixed(0)} ms): ${problem}`);
            }
          }
        } finally {
          console.log(`  data folder kills: runs ${counts.runs}, kills mid-save ${counts.mid}, new saves found whole ` +
            `${counts.kept}, saves lost or mixed ${counts.bad}`);
          await browser.close().catch(() => {});
          removeProfile(userDataDir);
        }
        assert.deepEqual(problems, [], problems.join('\n'));
        assert.ok(counts.mid > 0, 'no kill landed while a save was being written back');
        assert.ok(counts.kept > 0, 'no save ever came through a kill: nothing reaches the browser storage');
      },
    },
    {
      name: 'fetch keeps the limits: size cap, waits, origins, redirects, error status, abort',
      run: async () => {
        const { url, origin } = await probe();
        const allowed = await startServer(path.join(dir, 'files'), { allowOrigin: origin });
        const closed = await startServer(path.join(dir, 'files'));
        // A server that holds its answer, stalls in the middle, or redirects.
        const odd = http.createServer((q, r) => {
          r.setHeader('access-control-allow-origin', '*');
          if (q.url === '/late') { setTimeout(() => r.end('late'), 3000); return; }
          if (q.url === '/stall') { r.writeHead(200); r.write('abc'); return; }
          if (q.url === '/elsewhere') { r.writeHead(302, { location: `${oddOther}/ok` }); r.end(); return; }
          if (q.url === '/moved') { r.writeHead(302, { location: '/ok' }); r.end(); return; }
          if (q.url === '/missing') { r.writeHead(404); r.end('missing'); return; }
          r.end('fine');
        });
        await new Promise((resolve) => odd.listen(0, '127.0.0.1', resolve));
        const oddUrl = `http://127.0.0.1:${odd.address().port}`;
        // The same server under another name is another origin.
        const oddOther = `http://localhost:${odd.address().port}`;
        const { browser, userDataDir } = await launch();
        try {
          const { page } = await openProbe(browser, url);
          // [what, address, max bytes, answer ms, stall ms, total ms, outcome, status, length]
          const cases = [
            ['a small answer', `${allowed.url}small.txt`, 1000, 5000, 5000, 20000, 0, 200, 6],
            ['a body over the cap', `${allowed.url}big.bin`, 1000, 5000, 5000, 20000, 5, 200, 0],
            ['a body within the cap', `${allowed.url}big.bin`, 100000, 5000, 5000, 20000, 0, 200, 5000],
            ['a server that does not allow the page', `${closed.url}small.txt`, 1000, 5000, 5000, 20000, 1, 0, 0],
            ['no answer in time', `${oddUrl}/late`, 1000, 800, 800, 20000, 2, 0, 0],
            ['a stalled body', `${oddUrl}/stall`, 1000, 5000, 800, 20000, 3, 0, 0],
            ['too long in all', `${oddUrl}/late`, 1000, 5000, 5000, 900, 4, 0, 0],
            ['a redirect to another server', `${oddUrl}/elsewhere`, 1000, 5000, 5000, 20000, 7, 0, 0],
            ['a redirect within the server', `${oddUrl}/moved`, 1000, 5000, 5000, 20000, 0, 200, 4],
            ['an error status', `${oddUrl}/missing`, 1000, 5000, 5000, 20000, 0, 404, 7],
            ['nobody listening', 'http://127.0.0.1:1/x', 1000, 5000, 5000, 20000, 1, 0, 0],
          ];
          for (const [i, c] of cases.entries()) {
            await page.evaluate((id, u, m, a, s, t) => window.Module.ccall('probe_fetch', null,
              ['number', 'string', 'number', 'number', 'number', 'number'], [id, u, m, a, s, t]), i + 1, c[1], c[2], c[3], c[4], c[5]);
          }
          await page.evaluate((u) => {
            window.Module.ccall('probe_fetch', null, ['number', 'string', 'number', 'number', 'number', 'number'], [99, u, 1000, 5000, 5000, 20000]);
            window.Module._probe_abort(99);
          }, `${oddUrl}/late`);
          await sleep(4000);
          for (const [i, c] of cases.entries()) {
            const got = await page.evaluate((id) => [window.Module._probe_done(id), window.Module._probe_outcome(id),
              window.Module._probe_status(id), window.Module._probe_length(id)], i + 1);
            assert.deepEqual(got, [1, c[6], c[7], c[8]], `${c[0]}: [done, outcome, status, length]`);
          }
          assert.equal(await page.evaluate(() => window.Module._probe_done(99)), 0, 'an aborted fetch reports nothing');
        } finally {
          await browser.close();
          removeProfile(userDataDir);
          await allowed.close();
          await closed.close();
          odd.close();
        }
      },
    },
    {
      name: 'sharing falls back to a download and the clipboard; a link opens in a new tab',
      run: async () => {
        const { url } = await probe();
        const { browser, userDataDir } = await launch();
        try {
          const { page } = await openProbe(browser, url);
          const canShareFiles = await page.evaluate(() => typeof navigator.canShare === 'function');
          const downloads = [];
          const cdp = await page.target().createCDPSession();
          const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tresselle-downloads-'));
          await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder, eventsEnabled: true });
          cdp.on('Browser.downloadWillBegin', (e) => downloads.push(e.suggestedFilename));
          await browser.defaultBrowserContext().overridePermissions(new URL(url).origin, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
          await page.evaluate(() => { window.Module._probe_share(1, 1); window.Module._probe_share(2, 0); });
          await sleep(1500);
          const picture = await page.evaluate(() => [window.Module._probe_done(1), window.Module._probe_outcome(1)]);
          const text = await page.evaluate(() => [window.Module._probe_done(2), window.Module._probe_outcome(2)]);
          if (!canShareFiles) {
            assert.deepEqual(picture, [1, 2], 'the picture is offered as a download');
            assert.deepEqual(downloads, ['ShareablePicture.png'], 'the download carries the picture\'s name');
          }
          assert.deepEqual(text, [1, 3], 'text and link go on the clipboard');
          assert.equal(await page.evaluate(() => navigator.clipboard.readText()), 'Download Tresselle\nhttps://example.org/app');
          const opened = new Promise((resolve) => browser.once('targetcreated', (t) => resolve(t.url())));
          assert.equal(await page.evaluate(() => window.Module.ccall('probe_link', 'number', ['string'], ['https://example.invalid/page'])), 1);
          assert.equal(await Promise.race([opened, sleep(3000).then(() => 'no tab')]), 'https://example.invalid/page');
          assert.equal(await page.evaluate(() => window.opener), null);
          fs.rmSync(folder, { recursive: true, force: true });
        } finally {
          await browser.close();
          removeProfile(userDataDir);
        }
      },
    },
  ];
  tests.cleanup = async () => {
    if (site) await site.close();
    if (dir) fs.rmSync(dir, { recursive: true, force: true });
  };
  return tests;
}
