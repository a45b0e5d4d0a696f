// End to end in headless Chromium with touch emulation, on a phone, a tablet and the tablet
// turned: the first start through the welcome and its age question, a character styled (a cut
// with the scissors by a finger drag), home; after a reload her saved look on the resume
// screen; a photo taken, and after a reload the photo in the gallery; the saves still there
// after the browser is closed and started again. Nothing on the console is an error, and nothing
// of the game lies outside the viewport.
import assert from 'node:assert/strict';
import { launch, DEVICES, removeProfile } from './lib/browser.mjs';
import {
  sleep, tap, waitForControl, controls, watchConsole, consoleErrors, openGame,
  storageFiles, readSaved, characterJson, screenshot,
} from './lib/game.mjs';
import { A, toMenu, toSalon, cutHair, screenBox } from './lib/journey.mjs';

async function settled(page) {
  await page.waitForFunction(() => !window.Module.tresselleStorage.pending, { timeout: 20000 });
}

async function newPage(browser, device, lines) {
  const page = await browser.newPage();
  watchConsole(page, lines);
  await page.emulate({
    viewport: device,
    userAgent: await browser.userAgent(),
  });
  return page;
}

// Every visible control and the game's screen inside the viewport: nothing cropped.
async function assertNothingCropped(page, where) {
  const size = await page.evaluate(() => ({ width: window.innerWidth, height: window.innerHeight }));
  const box = await screenBox(page);
  const eps = 1.5;
  assert.ok(box.left >= -eps && box.top >= -eps && box.left + box.width <= size.width + eps &&
    box.top + box.height <= size.height + eps,
  `${where}: the game's screen ${JSON.stringify(box)} reaches outside the ${size.width}x${size.height} viewport`);
  assert.ok(Math.abs(box.width / box.height - 9 / 16) < 0.02,
    `${where}: the game's screen is ${box.width}x${box.height}, not 9:16`);
  for (const c of (await controls(page)) || []) {
    if (!c.visible) continue;
    const r = c.client;
    assert.ok(r.left >= -eps && r.top >= -eps && r.left + r.width <= size.width + eps && r.top + r.height <= size.height + eps,
      `${where}: ${c.action} at ${JSON.stringify(r)} lies outside the viewport`);
  }
}

export function e2eTests({ url, out }) {
  const tests = [];
  for (const [name, device] of Object.entries(DEVICES)) {
    tests.push({
      name: `play on ${name} (${device.width}x${device.height} at ${device.deviceScaleFactor}x): style, save, reload, resume, photo, gallery`,
      run: async () => {
        const lines = [];
        const { browser, userDataDir } = await launch();
        try {
          let page = await newPage(browser, device, lines);
          await openGame(page, url);
          await screenshot(page, out, `${name}-01-loading`);
          assert.equal(await toMenu(page), 'welcome', 'a first start shows the welcome and its age question');
          await sleep(400);
          await screenshot(page, out, `${name}-02-menu`);
          if (device.isLandscape) await assertNothingCropped(page, 'menu');

          assert.equal(await toSalon(page, 0), false, 'a character never styled goes straight to the salon');
          await sleep(2500);  // she walks in
          await cutHair(page);
          await screenshot(page, out, `${name}-03-salon-cut`);
          if (device.isLandscape) await assertNothingCropped(page, 'salon');
          await tap(page, A.home);
          await waitForControl(page, A.play(0));
          await settled(page);
          const saved = characterJson(await readSaved(page, '0/0'));
          assert.ok(saved, 'home saved character 0 into the browser storage');
          assert.equal(saved.isCharacterDataUpdate, true, 'the saved look is marked changed');

          await page.reload({ waitUntil: 'load' });
          await page.waitForFunction(() => window.Module && window.Module.calledRun && window.Module.tresselleStorage);
          assert.equal(await toMenu(page), 'menu', 'after a reload the welcome is not shown again');
          const afterReload = characterJson(await readSaved(page, '0/0'));
          assert.deepEqual(afterReload, saved, 'the look read back after the reload is the one saved');
          await tap(page, A.play(0));
          await waitForControl(page, A.resume, { timeout: 20000 });
          await sleep(800);
          await screenshot(page, out, `${name}-04-resume`);
          if (device.isLandscape) await assertNothingCropped(page, 'resume');
          await tap(page, A.resume);
          await waitForControl(page, A.home, { timeout: 30000 });
          await sleep(2500);

          await tap(page, A.photoPage);
          await tap(page, A.camera, { still: true });
          await sleep(3500);
          await screenshot(page, out, `${name}-05-photo`);
          // The photo's card goes away at a touch anywhere on the game.
          const box = await screenBox(page);
          await page.touchscreen.touchStart(box.left + box.width / 2, box.top + box.height / 2);
          await sleep(60);
          await page.touchscreen.touchEnd();
          await sleep(1200);
          await settled(page);
          const files = await storageFiles(page);
          assert.ok(files['tresselle/ScreenShot/0.png'], `the photo is in the browser storage (have: ${Object.keys(files).join(', ')})`);

          await page.reload({ waitUntil: 'load' });
          await page.waitForFunction(() => window.Module && window.Module.calledRun && window.Module.tresselleStorage);
          await toMenu(page);
          await tap(page, A.gallery);
          await waitForControl(page, A.galleryPhoto, { timeout: 20000 });
          await sleep(600);
          await screenshot(page, out, `${name}-06-gallery`);
          if (device.isLandscape) await assertNothingCropped(page, 'gallery');
          await page.close();

          // Closing the browser and starting it again on the same profile keeps it all.
          await browser.close();
          const again = await launch({ profile: userDataDir });
          try {
            page = await newPage(again.browser, device, lines);
            await openGame(page, url);
            assert.equal(await toMenu(page), 'menu', 'after a browser restart the welcome is not shown again');
            assert.deepEqual(characterJson(await readSaved(page, '0/0')), saved, 'the saved look survives a browser restart');
            assert.ok((await storageFiles(page))['tresselle/ScreenShot/0.png'], 'the photo survives a browser restart');
          } finally {
            await again.browser.close();
          }
          const errors = consoleErrors(lines);
          assert.deepEqual(errors, [], `errors on the console:\n${errors.map((e) => e.text).join('\n')}`);
        } finally {
          await browser.close().catch(() => {});
          removeProfile(userDataDir);
        }
      },
    });
  }
  return tests;
}
