// The UCI worker's front: it takes the page's UCI lines and passes them to the engine worker,
// whose thread a search holds until it ends. So that "isready" and "stop" are answered at once
// even then, this side answers "readyok" itself during a search, and stops a search by ending
// the engine worker: the page gets the bestmove the engine would have answered (the first move
// of its last full line), and a fresh engine worker takes over with the same options and
// position, its hash tables empty. The host's own time limits (go movetime, the clock's
// safety limit) are kept the same way. Besides UCI lines the page may post a file,
// { path, bytes }, which the engine's file system keeps under that path (an opening book for
// BookFile).
import { compileVardle } from './load.js';
import { parentPort, startWorker } from './port.js';

const engineWorkerURL = new URL('./engine-worker.js', import.meta.url).href;

export async function startRelay(pending = []) {
  const page = await parentPort(pending);
  const wasm = await compileVardle();

  let engine = null;
  let searching = false; // a go has been passed on and not yet dealt with
  let answer = null; // what a stop would answer now
  let stopPending = false;
  let stopTimer = null;
  let swallowUntilReady = false; // the replay's answers are not the page's
  // What a new engine worker needs to stand where the last one stood.
  const files = new Map();
  const options = new Map();
  let position = null;

  function fromEngine({ channel, text }) {
    if (channel === 1) {
      answer = text;
      if (stopPending) stopNow();
    } else if (channel === 2) {
      if (text === '') {
        searching = false;
        clearTimeout(stopTimer);
      } else if (Number(text) >= 0) {
        stopTimer = setTimeout(requestStop, Number(text));
      }
    } else if (swallowUntilReady) {
      if (text === 'readyok') swallowUntilReady = false;
    } else {
      page.post(text);
    }
  }

  async function startEngine() {
    engine = await startWorker(engineWorkerURL);
    engine.listen(fromEngine);
    engine.onError((error) => page.post(`info string engine worker failed: ${error.message ?? error}`));
    engine.post(wasm);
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
    engine.terminate();
    searching = false;
    stopPending = false;
    page.post(answer);
    answer = null;
    // Messages posted now queue in the new worker until it has loaded.
    startEngineSync();
  }

  let starting = Promise.resolve();
  function startEngineSync() {
    const previous = starting;
    const queued = [];
    engine = { post: (line) => queued.push(line), terminate() {} };
    starting = previous.then(async () => {
      await startEngine();
      swallowUntilReady = true;
      for (const file of files.values()) engine.post(file);
      for (const line of options.values()) engine.post(line);
      if (position) engine.post(position);
      engine.post('isready');
      queued.forEach((line) => engine.post(line));
    });
  }

  function fromPage(message) {
    if (typeof message === 'object' && typeof message?.path === 'string') {
      files.set(message.path, message);
      engine.post(message);
      return;
    }
    const line = String(message).trim();
    const command = line.split(/\s+/)[0];
    if (command === 'quit') {
      engine.terminate();
      page.close();
      return;
    }
    if (searching) {
      if (command === 'stop') return requestStop();
      if (command === 'isready') return page.post('readyok');
      // A new go ends the search before it, as in vardle-uci.
      if (command === 'go') requestStop();
    }
    if (command === 'setoption') {
      const name = /\bname\s+(.*?)(\s+value\b|$)/i.exec(line)?.[1]?.toLowerCase() ?? line;
      options.set(name, line);
    } else if (command === 'position') {
      position = line;
    } else if (command === 'go') {
      searching = true;
      answer = null;
    }
    engine.post(line);
  }

  startEngineSync();
  page.listen(fromPage);
}
