// Loading the WebAssembly module: compiled once (from the package's dist/vardle.wasm unless told
// otherwise) and instantiated through the emscripten loader, in a page, a worker or Node alike.
// The package holds two builds of it: vardle.wasm, for any host, and vardle-shared.wasm, whose
// memory is a SharedArrayBuffer (cross-origin isolated pages and Node), so that a second
// instance on another thread can stop its search (see stopper.js).
const defaultWasmURL = new URL('../dist/vardle.wasm', import.meta.url);
export const sharedWasmURL = new URL('../dist/vardle-shared.wasm', import.meta.url);

// Shared memory is there for the asking in Node and in cross-origin isolated pages.
export function sharedMemoryAvailable() {
  return typeof SharedArrayBuffer === 'function' && globalThis.crossOriginIsolated !== false;
}

// The shared build imports its memory; the other one makes its own.
export function isSharedBuild(wasm) {
  return WebAssembly.Module.imports(wasm).some((entry) => entry.kind === 'memory');
}

const runsInNode =
  typeof process === 'object' && typeof process.versions?.node === 'string' &&
  typeof WorkerGlobalScope === 'undefined' && typeof window === 'undefined';

async function readBytes(url) {
  if (runsInNode && url.protocol === 'file:') {
    const { readFile } = await import('node:fs/promises');
    return readFile(url);
  }
  const response = await fetch(url);
  if (!response.ok) throw new Error(`vardle: cannot load ${url}: ${response.status}`);
  return response.arrayBuffer();
}

// A WebAssembly.Module; `source` may be one already, a URL (or its text), or the file's bytes.
export async function compileVardle(source = defaultWasmURL) {
  if (source instanceof WebAssembly.Module) return source;
  if (source instanceof ArrayBuffer || ArrayBuffer.isView(source))
    return WebAssembly.compile(source);
  const url = new URL(source, defaultWasmURL);
  if (!runsInNode && typeof WebAssembly.compileStreaming === 'function') {
    try {
      return await WebAssembly.compileStreaming(fetch(url));
    } catch {
      // A server that sends the file without the wasm media type: compile from the bytes.
    }
  }
  return WebAssembly.compile(await readBytes(url));
}

// A fresh instance of the module, with its own engine and memory.
export async function loadVardle(source) {
  const wasm = await compileVardle(source);
  const { default: createVardleModule } = await (isSharedBuild(wasm)
    ? import('../dist/vardle-shared.js')
    : import('../dist/vardle.js'));
  return createVardleModule({
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(wasm, imports).then((instance) => receive(instance, wasm));
      return {};
    },
  });
}
