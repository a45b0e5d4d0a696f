// The steps of a child's way through the game, shared by the end-to-end tests, the save-kill
// test and the benchmark.
import { sleep, tap, waitForControl, hasControl, controls, drag } from './game.mjs';

export const A = {
  age: 'UiWelcome.OnAgeValueChanged()',
  ageSubmit: 'UiWelcome.OnAgeSubmitButtonClick()',
  play: (id) => `UiCharacterSelection.OnPlayButtonClick(${id})`,
  settings: 'UiCharacterSelection.OnSettingsButtonClick()',
  gallery: 'UiCharacterSelection.OnGalleryButtonClick()',
  music: 'UiSettings.StopMusic()',
  settingsClose: 'UiSettings.OnCloseButtonClick()',
  resume: 'UiResume.ResumeCharacterButtonClick()',
  scissors: 'UiGameplay.OnScissorsButtonClick()',
  scissorsPage: 'HorizontalScrollSnapNew.ChangePage(1)',
  drier: 'UiGameplay.OnHairDrierButtonClick()',
  home: 'UiGameplay.OnHomeButtonClick()',
  photoPage: 'HorizontalScrollSnapNew.ChangePage(7)',
  camera: 'UiGameplay.OnCameraButtonClick()',
  galleryPhoto: 'GalleryImageDetails.SharePicture()',
};

// From the page's start to the character menu: through the welcome and its age question the
// first time, straight there later.
export async function toMenu(page, { timeout = 60000 } = {}) {
  const until = Date.now() + timeout;
  while (Date.now() < until) {
    if (await hasControl(page, A.play(0))) return 'menu';
    if (await hasControl(page, A.age)) {
      await tap(page, A.age);
      await tap(page, A.ageSubmit);
      await waitForControl(page, A.play(0), { timeout: 20000 });
      return 'welcome';
    }
    await sleep(150);
  }
  throw new Error('neither the welcome nor the menu came up');
}

// Menu → the salon with character `id`, through the resume screen when she has a saved look
// (resumed). Returns whether the resume screen was shown.
export async function toSalon(page, id = 0) {
  await tap(page, A.play(id));
  const until = Date.now() + 30000;
  while (Date.now() < until) {
    if (await hasControl(page, A.home)) return false;
    if (await hasControl(page, A.resume)) {
      await tap(page, A.resume);
      await waitForControl(page, A.home, { timeout: 30000 });
      return true;
    }
    await sleep(150);
  }
  throw new Error('the salon did not come up');
}

// The game's screen box (CSS pixels of the page), without the bars around it.
export async function screenBox(page) {
  return page.evaluate(() => JSON.parse(window.Module.tresselle.screenBox()));
}

// A point of the game's 1080 x 1920 reference screen (top-left origin) in CSS pixels.
export async function referencePoint(page, x, y) {
  const b = await screenBox(page);
  return [b.left + (x / 1080) * b.width, b.top + (y / 1920) * b.height];
}

// A cut: the scissors from the tool bar's second page, then a finger across the long hair at
// both sides of her face.
export async function cutHair(page) {
  await tap(page, A.scissorsPage);
  await tap(page, A.scissors, { still: true });
  await sleep(300);
  const from = await referencePoint(page, 150, 820);
  const to = await referencePoint(page, 930, 800);
  await drag(page, [from, to], { steps: 30, stepMs: 20 });
  await sleep(300);
}

export { controls };
