// Vardle as a UCI engine in a Web Worker: post UCI command lines to it, hear its lines back as
// message events. It loads as a classic worker (new Worker('.../uci-worker.js')), as a module
// worker, or under Node as a worker_threads Worker. It holds no import statement for the
// classic case: the relay (uci-relay.js) comes in by dynamic import, and lines the page posts
// meanwhile wait here.
(() => {
  const pending = [];
  const inBrowser = typeof WorkerGlobalScope !== 'undefined';
  if (inBrowser) self.onmessage = (event) => pending.push(event.data);
  import('./uci-relay.js').then((relay) => relay.startRelay(pending));
})();
