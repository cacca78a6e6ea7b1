// CPU seconds of Chromium's processes, read from /proc: shared by the web
// benchmarks so that they all measure the same way.
import fs from 'node:fs';

// CPU seconds of one process: the run time of each of its threads, to the
// nanosecond (/proc/PID/stat counts in hundredths, too coarse for a share
// of a few per cent over seconds); its utime and stime where that is missing.
function processSeconds(pid, statTicks) {
  try {
    let ns = 0;
    for (const task of fs.readdirSync(`/proc/${pid}/task`)) {
      try {
        ns += Number(fs.readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[0]);
      } catch {
        // a thread that has just ended
      }
    }
    return ns / 1e9;
  } catch {
    return statTicks / 100;  // USER_HZ
  }
}

// CPU seconds (user + system) of a process and all its descendants; `kinds`
// gets the seconds of each kind of process among them.
export function cpuSeconds(root, kinds = {}) {
  const parents = new Map();
  for (const pid of fs.readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(pid), {ppid: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12])});
    } catch {
      // gone meanwhile
    }
  }
  const inTree = (pid) => {
    for (let p = pid; p > 1; p = parents.get(p)?.ppid ?? 0)
      if (p === root) return true;
    return false;
  };
  let seconds = 0;
  for (const [pid, info] of parents) {
    if (!inTree(pid)) continue;
    const own = processSeconds(pid, info.ticks);
    seconds += own;
    let kind = 'browser';
    try {
      const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      kind = (cmd.match(/--utility-sub-type=([a-zA-Z.]+)/) || cmd.match(/--type=([a-z-]+)/) || [0, kind])[1];
    } catch {
      // gone meanwhile
    }
    kinds[kind] = (kinds[kind] || 0) + own;
  }
  return seconds;
}

// The share of one core that all of the browser's processes take over the
// next `seconds`, in per cent, and the share of each kind of process.
export async function cpuShare(browser, seconds) {
  const pid = browser.process().pid;
  const kindsBefore = {}, kindsAfter = {};
  const before = cpuSeconds(pid, kindsBefore), start = Date.now();
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const used = cpuSeconds(pid, kindsAfter) - before, wall = (Date.now() - start) / 1000;
  const kinds = {};
  for (const k of Object.keys(kindsAfter)) kinds[k] = (100 * ((kindsAfter[k] || 0) - (kindsBefore[k] || 0))) / wall;
  return {percent: (100 * used) / wall, used, wall, kinds};
}
