// The vardle package: the engine as WebAssembly with a JavaScript API (engine.js) and a UCI
// Web Worker (uci-worker.js).
export { VardleEngine, createEngine } from './engine.js';
export { compileVardle, loadVardle, sharedWasmURL } from './load.js';

// Where the UCI worker script lies, for new Worker(uciWorkerURL).
export const uciWorkerURL = new URL('./uci-worker.js', import.meta.url).href;
