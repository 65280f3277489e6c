// The engine behind the UCI worker: one instance of the WebAssembly module running the UCI
// session (the protocol of vardle-uci). A search runs on this worker's thread and holds it
// until it ends; uci-worker.js, in front, answers the page meanwhile and stops a search by
// ending this worker. Its first message is the compiled module; every later one a UCI line.
import { loadVardle } from './load.js';
import { parentPort } from './port.js';

const port = await parentPort();
const waiting = [];
let vardle = null;

function handle(line) {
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
      waiting.splice(0).forEach(handle);
    });
  } else if (vardle) {
    handle(String(message));
  } else {
    waiting.push(String(message));
  }
});
