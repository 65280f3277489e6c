// The engine behind the UCI worker: one instance of the WebAssembly module running the UCI
// session (the protocol of vardle-uci). A search runs on this worker's thread and holds it
// until it ends; uci-worker.js, in front, answers the page meanwhile and stops a search, with
// the shared build through a second instance of the module on this one's memory, otherwise by
// ending this worker. Its first message is the compiled module; every later one a UCI line or
// a file ({ path, bytes }, an opening book) for the module's file system.
import { isSharedBuild, loadVardle } from './load.js';
import { parentPort } from './port.js';

// The stopping instance's stack: VardleStopAnalyse takes a few hundred bytes of it.
const StopperStackBytes = 16384;

const port = await parentPort();
const waiting = [];
let vardle = null;

function handle(message) {
  if (typeof message === 'object') {
    const folder = message.path.slice(0, message.path.lastIndexOf('/'));
    if (folder) vardle.FS.mkdirTree(folder);
    vardle.FS.writeFile(message.path, new Uint8Array(message.bytes));
    return;
  }
  const line = String(message);
  const text = vardle.allocateUTF8(line);
  try {
    vardle._VardleWebUci(text);
  } finally {
    vardle._free(text);
  }
}

port.listen((message) => {
  if (message instanceof WebAssembly.Module) {
    loadVardle(message).then((instance) => {
      vardle = instance;
      // Channel 0: a line for the page; 1: the answer a stop would give; 2: search state.
      vardle.onUci = (channel, text) => port.post({ channel, text });
      // Channel 3: the shared memory, and the top of a stack for the stopping instance.
      if (isSharedBuild(message)) {
        const stack = vardle._malloc(StopperStackBytes);
        port.post({ channel: 3, memory: vardle.wasmMemory, stackTop: stack + StopperStackBytes });
      }
      // The session greets as it starts, before the page has asked anything.
      vardle._VardleWebUciStart();
      waiting.splice(0).forEach(handle);
    });
  } else if (vardle) {
    handle(message);
  } else {
    waiting.push(message);
  }
});
