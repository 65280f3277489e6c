// Loading the WebAssembly module: compiled once (from the package's dist/vardle.wasm unless told
// otherwise) and instantiated through the emscripten loader, in a page, a worker or Node alike.
import createVardleModule from '../dist/vardle.js';

const defaultWasmURL = new URL('../dist/vardle.wasm', import.meta.url);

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
  return createVardleModule({
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(wasm, imports).then((instance) => receive(instance, wasm));
      return {};
    },
  });
}
