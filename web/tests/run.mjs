// The browser tests of the web build:
//
//   node web/tests/run.mjs [--site DIR] [--out DIR] [--only WORD] [--kill-runs N]
//
// --site: the site folder the web build made (default build/web/site); --out: where the
// screenshots go (default build/web-tests); --only: run the tests whose name has WORD;
// --kill-runs: how many saves the save-kill test kills (default 24, or TRE_KILL_RUNS). Chromium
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

const option = options().get;
const site = path.resolve(option('--site', path.join(repo, 'build/web/site')));
const out = path.resolve(option('--out', path.join(repo, 'build/web-tests')));
const only = option('--only', '');
const killRuns = Number(option('--kill-runs', process.env.TRE_KILL_RUNS || 24));

if (!fs.existsSync(path.join(site, 'index.html'))) {
  console.error(`web tests: no site in ${site} (build it with: bash scripts/web.sh --build-only)`);
  process.exit(2);
}

const server = await startServer(site);
const url = server.url;
const tests = [
  ...judgeTests(),
  ...serverTests(),
  ...offlineTests({ url, site }),
  ...e2eTests({ url, out }),
  ...killTests({ url, runs: killRuns }),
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
await server.close();
console.log(`screenshots in ${out}`);
console.log(`web tests: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
