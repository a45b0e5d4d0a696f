// Command-line options of the test runner and the benchmark: `--name value` pairs, and the
// repository's root for the default paths.
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');

export function options(argv = process.argv.slice(2)) {
  return {
    get: (name, fallback) => {
      const i = argv.indexOf(name);
      return i >= 0 && i + 1 < argv.length ? argv[i + 1] : fallback;
    },
    has: (name) => argv.includes(name),
  };
}
