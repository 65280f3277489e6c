// The engine for page and Node authors: one instance of the WebAssembly library driven through
// its nineteen exports, with the seven host callbacks as JavaScript functions. A search runs
// on the calling thread and returns when it ends; its reports arrive as it works, and a report
// handler may stop it. (A page that must stay responsive while the engine thinks runs it in a
// worker: see uci-worker.js.)
import { loadVardle } from './load.js';

// Slots of the callback table, in the order the engine expects them.
const Signatures = ['v', 'vj', 'vii', 'viii', 'vii', 'vi', 'iiiiiii'];
const PointerSize = 4;
const MaxIterations = 60;

function parseLine(text) {
  const words = text.trim().split(/\s+/).filter(Boolean);
  let kind = 0;
  if (words.length === 1 && /[!?]$/.test(words[0])) {
    kind = words[0].endsWith('!') ? 1 : -1;
    words[0] = words[0].slice(0, -1);
  }
  return { kind, moves: words.map((m) => m.toLowerCase()) };
}

export class VardleEngine {
  static async create({ hashMB = 64, wasm } = {}) {
    return new VardleEngine(await loadVardle(wasm), hashMB);
  }

  constructor(module, hashMB) {
    this.module = module;
    this.search = null;
    const m = module;
    const handlers = [
      () => {},
      (nodes) => this.#onNodes(Number(nodes)),
      (depth, selDepth) => this.#onDepth(depth, selDepth),
      (move, number, count) => this.#onCurrentMove(m.UTF8ToString(move), number, count),
      (text, score) => this.#onPV(m.UTF8ToString(text), score),
      (text) => this.#emit({ type: 'message', text: m.UTF8ToString(text) }),
      () => 0, // no tablebases in the browser
    ];
    this.functions = handlers.map((f, i) => m.addFunction(f, Signatures[i]));
    this.table = m._malloc(PointerSize * this.functions.length);
    this.functions.forEach((f, i) => {
      m.HEAP32[(this.table >> 2) + i] = f;
    });
    // No tablebases, no log; the kilobytes the hash tables were given.
    this.hashKB = this.#call((logDir) => m._VardleInit(hashMB * 1024, this.table, logDir, 0, 0, 1), '');
  }

  #call(fn, text) {
    const p = this.module.allocateUTF8(text);
    try {
      return fn(p);
    } finally {
      this.module._free(p);
    }
  }

  get version() {
    return this.module.UTF8ToString(this.module._VardleGetVersion());
  }

  // The start position when `fen` is empty or 'startpos'; then the moves in coordinate form.
  setPosition(fen = 'startpos', moves = []) {
    const m = this.module;
    if (!fen || fen === 'startpos') m._VardleSetStartPosition();
    else this.#call(m._VardleSetPosition, fen);
    for (const move of moves) this.#call(m._VardleEnterMove, move);
  }

  // A new game: the hash tables forget the last one.
  newGame() {
    this.module._VardleClearHashtable();
  }

  // Searches the position set last. Limits: depth (iterations), seconds, or infinite (until
  // stop() or the engine's last iteration); lines of analysis (1 to 64, infinite and timed
  // analysis only). onReport(report) hears every report as it arrives. Returns the result.
  analyse({ depth, seconds, infinite = false, lines = 1, onReport } = {}) {
    const m = this.module;
    if (this.search) throw new Error('vardle: a search is already running');
    const timed = !infinite && !depth && seconds > 0;
    if (depth > 0 && !infinite) m._VardleSetDepth(Math.min(depth, MaxIterations));
    else m._VardleSetInfinite();
    const search = {
      onReport,
      start: performance.now(),
      deadline: timed ? performance.now() + seconds * 1000 : Infinity,
      depth: 0,
      selDepth: 0,
      nodes: 0,
      line: 0,
      moveNumber: 0,
      lines: [],
      stopped: false,
    };
    this.search = search;
    try {
      m._VardleAnalyse(0, depth > 0 && !infinite ? 1 : lines);
    } finally {
      this.search = null;
    }
    const best = search.lines[0];
    return {
      bestMove: best?.pv[0] ?? null,
      ponder: best?.pv[1] ?? null,
      score: best?.score ?? 0,
      mate: best?.mate ?? 0,
      depth: search.depth,
      nodes: search.nodes,
      ms: performance.now() - search.start,
      lines: search.lines.filter(Boolean),
    };
  }

  // Ends the running search at the engine's next look at its stop flag (within a few thousand
  // nodes); from a report handler, or between searches, where it does nothing.
  stop() {
    if (this.search) {
      this.search.stopped = true;
      this.module._VardleStopAnalyse();
    }
  }

  // The bench of `vardle bench`: its positions, each with cleared tables, to a fixed depth.
  bench(depth = 9) {
    const m = this.module;
    const positions = [];
    let nodes = 0;
    let ms = 0;
    for (let i = 0; i < m._VardleWebBenchPositionCount(); ++i) {
      const fen = m.UTF8ToString(m._VardleWebBenchPosition(i));
      m._VardleClearHashtable();
      this.setPosition(fen);
      const result = this.analyse({ depth });
      positions.push({ fen, nodes: result.nodes });
      nodes += result.nodes;
      ms += result.ms;
    }
    return { depth, nodes, ms, nps: ms > 0 ? Math.round((nodes * 1000) / ms) : 0, positions };
  }

  quit() {
    const m = this.module;
    m._VardleQuit();
    m._free(this.table);
    this.functions.forEach((f) => m.removeFunction(f));
    this.functions = [];
  }

  #emit(report) {
    const s = this.search;
    if (!s) return;
    if (s.onReport) s.onReport(report);
    // The clock is looked at whenever the engine reports: at every root move.
    if (!s.stopped && performance.now() >= s.deadline && s.lines.length > 0) this.stop();
  }

  #elapsed() {
    return Math.round(performance.now() - this.search.start);
  }

  #onNodes(nodes) {
    if (!this.search) return;
    this.search.nodes = nodes;
    this.#emit({ type: 'nodes', nodes, ms: this.#elapsed() });
  }

  #onDepth(depth, selDepth) {
    if (!this.search) return;
    Object.assign(this.search, { depth, selDepth });
    this.#emit({ type: 'depth', depth, selDepth });
  }

  #onCurrentMove(move, number, count) {
    const s = this.search;
    if (!s) return;
    // Line k of a search of several lines starts its pass at root move k + 1.
    if (number <= s.moveNumber) s.line = number - 1;
    s.moveNumber = number;
    this.#emit({ type: 'currmove', move: move.toLowerCase(), number, count, line: s.line });
  }

  #onPV(text, score) {
    const s = this.search;
    if (!s) return;
    const { kind, moves } = parseLine(text);
    const report = {
      type: 'pv',
      line: s.line,
      depth: s.depth,
      selDepth: s.selDepth,
      score,
      mate: this.module._VardleWebMateInMoves(score),
      bound: kind === 1 ? 'lower' : kind === -1 ? 'upper' : null,
      nodes: s.nodes,
      ms: this.#elapsed(),
      pv: moves,
    };
    if (kind === 0 && moves.length > 0) s.lines[s.line] = report;
    this.#emit(report);
  }
}

export function createEngine(options) {
  return VardleEngine.create(options);
}
