// The save-kill test's judge, on small folders made up here: it must tell a sound reload from
// a lost file, a file that is neither old nor new, and a write-back that is only half there.
import assert from 'node:assert/strict';
import { judge } from './kill_save.mjs';
import { recordChange } from './offline.mjs';

const folder = (entries) => Object.fromEntries(Object.entries(entries).map(([k, hash]) => [k, { size: 1, hash }]));
const group = (entries) => new Map(Object.entries(entries));

export function judgeTests() {
  return [{
    name: 'the save-kill judge tells old, new, lost and mixed folders apart',
    run: async () => {
      const before = folder({ 'tresselle/0/0': 'a0', 'tresselle/preferences.json': 'p0' });
      const photo = [group({ 'tresselle/ScreenShot/0.png': 'i1', 'tresselle/preferences.json': 'p1' })];
      const twoSaves = [group({ 'tresselle/0/0': 'a1' }), group({ 'tresselle/0/0': 'a2', 'tresselle/savedGame.dat': 'g1' })];
      const cases = [
        ['nothing written back', before, photo, true],
        ['the whole write-back there', folder({ 'tresselle/0/0': 'a0', 'tresselle/preferences.json': 'p1', 'tresselle/ScreenShot/0.png': 'i1' }), photo, true],
        ['a photo without its settings', folder({ 'tresselle/0/0': 'a0', 'tresselle/preferences.json': 'p0', 'tresselle/ScreenShot/0.png': 'i1' }), photo, false],
        ['settings without their photo', folder({ 'tresselle/0/0': 'a0', 'tresselle/preferences.json': 'p1' }), photo, false],
        ['a file lost', folder({ 'tresselle/preferences.json': 'p0' }), [], false],
        ['a file neither old nor new', folder({ 'tresselle/0/0': 'zz', 'tresselle/preferences.json': 'p0' }), [group({ 'tresselle/0/0': 'a1' })], false],
        ['the first of two write-backs there', folder({ 'tresselle/0/0': 'a1', 'tresselle/preferences.json': 'p0' }), twoSaves, true],
        ['both of two write-backs there', folder({ 'tresselle/0/0': 'a2', 'tresselle/preferences.json': 'p0', 'tresselle/savedGame.dat': 'g1' }), twoSaves, true],
        ['the second without the first', folder({ 'tresselle/0/0': 'a0', 'tresselle/preferences.json': 'p0', 'tresselle/savedGame.dat': 'g1' }), twoSaves, false],
      ];
      for (const [what, after, groups, sound] of cases) {
        const problem = judge(before, after, groups);
        assert.equal(problem === null, sound, `${what}: judged ${problem === null ? 'sound' : problem}`);
      }
      // Killed after every write-back had ended: only the whole new folder is sound.
      const settled = [
        ['nothing written back', before, photo, false],
        ['the whole write-back there', folder({ 'tresselle/0/0': 'a0', 'tresselle/preferences.json': 'p1', 'tresselle/ScreenShot/0.png': 'i1' }), photo, true],
        ['the first of two write-backs only', folder({ 'tresselle/0/0': 'a1', 'tresselle/preferences.json': 'p0' }), twoSaves, false],
      ];
      for (const [what, after, groups, sound] of settled) {
        const problem = judge(before, after, groups, { settled: true });
        assert.equal(problem === null, sound, `settled, ${what}: judged ${problem === null ? 'sound' : problem}`);
      }
    },
  }, {
    name: 'the update test\'s record check accepts a start counted and nothing else',
    run: async () => {
      // A made-up record: a header, the count of starts at byte 6, and a flag after it.
      const record = (count, flag = 0, extra = []) => {
        const b = Buffer.alloc(12 + extra.length);
        b.write('head', 0, 'latin1');
        b.writeInt32LE(count, 6);
        b[10] = flag;
        Buffer.from(extra).copy(b, 12);
        return b;
      };
      const cases = [
        ['one start counted', record(1), record(2), true],
        ['two starts counted of two pages started', record(1), record(3), true, 2],
        ['a count carried into its next byte', record(255), record(256), true],
        ['not written at the start', record(3), record(3), false],
        ['two starts counted', record(1), record(3), false],
        ['the count gone down', record(2), record(1), false],
        ['another value changed too', record(1), record(2, 1), false],
        ['another value changed alone', record(1), record(1, 1), false],
        ['grown longer', record(1), record(2, 0, [7]), false],
        ['gone', record(1), null, false],
      ];
      for (const [what, before, after, sound, starts = 1] of cases) {
        const problem = recordChange(before, after, starts);
        assert.equal(problem === null, sound, `${what}: judged ${problem === null ? 'sound' : problem}`);
      }
    },
  }];
}
