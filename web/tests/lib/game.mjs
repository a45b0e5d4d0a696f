// Driving the web build the way a child does: one finger on the touch screen, controls found by
// the operation they are bound to, never by where they happen to be drawn.
//
// The page exposes the game's controls listing (the replay runner's, app/controls.h) through
// the bridge of the web build's page glue (app/web_page.h): Module.tresselle.controls() gives
// every control bound to an operation with its rectangle in CSS pixels of the page ("page") and
// whether a finger can press it now ("reachable": shown, pressable, no pop-up over it). A tap
// goes to the centre of that rectangle.
import fs from 'node:fs';
import path from 'node:path';

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Reads the controls now on screen, each with its box ("client") and centre in CSS pixels of the
// page; null before the game runs.
export async function controls(page) {
  return page.evaluate(() => {
    const M = window.Module;
    if (!M || !M.calledRun || !M.tresselle) return null;
    return JSON.parse(M.tresselle.controls()).map((c) => {
      const [left, top, width, height] = c.page;
      return { ...c, client: { left, top, width, height }, centre: [left + width / 2, top + height / 2] };
    });
  });
}

// Waits until a finger can press a control bound to `action`; returns it.
export async function waitForControl(page, action, { timeout = 30000 } = {}) {
  const until = Date.now() + timeout;
  let last = null;
  while (Date.now() < until) {
    const list = await controls(page);
    if (list) {
      last = list;
      const found = list.find((c) => c.action === action && c.reachable);
      if (found) return found;
    }
    await sleep(100);
  }
  const seen = last ? last.filter((c) => c.reachable).map((c) => c.action).join(', ') : '(no listing)';
  throw new Error(`no control bound to ${action} within reach in ${timeout} ms; within reach: ${seen}`);
}

// Whether a finger can press a control bound to `action` now.
export async function hasControl(page, action) {
  const list = (await controls(page)) || [];
  return list.some((c) => c.action === action && c.reachable);
}

// Waits until a control bound to `action` is within reach and has stopped moving (the same
// place in two listings a few frames apart), as a tool bar after its page was turned.
export async function waitForStillControl(page, action, { timeout = 30000 } = {}) {
  const until = Date.now() + timeout;
  let before = await waitForControl(page, action, { timeout });
  for (;;) {
    await sleep(150);
    const now = await waitForControl(page, action, { timeout: Math.max(1, until - Date.now()) });
    const moved = ['left', 'top', 'width', 'height'].some((k) => Math.abs(now.client[k] - before.client[k]) > 0.5);
    if (!moved) return now;
    if (Date.now() > until) throw new Error(`the control bound to ${action} did not stop moving within ${timeout} ms`);
    before = now;
  }
}

// A tap with one finger at the centre of the control bound to `action`; with `still`, once
// the control has stopped moving.
export async function tap(page, action, options = {}) {
  const c = options.still ? await waitForStillControl(page, action, options) : await waitForControl(page, action, options);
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

// One file of the data folder (a path below it) as bytes, or null when it is missing.
export async function readSavedBytes(page, relative) {
  const b64 = await page.evaluate((p) => {
    const M = window.Module;
    let bytes;
    try { bytes = M.FS.readFile(`${M.tresselleStorage.folder}/${p}`); } catch { return null; }
    let text = '';
    for (let i = 0; i < bytes.length; i++) text += String.fromCharCode(bytes[i]);
    return btoa(text);
  }, relative);
  return b64 === null ? null : Buffer.from(b64, 'base64');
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
