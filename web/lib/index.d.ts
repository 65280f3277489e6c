// Types of the vardle package.

/**
 * Anything the module can be compiled from; the package's dist/vardle.wasm by default, or its
 * build on shared memory, sharedWasmURL (cross-origin isolated pages and Node only).
 */
export type WasmSource = WebAssembly.Module | URL | string | ArrayBuffer | ArrayBufferView;

export interface EngineOptions {
  /** Hash budget in megabytes (at least 1); 64 by default. */
  hashMB?: number;
  wasm?: WasmSource;
}

export interface PVReport {
  type: 'pv';
  /** Line of analysis, 0 for the best. */
  line: number;
  depth: number;
  selDepth: number;
  /** Centipawns for the side to move; mate scores are 28000 and more (or -28000 and less). */
  score: number;
  /** Mate in so many moves: positive when the side to move mates, negative when it is mated. */
  mate: number;
  /** A root move that failed high ('lower') or low ('upper'): pv holds that move only. */
  bound: 'lower' | 'upper' | null;
  nodes: number;
  ms: number;
  /** Coordinate moves, lower-case promotion letters. */
  pv: string[];
}

export type Report =
  | PVReport
  | { type: 'nodes'; nodes: number; ms: number }
  | { type: 'depth'; depth: number; selDepth: number }
  | { type: 'currmove'; move: string; number: number; count: number; line: number }
  | { type: 'message'; text: string };

export interface AnalyseOptions {
  /** Iterations to search (1 to 60). */
  depth?: number;
  /** Analysis for about this long; the clock is read at every root report. */
  seconds?: number;
  /** Until stop() or the engine's last iteration. */
  infinite?: boolean;
  /** Lines of analysis (infinite or timed analysis). */
  lines?: number;
  onReport?: (report: Report) => void;
}

export interface AnalyseResult {
  bestMove: string | null;
  ponder: string | null;
  score: number;
  mate: number;
  depth: number;
  nodes: number;
  ms: number;
  /** The last full line of each line of analysis. */
  lines: PVReport[];
}

export interface BenchResult {
  depth: number;
  /** The bench signature: the same figure as `vardle bench DEPTH`. */
  nodes: number;
  ms: number;
  nps: number;
  positions: { fen: string; nodes: number }[];
}

export class VardleEngine {
  static create(options?: EngineOptions): Promise<VardleEngine>;
  /** Kilobytes the hash tables were given. */
  readonly hashKB: number;
  readonly version: string;
  /** FEN or 'startpos', then moves in coordinate form ("e2e4", "e7e8q"). */
  setPosition(fen?: string, moves?: string[]): void;
  newGame(): void;
  /** Runs on the calling thread and returns when the search ends. */
  analyse(options?: AnalyseOptions): AnalyseResult;
  /** Ends the running search; call it from a report handler. */
  stop(): void;
  bench(depth?: number): BenchResult;
  quit(): void;
}

export function createEngine(options?: EngineOptions): Promise<VardleEngine>;
export function compileVardle(source?: WasmSource): Promise<WebAssembly.Module>;
/** A fresh emscripten module instance with its own engine. */
export function loadVardle(source?: WasmSource): Promise<unknown>;
/** URL of dist/vardle-shared.wasm, the module on shared memory. */
export const sharedWasmURL: URL;
/** URL of the UCI worker script: new Worker(uciWorkerURL). */
export const uciWorkerURL: string;
