// The page's side of the UCI worker: lines out, parsed info lines and bestmove answers back.
export class UciClient {
  constructor(url) {
    this.worker = new Worker(url);
    this.listeners = new Set();
    this.worker.onmessage = (event) => this.listeners.forEach((f) => f(String(event.data)));
  }

  send(line) {
    this.worker.postMessage(line);
  }

  onLine(listener) {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  // The first line for which `test` holds.
  waitFor(test) {
    return new Promise((resolve) => {
      const off = this.onLine((line) => {
        if (test(line)) {
          off();
          resolve(line);
        }
      });
    });
  }

  // The engine's options; this.stopMode is how the worker stops a search ('shared', where the
  // page is cross-origin isolated, or 'restart').
  async start() {
    const options = [];
    const off = this.onLine((line) => {
      if (line.startsWith('option ')) options.push(line);
      this.stopMode = /^info string stop by (\w+):/.exec(line)?.[1] ?? this.stopMode;
    });
    this.send('uci');
    await this.waitFor((line) => line === 'uciok');
    off();
    this.send('isready');
    await this.waitFor((line) => line === 'readyok');
    return options;
  }
}

// "info depth 12 ... multipv 2 score cp 31 ... pv e2e4 e7e5": the fields a page shows.
export function parseInfo(line) {
  const words = line.split(' ');
  const info = {};
  for (let i = 1; i < words.length; ++i) {
    const w = words[i];
    if (w === 'pv') {
      info.pv = words.slice(i + 1);
      break;
    }
    if (w === 'score') {
      info.score = { kind: words[i + 1], value: Number(words[i + 2]) };
      i += 2;
    } else if (w === 'lowerbound' || w === 'upperbound') {
      info.bound = w;
    } else if (['depth', 'seldepth', 'multipv', 'nodes', 'nps', 'time'].includes(w)) {
      info[w] = Number(words[++i]);
    }
  }
  return info;
}
