// The UCI worker's front: it takes the page's UCI lines and passes them to the engine worker,
// whose thread a search holds until it ends. So that "isready" and "stop" are answered at once
// even then, this side answers "readyok" itself during a search, and stops a search one of two
// ways (the host's own time limits, go movetime, the clock's safety limit and the share of the
// clock of a move of several lines, the same way):
// - shared: where memory can be shared (cross-origin isolated pages, Node), the engine runs the
//   shared build and this side holds a second instance of it on the same memory, which calls
//   VardleStopAnalyse; the engine ends its search and answers itself, and keeps its hash
//   tables and the time it has used in the game. Lines the page posts meanwhile wait for the
//   end of the search.
// - restart: elsewhere, this side ends the engine worker: the page gets the bestmove the engine
//   would have answered (the first move of its last full line), and a fresh engine worker takes
//   over with the same options and position, its hash tables empty.
// Besides UCI lines the page may post a file, { path, bytes }, which the engine's file system
// keeps under that path (an opening book for BookFile).
import { compileVardle, sharedMemoryAvailable, sharedWasmURL } from './load.js';
import { chosenStopMode, parentPort, startWorker } from './port.js';
import { createStopper } from './stopper.js';

const engineWorkerURL = new URL('./engine-worker.js', import.meta.url).href;
const StopShared = 'shared: the engine keeps its hash tables';
const StopRestart = 'restart: a new engine worker after each stop, its hash tables empty';

export async function startRelay(pending = []) {
  const page = await parentPort(pending);
  const shared = sharedMemoryAvailable() && (await chosenStopMode()) !== 'restart';
  const wasm = await compileVardle(shared ? sharedWasmURL : undefined);

  let engine = null;
  let searching = false; // a go has been passed on and not yet dealt with
  let answer = null; // what a stop would answer now
  let stopPending = false;
  let stopping = false; // shared: stopped, and the engine has not yet said it has ended
  // shared: the stopping instance, once the engine worker has sent its memory
  let resolveStopper = null;
  const stopper = new Promise((resolve) => (resolveStopper = resolve));
  const held = []; // the page's lines while a stop waits for the engine
  let stopTimer = null;
  let swallowUntilReady = false; // the replay's answers are not the page's
  // What a new engine worker needs to stand where the last one stood.
  const files = new Map();
  const options = new Map();
  let debug = null;
  let position = null;

  function fromEngine({ channel, text, memory, stackTop }) {
    if (channel === 1) {
      answer = text;
      if (stopPending) stopNow();
    } else if (channel === 3) {
      resolveStopper(createStopper(wasm, memory, stackTop));
    } else if (channel === 2) {
      if (text === '') {
        searching = false;
        clearTimeout(stopTimer);
        if (stopping) {
          stopping = false;
          releaseHeld();
        }
      } else if (Number(text) >= 0) {
        stopTimer = setTimeout(requestStop, Number(text));
      }
    } else if (swallowUntilReady) {
      if (text === 'readyok') swallowUntilReady = false;
    } else {
      // Which way this worker stops, for the page's log (and its tests).
      if (text === 'uciok') page.post(`info string stop by ${shared ? StopShared : StopRestart}`);
      page.post(text);
    }
  }

  // The first full line comes within moments of the start; a stop before it waits for it, so
  // that the answer is the engine's own.
  function requestStop() {
    if (!searching) return;
    if (answer === null) stopPending = true;
    else stopNow();
  }

  function stopNow() {
    clearTimeout(stopTimer);
    stopPending = false;
    if (shared) {
      stopping = true;
      stopper.then(
        (instance) => instance.stop(),
        (error) => page.post(`info string cannot stop the engine: ${error.message}`));
      // Read once the search has returned: the answer an infinite search holds back.
      engine.post('stop');
      return;
    }
    engine.terminate();
    searching = false;
    page.post(answer);
    answer = null;
    startEngine();
    releaseHeld();
  }

  // Lines held while a stop waited, in the order the page sent them; one of them may hold the
  // rest again.
  function releaseHeld() {
    while (held.length > 0 && !stopPending && !stopping) fromPage(held.shift());
  }

  // A new engine worker, standing where the last one stood: the files, the options, the debug
  // switch and the position are given to it again (its answers to them, and its greeting, are
  // not the page's; the first engine worker's greeting is). Until it has loaded, what is posted
  // to it waits.
  let starting = Promise.resolve();
  function startEngine(replay = true) {
    const queued = [];
    const placeholder = {
      post: (message) => queued.push(message),
      terminate: () => (placeholder.ended = true),
    };
    engine = placeholder;
    starting = starting.then(async () => {
      if (placeholder.ended) return;
      const started = await startWorker(engineWorkerURL);
      if (placeholder.ended) return started.terminate();
      engine = started;
      // Whatever an ended engine worker still had on its way is not the page's.
      started.listen((message) => engine === started && fromEngine(message));
      started.onError((error) => page.post(`info string engine worker failed: ${error.message ?? error}`));
      started.post(wasm);
      if (replay) {
        swallowUntilReady = true;
        for (const file of files.values()) started.post(file);
        for (const line of options.values()) started.post(line);
        if (debug) started.post(debug);
        if (position) started.post(position);
        started.post('isready');
      }
      queued.forEach((message) => started.post(message));
    });
  }

  function fromPage(message) {
    const isFile = typeof message === 'object' && typeof message?.path === 'string';
    const line = isFile ? '' : String(message).trim();
    const command = line.split(/\s+/)[0];
    if (command === 'quit') {
      engine.terminate();
      page.close();
      return;
    }
    if (stopPending || stopping) {
      held.push(message);
      return;
    }
    if (isFile) {
      files.set(message.path, message);
      engine.post(message);
      return;
    }
    if (searching) {
      if (command === 'stop') return requestStop();
      if (command === 'isready') return page.post('readyok');
      if (command === 'go') {
        // A new go ends the search before it, as in vardle-uci.
        requestStop();
        if (stopPending || stopping) return held.push(message);
      }
    }
    if (command === 'setoption') {
      const name = /\bname\s+(.*?)(\s+value\b|$)/i.exec(line)?.[1]?.toLowerCase() ?? line;
      options.set(name, line);
    } else if (command === 'debug') {
      debug = line;
    } else if (command === 'position') {
      position = line;
    } else if (command === 'go') {
      searching = true;
      answer = null;
    }
    engine.post(line);
  }

  startEngine(false);
  page.listen(fromPage);
}
