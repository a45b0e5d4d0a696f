// Where the time of a drag went, from what Chromium records: a trace (each process's threads)
// and the page's sampling CPU profile. Lines of text for the benchmark's report.

// Busy share of each thread over the traced span: the union of its complete events' intervals
// (nested events count once), the busiest first.
export function summariseTrace(trace, { top = 8 } = {}) {
  const events = Array.isArray(trace) ? trace : trace.traceEvents;
  const processNames = new Map();
  const threadNames = new Map();
  const spans = new Map();
  let start = Infinity;
  let end = -Infinity;
  for (const e of events) {
    if (e.ph === 'M' && e.name === 'process_name') processNames.set(e.pid, e.args.name);
    if (e.ph === 'M' && e.name === 'thread_name') threadNames.set(`${e.pid}:${e.tid}`, e.args.name);
    if (e.ph !== 'X' || typeof e.dur !== 'number' || typeof e.ts !== 'number') continue;
    const key = `${e.pid}:${e.tid}`;
    if (!spans.has(key)) spans.set(key, []);
    spans.get(key).push([e.ts, e.ts + e.dur]);
    start = Math.min(start, e.ts);
    end = Math.max(end, e.ts + e.dur);
  }
  const wall = end - start;
  if (!(wall > 0)) return ['trace: no timed events'];
  const rows = [];
  for (const [key, list] of spans) {
    list.sort((a, b) => a[0] - b[0]);
    let busy = 0;
    let [from, to] = list[0];
    for (const [s, e] of list.slice(1)) {
      if (s > to) { busy += to - from; from = s; to = e; } else if (e > to) to = e;
    }
    busy += to - from;
    const pid = Number(key.split(':')[0]);
    rows.push({ name: `${processNames.get(pid) || `pid ${pid}`} / ${threadNames.get(key) || key}`, share: busy / wall });
  }
  rows.sort((a, b) => b.share - a.share);
  return [`trace over ${(wall / 1e6).toFixed(1)} s, busiest threads (share of wall time with an event running):`,
    ...rows.slice(0, top).map((r) => `  ${(100 * r.share).toFixed(0).padStart(3)} %  ${r.name}`)];
}

// Self time by function in the page's main thread (wasm functions by their names when the build
// keeps them), the largest first, with the idle and garbage-collection shares.
export function summariseProfile(profile, { top = 12 } = {}) {
  if (!profile || !profile.nodes || !profile.samples) return ['cpu profile: none'];
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const counts = new Map();
  for (const id of profile.samples) counts.set(id, (counts.get(id) || 0) + 1);
  const self = new Map();
  let total = 0;
  for (const [id, n] of counts) {
    const f = byId.get(id).callFrame;
    const name = f.functionName || '(anonymous)';
    const where = f.url ? ` ${f.url.split('/').pop()}` : '';
    const key = name.startsWith('(') ? name : `${name}${where}`;
    self.set(key, (self.get(key) || 0) + n);
    total += n;
  }
  const rows = [...self].sort((a, b) => b[1] - a[1]);
  return [`page main thread, ${total} samples, self time:`,
    ...rows.slice(0, top).map(([k, n]) => `  ${(100 * n / total).toFixed(1).padStart(5)} %  ${k}`)];
}
