// The browser tests of the web build:
//
//   node web/tests/run.mjs [--suite platform|game|all] [--site DIR] [--out DIR] [--only WORD]
//                          [--kill-runs N] [--game-kill-runs N]
//
// --suite: platform (the platform services alone, on a small program built here with em++, and
// the static server on a small site of its own),
// game (the site: its page, offline copy, and the game played by touch) or all (the default);
// --site: the site folder the web
// build made, for the game suite (default build/web/site); --out: where the
// screenshots go (default build/web-tests); --only: run the tests whose name has WORD;
// --kill-runs: how many saves the platform's save-kill test kills (default 24, or TRE_KILL_RUNS);
// --game-kill-runs: how many the game's own save-kill test kills (default 12, or
// TRE_GAME_KILL_RUNS): each of its runs plays into the salon first, so it costs far more time, and
// the storage layer itself is killed by the platform suite's own runs. Chromium
// is Debian's, found on PATH or named by TRE_CHROMIUM. The last line is the count:
// "web tests: N passed, N failed".
import fs from 'node:fs';
import path from 'node:path';
import { options, repoRoot as repo } from './lib/args.mjs';
import { startServer } from './lib/server.mjs';
import { e2eTests } from './e2e.mjs';
import { killTests } from './kill_save.mjs';
import { judgeTests } from './judge_test.mjs';
import { serverTests } from './site_server.mjs';
import { offlineTests } from './offline.mjs';
import { platformTests } from './platform.mjs';

const option = options().get;
const site = path.resolve(option('--site', path.join(repo, 'build/web/site')));
const out = path.resolve(option('--out', path.join(repo, 'build/web-tests')));
const only = option('--only', '');
const killRuns = Number(option('--kill-runs', process.env.TRE_KILL_RUNS || 24));
const gameKillRuns = Number(option('--game-kill-runs', process.env.TRE_GAME_KILL_RUNS || 12));
const suite = option('--suite', 'all');
if (!['platform', 'game', 'all'].includes(suite)) {
  console.error(`web tests: --suite is platform, game or all, not ${suite}`);
  process.exit(2);
}
const withGame = suite !== 'platform';

if (withGame && !fs.existsSync(path.join(site, 'index.html'))) {
  console.error(`web tests: no site in ${site} (build it with: bash scripts/web.sh --build-only)`);
  process.exit(2);
}

const server = withGame ? await startServer(site) : null;
const platform = suite !== 'game' ? platformTests({ killRuns }) : [];
const tests = [
  ...judgeTests(),
  ...(suite !== 'game' ? serverTests() : []),
  ...platform,
  ...(withGame ? offlineTests({ url: server.url, site }) : []),
  ...(withGame ? e2eTests({ url: server.url, out }) : []),
  ...(withGame ? killTests({ url: server.url, runs: gameKillRuns }) : []),
].filter((t) => !only || t.name.includes(only));

let passed = 0;
let failed = 0;
for (const t of tests) {
  const started = Date.now();
  try {
    await t.run();
    passed++;
    console.log(`PASS ${t.name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (e) {
    failed++;
    console.log(`FAIL ${t.name} (${((Date.now() - started) / 1000).toFixed(1)} s)\n  ${String(e && e.stack ? e.stack : e).split('\n').join('\n  ')}`);
  }
}
if (platform.cleanup) await platform.cleanup();
if (server) {
  await server.close();
  console.log(`screenshots in ${out}`);
}
console.log(`web tests: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
