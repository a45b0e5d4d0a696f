// Saves killed at random moments. Each run makes the game save something a child's action saves
// (her look on the way home, the settings when music is switched, both the look and a photo),
// then kills the page a random few milliseconds later: the renderer process killed outright,
// the tab closed, or the whole browser killed. After the page is opened again, every file the
// save touched must be exactly as it was before the save or exactly as the save wrote it, each
// group of files written back together must be all old or all new, and nothing that was there
// before may be missing.
//
// The page traces each change and write-back of its data folder on the console (the storage's
// trace switch): "changed PATH HASH" as each file is written, "write-back-start N" when a
// write-back takes everything changed before it. Console messages leave the page as they are
// made, so whatever a killed page wrote before it died is known here.
import assert from 'node:assert/strict';
import { launch, DEVICES, rendererPids, removeProfile } from './lib/browser.mjs';
import { sleep, tap, waitForControl, waitForStillControl, openGame, storageFiles } from './lib/game.mjs';
import { A, toMenu, toSalon, cutHair } from './lib/journey.mjs';

const PREFIX = 'tresselle-storage ';

// The groups of files written back together, in order, from the trace lines of one run.
export function groupsFromTrace(lines) {
  const groups = [];
  let current = new Map();
  for (const line of lines) {
    const words = line.split(' ');
    if (words[0] === 'changed' && words.length >= 3 && words[1]) {
      const rel = words[1].replace(/^\/persistent\//, '');
      current.set(rel, words[2]);
    } else if (words[0] === 'write-back-start') {
      if (current.size) groups.push(current);
      current = new Map();
    }
  }
  if (current.size) groups.push(current);
  return groups;
}

// Checks the folder read back after the kill against the one before the save and the groups of
// files the save wrote back together, in order. It is sound when every file touched is as it was
// at one and the same moment: before the save, or after the first k write-backs for some k (a
// write-back is applied whole, and in order). When every write-back had ended before the kill
// (`settled`), only the last moment is sound: what was written back must be there. Returns null
// when sound, else what is wrong.
export function judge(before, after, groups, { settled = false } = {}) {
  const files = new Set([...Object.keys(before), ...groups.flatMap((g) => [...g.keys()])]);
  const state = new Map(Object.entries(before).map(([rel, entry]) => [rel, entry.hash]));
  const moments = [new Map(state)];
  for (const group of groups) {
    for (const [rel, hash] of group) state.set(rel, hash);
    moments.push(new Map(state));
  }
  const got = (rel) => (after[rel] ? after[rel].hash : undefined);
  const matches = (m) => [...files].every((rel) => m.get(rel) === got(rel));
  if (settled ? matches(moments[moments.length - 1]) : moments.some(matches)) return null;
  if (settled && moments.some(matches)) return 'a save written back before the kill is not there after it';
  const problems = [];
  for (const rel of files) {
    const seen = moments.map((m) => m.get(rel));
    if (seen.includes(got(rel))) continue;
    problems.push(got(rel) === undefined ? `${rel} is missing`
      : `${rel} is ${got(rel)}, none of ${[...new Set(seen.map((h) => h ?? 'absent'))].join(', ')}`);
  }
  if (!problems.length) problems.push('the files match no single moment: a write-back is half there, or there without an earlier one');
  return problems.join('; ');
}

// Ends the page: its renderer killed outright, its tab closed, or the whole browser killed.
export async function killPage(how, browser, page) {
  if (how === 'renderer') {
    for (const pid of await rendererPids(browser)) {
      try { process.kill(pid, 'SIGKILL'); } catch { /* gone already */ }
    }
    await page.close().catch(() => {});
  } else if (how === 'close') {
    await page.close({ runBeforeUnload: false }).catch(() => {});
  } else {
    const proc = browser.process();
    if (proc) proc.kill('SIGKILL');
    await browser.disconnect().catch(() => {});
  }
}

export function killTests({ url, runs }) {
  return [{
    name: `saves killed at random moments (${runs} runs): every save is the old one or the new one`,
    run: async () => {
      const device = DEVICES.phone;
      let { browser, userDataDir } = await launch();
      const counts = { runs: 0, killsMidSave: 0, kept: 0, lostOrMixed: 0, byHow: { renderer: 0, close: 0, browser: 0 } };
      const failures = [];
      const open = async () => {
        const page = await browser.newPage();
        await page.emulate({ viewport: device, userAgent: await browser.userAgent() });
        const trace = [];
        page.on('console', (m) => { const t = m.text(); if (t.startsWith(PREFIX)) trace.push(t.slice(PREFIX.length)); });
        await openGame(page, url, { trace: true });
        return { page, trace };
      };
      try {
        let { page, trace } = await open();
        await toMenu(page);
        const kinds = ['home', 'home', 'settings', 'photo'];
        const hows = ['renderer', 'close', 'browser'];
        for (let run = 0; run < runs; run++) {
          const kind = kinds[run % kinds.length];
          const how = hows[Math.floor(Math.random() * hows.length)];
          // Up to the moment of the save, with nothing waiting to be written.
          if (kind === 'settings') {
            await tap(page, A.settings);
            await waitForControl(page, A.music);
          } else {
            await toSalon(page, 0);
            await sleep(2500);
            await cutHair(page);
            if (kind === 'photo') {
              await tap(page, A.photoPage);
              await waitForStillControl(page, A.camera);
            }
          }
          await page.waitForFunction(() => !window.Module.tresselleStorage.pending, { timeout: 20000 });
          const before = await storageFiles(page);
          trace.length = 0;
          // Half the kills come soon after the tap (most land while the save is written back),
          // half at any time up to well after it (most find it whole).
          const delay = Math.random() * (run % 2 ? 1500 : 150);
          if (kind === 'settings') await tap(page, A.music);
          else if (kind === 'photo') await tap(page, A.camera);
          else await tap(page, A.home);
          // Every fourth run waits for the write-back to end first: on a slow machine a write-back
          // outlasts the longest delay, and these still show saves that come through a kill whole.
          if (run % 4 === 3) await page.waitForFunction(() => !window.Module.tresselleStorage.pending, { timeout: 20000 });
          await sleep(delay);
          const pending = await page.evaluate(() => window.Module.tresselleStorage.pending).catch(() => false);
          await killPage(how, browser, page);
          counts.runs++;
          counts.byHow[how]++;
          if (pending) counts.killsMidSave++;
          const groups = groupsFromTrace(trace);
          if (how === 'browser') ({ browser } = await launch({ profile: userDataDir }));
          ({ page, trace } = await open());
          const after = await storageFiles(page);
          const problem = judge(before, after, groups, { settled: !pending });
          // Whether the save came through whole (it may, when the kill came late enough).
          if (groups.length && judge(before, after, groups, { settled: true }) === null) counts.kept++;
          if (problem) {
            counts.lostOrMixed++;
            failures.push(`run ${run + 1} (${kind}, ${how}, ${delay.toFixed(0)} ms): ${problem}`);
          }
          await toMenu(page);
        }
      } finally {
        console.log(`  kill during save: runs ${counts.runs}, kills mid-save ${counts.killsMidSave}, ` +
          `new saves found whole ${counts.kept}, saves lost or mixed ${counts.lostOrMixed} (renderer killed ${counts.byHow.renderer}, tab closed ` +
          `${counts.byHow.close}, browser killed ${counts.byHow.browser})`);
        await browser.close().catch(() => {});
        removeProfile(userDataDir);
      }
      assert.deepEqual(failures, [], failures.join('\n'));
      assert.ok(counts.killsMidSave > 0, 'no kill landed while a save was being written; the test proved nothing');
      assert.ok(counts.kept > 0, 'no save ever came through a kill: nothing reaches the browser storage');
    },
  }];
}
