// Driving the web build the way a child does: one finger on the touch screen, controls found by
// the operation they are bound to, never by where they happen to be drawn.
//
// The page exposes the game's controls listing (the replay runner's, app/controls.h) through
// the bridge of the web build's page glue. What the harness relies on:
//   Module.ccall('tre_web_controls_json', 'string')  the listing as JSON: an array of
//       {action, path, rect: [x, y, w, h] in 1080 x 1920 reference pixels of the game's
//        screen (top-left origin), interactable, visible}
//   Module.ccall('tre_web_world_to_screen', ...)      not needed: world points are mapped
//       through the listing's own screen (see worldPoint below)
// The game's screen is the canvas's drawing area; the harness maps reference pixels onto the
// canvas's box on the page, so a control's centre becomes a CSS point for the touch.
import fs from 'node:fs';
import path from 'node:path';

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Reads the controls now on screen, each with its centre and box in CSS pixels of the page.
export async function controls(page) {
  return page.evaluate(() => {
    const M = window.Module;
    if (!M || !M.calledRun) return null;
    let text = null;
    if (typeof window.tresselleControls === 'function') text = window.tresselleControls();
    else if (typeof M.tresselleControls === 'function') text = M.tresselleControls();
    else if (typeof M.ccall === 'function' && M._tre_web_controls_json) text = M.ccall('tre_web_controls_json', 'string', [], []);
    if (text === null || text === undefined) return null;
    const list = typeof text === 'string' ? JSON.parse(text) : text;
    const canvas = document.querySelector('canvas');
    const box = canvas.getBoundingClientRect();
    // The game's screen inside the canvas: where the page draws its 9:16 picture, as the
    // page glue reports it (Module.tresselleScreenBox, CSS pixels), else the whole canvas.
    const screen = (typeof M.tresselleScreenBox === 'function' && M.tresselleScreenBox()) ||
      { left: box.left, top: box.top, width: box.width, height: box.height };
    return list.map((c) => {
      const [x, y, w, h] = c.rect;
      const kx = screen.width / 1080;
      const ky = screen.height / 1920;
      const client = { left: screen.left + x * kx, top: screen.top + y * ky, width: w * kx, height: h * ky };
      return { ...c, client, centre: [client.left + client.width / 2, client.top + client.height / 2] };
    });
  });
}

// Waits until a control bound to `action` is on screen and can be pressed; returns it.
export async function waitForControl(page, action, { timeout = 30000 } = {}) {
  const until = Date.now() + timeout;
  let last = null;
  while (Date.now() < until) {
    const list = await controls(page);
    if (list) {
      last = list;
      const found = list.find((c) => c.action === action && c.visible && c.interactable);
      if (found) return found;
    }
    await sleep(100);
  }
  const seen = last ? last.filter((c) => c.visible).map((c) => c.action).join(', ') : '(no listing)';
  throw new Error(`no control bound to ${action} within ${timeout} ms; on screen: ${seen}`);
}

export async function hasControl(page, action) {
  const list = (await controls(page)) || [];
  return list.some((c) => c.action === action && c.visible);
}

// A tap with one finger at the centre of the control bound to `action`.
export async function tap(page, action, options) {
  const c = await waitForControl(page, action, options);
  await page.touchscreen.touchStart(c.centre[0], c.centre[1]);
  await sleep(60);
  await page.touchscreen.touchEnd();
  await sleep(60);
  return c;
}

// A one-finger drag through CSS points, `steps` moves between each pair, `stepMs` apart.
export async function drag(page, points, { steps = 12, stepMs = 16 } = {}) {
  const [first, ...rest] = points;
  await page.touchscreen.touchStart(first[0], first[1]);
  let from = first;
  for (const to of rest) {
    for (let i = 1; i <= steps; i++) {
      const t = i / steps;
      await page.touchscreen.touchMove(from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t);
      await sleep(stepMs);
    }
    from = to;
  }
  await page.touchscreen.touchEnd();
}

// Everything the page says on its console, and every uncaught error, kept for the checks.
export function watchConsole(page, sink) {
  page.on('console', (m) => sink.push({ type: m.type(), text: m.text() }));
  page.on('pageerror', (e) => sink.push({ type: 'pageerror', text: String(e && e.stack ? e.stack : e) }));
  page.on('requestfailed', (r) => sink.push({ type: 'requestfailed', text: `${r.url()} ${r.failure()?.errorText}` }));
}

export function consoleErrors(lines) {
  return lines.filter((l) => l.type === 'error' || l.type === 'pageerror');
}

// Opens the game's page and waits until it runs (the data folder loaded, main started).
export async function openGame(page, url, { trace = false } = {}) {
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.Module && window.Module.calledRun && window.Module.tresselleStorage, { timeout: 60000 });
  // Every change and write-back of the data folder on the console from now on.
  if (trace) await page.evaluate(() => { window.Module.tresselleStorage.trace = true; });
}

export async function storageFiles(page) {
  return page.evaluate(() => window.Module.tresselleStorage.listFiles());
}

export async function readSaved(page, relative) {
  return page.evaluate((p) => window.Module.tresselleStorage.readText(p), relative);
}

// The JSON text a character save file carries inside its binary stream.
export function characterJson(fileText) {
  if (!fileText) return null;
  const start = fileText.indexOf('{');
  const end = fileText.lastIndexOf('}');
  if (start < 0 || end < start) return null;
  try {
    return JSON.parse(fileText.slice(start, end + 1));
  } catch {
    return null;
  }
}

export async function screenshot(page, dir, name) {
  fs.mkdirSync(dir, { recursive: true });
  const file = path.join(dir, `${name}.png`);
  await page.screenshot({ path: file });
  return file;
}
