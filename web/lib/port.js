// Messages between a worker and the thread that started it, the same in a browser (Web
// Workers) and in Node (worker_threads).
export const runsInNode =
  typeof process === 'object' && typeof process.versions?.node === 'string' &&
  typeof WorkerGlobalScope === 'undefined';

// A browser delivers a worker's first messages as soon as its script has run; a module worker
// that is still loading would lose them, so they wait here from the moment this file runs.
const early = [];
let earlyListener = null;
if (!runsInNode && typeof self === 'object') {
  self.onmessage = (event) => (earlyListener ? earlyListener(event.data) : early.push(event.data));
}

// The port to the starting thread: post(message), listen(handler). `pending` holds messages a
// classic script caught before this module loaded.
export async function parentPort(pending = []) {
  if (runsInNode) {
    const { parentPort: port } = await import('node:worker_threads');
    return {
      post: (message) => port.postMessage(message),
      listen(handler) {
        pending.splice(0).forEach(handler);
        port.on('message', handler);
      },
      close: () => port.close(),
    };
  }
  return {
    post: (message) => self.postMessage(message),
    listen(handler) {
      pending.splice(0).forEach(handler);
      early.splice(0).forEach(handler);
      earlyListener = handler;
    },
    close: () => self.close(),
  };
}

// How the UCI worker is to stop a search, if its starter chose: a page asks for the restart
// mode with uci-worker.js?stop=restart, Node with new Worker(file, { workerData: { stop:
// 'restart' } }). Anything else leaves it to the worker (shared memory where there is any).
export async function chosenStopMode() {
  if (runsInNode) return (await import('node:worker_threads')).workerData?.stop ?? null;
  return new URL(self.location.href).searchParams.get('stop');
}

// A module worker started from `url`, with the same post / listen and terminate().
export async function startWorker(url) {
  if (runsInNode) {
    const { Worker } = await import('node:worker_threads');
    const worker = new Worker(new URL(url));
    // The engine worker holds nothing that must outlive the process.
    worker.unref();
    return {
      post: (message) => worker.postMessage(message),
      listen: (handler) => worker.on('message', handler),
      onError: (handler) => worker.on('error', handler),
      terminate: () => worker.terminate(),
    };
  }
  const worker = new Worker(url, { type: 'module' });
  return {
    post: (message) => worker.postMessage(message),
    listen: (handler) => (worker.onmessage = (event) => handler(event.data)),
    onError: (handler) => (worker.onerror = handler),
    terminate: () => worker.terminate(),
  };
}
