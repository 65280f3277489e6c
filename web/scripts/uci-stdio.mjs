// The UCI worker as an engine on standard input and output, for tools that drive engines as
// processes (tools/line_shares.py, match runners): node scripts/uci-stdio.mjs [shared|restart].
import { createInterface } from 'node:readline';
import { Worker } from 'node:worker_threads';

const stop = process.argv[2] ?? 'shared';
const worker = new Worker(new URL('../lib/uci-worker.js', import.meta.url), { workerData: { stop } });
worker.on('message', (line) => process.stdout.write(`${line}\n`));
createInterface({ input: process.stdin })
  .on('line', (line) => {
    if (line.trim() === 'quit') worker.terminate().then(() => process.exit(0));
    else worker.postMessage(line);
  })
  .on('close', () => worker.terminate().then(() => process.exit(0)));
