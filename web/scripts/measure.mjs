// Speed of the WebAssembly build against the native library, in one sitting: the bench
// positions at one depth, searched by build/vardle bench, by the package under Node and by
// the package in headless Chromium, each ROUNDS times in turn; medians and their ratios. Also
// the sizes of the wasm file and of the page's bundle. A benchmark, not a test:
//   node scripts/measure.mjs [DEPTH] [ROUNDS]      (the page must be built: npm run build)
import { execFileSync } from 'node:child_process';
import { stat } from 'node:fs/promises';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createEngine } from '../lib/index.js';
import { launchChromium } from './chromium.mjs';
import { serve } from './serve.mjs';

const web = fileURLToPath(new URL('..', import.meta.url));
const depth = Number(process.argv[2] ?? 8);
const rounds = Number(process.argv[3] ?? 3);

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function nativeBench() {
  const out = execFileSync(join(web, '..', 'build', 'vardle'), ['bench', String(depth)],
    { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
  return { nodes: Number(/Nodes searched: (\d+)/.exec(out)[1]), nps: Number(/Nodes\/second: (\d+)/.exec(out)[1]) };
}

const engine = await createEngine({ hashMB: 16 });
const server = await serve(join(web, 'build', 'page'), 0);
const browser = await launchChromium();
const page = await browser.newPage();
await page.goto(`http://127.0.0.1:${server.address().port}/vardle/lib/index.js`);

const results = { native: [], node: [], chromium: [] };
for (let round = 0; round < rounds; ++round) {
  const native = nativeBench();
  results.native.push(native.nps);
  const node = engine.bench(depth);
  if (node.nodes !== native.nodes) throw new Error(`node: ${node.nodes} nodes, native ${native.nodes}`);
  results.node.push(node.nps);
  const chromium = await page.evaluate(async (d) => {
    const { createEngine: create } = await import('/vardle/lib/index.js');
    const e = await create({ hashMB: 16 });
    const r = e.bench(d);
    e.quit();
    return { nodes: r.nodes, nps: r.nps };
  }, depth);
  if (chromium.nodes !== native.nodes) throw new Error(`chromium: ${chromium.nodes} nodes, native ${native.nodes}`);
  results.chromium.push(chromium.nps);
}
await browser.close();
server.close();

const nativeNps = median(results.native);
console.log(`bench ${depth}, ${rounds} rounds, medians (nodes/second):`);
for (const [name, values] of Object.entries(results))
  console.log(`  ${name.padEnd(8)} ${String(median(values)).padStart(9)}  ratio ${(median(values) / nativeNps).toFixed(2)}  (${values.join(', ')})`);
const size = async (file) => (await stat(join(web, file))).size;
console.log(`dist/vardle.wasm ${await size('dist/vardle.wasm')} bytes, dist/vardle.js ${await size('dist/vardle.js')} bytes, ` +
  `page bundle build/page/app.js ${await size('build/page/app.js')} bytes`);
