// Starting Debian's Chromium headless for the tests: found on PATH (chromium, chromium-browser)
// or named by TRE_CHROMIUM; a fresh profile folder per start unless one is given (a test of
// saves across browser restarts passes the same folder twice).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import puppeteer from 'puppeteer-core';

export function findChromium() {
  const named = process.env.TRE_CHROMIUM;
  if (named) {
    if (!fs.existsSync(named)) throw new Error(`TRE_CHROMIUM names ${named}, which does not exist`);
    return named;
  }
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      const found = execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
      if (found) return found;
    } catch {
      // not this one
    }
  }
  throw new Error('no Chromium found: install Debian\'s chromium, or set TRE_CHROMIUM to its path');
}

export function freshProfile(prefix = 'tresselle-profile-') {
  return fs.mkdtempSync(path.join(os.tmpdir(), prefix));
}

export function removeProfile(dir) {
  fs.rmSync(dir, { recursive: true, force: true });
}

// A root user's Chromium refuses to start inside its sandbox.
const asRoot = typeof process.getuid === 'function' && process.getuid() === 0;

export async function launch({ profile, extraArgs = [] } = {}) {
  const userDataDir = profile || freshProfile();
  const args = [
    '--headless',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--disable-quic',
    // WebGL on the CPU (no GPU here): Chromium no longer falls back to it by itself.
    '--enable-unsafe-swiftshader',
    `--user-data-dir=${userDataDir}`,
    ...(asRoot ? ['--no-sandbox'] : []),
    ...extraArgs,
  ];
  const browser = await puppeteer.launch({
    executablePath: findChromium(),
    headless: true,
    ignoreDefaultArgs: true,
    args: [...args, '--remote-debugging-port=0', 'about:blank'],
    protocolTimeout: 120000,
  });
  return { browser, userDataDir, ownsProfile: !profile };
}

// The devices the tests play on: a phone, a tablet upright and the same tablet turned.
export const DEVICES = {
  phone: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: false },
  tablet: { width: 820, height: 1180, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: false },
  'tablet-landscape': { width: 1180, height: 820, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true },
};

// PIDs of the browser's renderer processes (the page's among them).
export async function rendererPids(browser) {
  const session = await browser.target().createCDPSession();
  try {
    const { processInfo } = await session.send('SystemInfo.getProcessInfo');
    return processInfo.filter((p) => p.type === 'renderer').map((p) => p.id);
  } finally {
    await session.detach().catch(() => {});
  }
}
