// A second instance of the shared module, on the engine's own memory, in the worker in front of
// the engine worker. It does one thing: VardleStopAnalyse, which only writes the engine's atomic
// stop flags, and which the engine allows from another thread while a search runs; the search,
// busy on the engine worker's thread, sees the flag within a few thousand nodes and ends as if
// the host had stopped it, its hash tables and game intact.
export async function createStopper(wasm, memory, stackTop) {
  const imports = {};
  for (const { module, name, kind } of WebAssembly.Module.imports(wasm)) {
    imports[module] ??= {};
    imports[module][name] =
      kind === 'memory'
        ? memory
        : () => {
            throw new Error(`vardle: the stopping instance cannot call ${module}.${name}`);
          };
  }
  // The memory is already laid out: the module's own start guards its data against a second
  // instance.
  const instance = await WebAssembly.instantiate(wasm, imports);
  const { VardleStopAnalyse, stackRestore } = instance.exports;
  // The engine's instance set this stack aside; its own stack is in use on the other thread.
  stackRestore(stackTop);
  return { stop: () => VardleStopAnalyse() };
}
