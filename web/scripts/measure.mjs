// Speed of the WebAssembly builds against the native library, in one sitting: the bench
// positions at one depth, searched by build/vardle bench, and by the package's two modules
// (vardle.wasm, and vardle-shared.wasm on shared memory) under Node and in headless Chromium
// (served cross-origin isolated), each ROUNDS times in turn; medians and their ratios. Also
// the sizes of the wasm files and of the page's bundle. A benchmark, not a test:
//   node scripts/measure.mjs [DEPTH] [ROUNDS]      (the page must be built: npm run build)
import { execFileSync } from 'node:child_process';
import { stat } from 'node:fs/promises';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createEngine, sharedWasmURL } from '../lib/index.js';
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

const engines = {
  node: await createEngine({ hashMB: 16 }),
  'node shared': await createEngine({ hashMB: 16, wasm: sharedWasmURL }),
};
const server = await serve(join(web, 'build', 'page'), 0);
const browser = await launchChromium();
const page = await browser.newPage();
await page.goto(`http://127.0.0.1:${server.address().port}/vardle/lib/index.js`);

const results = { native: [], node: [], 'node shared': [], chromium: [], 'chromium shared': [] };
function record(name, bench, native) {
  if (bench.nodes !== native.nodes) throw new Error(`${name}: ${bench.nodes} nodes, native ${native.nodes}`);
  results[name].push(bench.nps);
}
for (let round = 0; round < rounds; ++round) {
  const native = nativeBench();
  results.native.push(native.nps);
  for (const [name, engine] of Object.entries(engines)) record(name, engine.bench(depth), native);
  for (const shared of [false, true]) {
    const chromium = await page.evaluate(async (d, s) => {
      const { createEngine: create, sharedWasmURL: url } = await import('/vardle/lib/index.js');
      const e = await create({ hashMB: 16, wasm: s ? url : undefined });
      const r = e.bench(d);
      e.quit();
      return { nodes: r.nodes, nps: r.nps };
    }, depth, shared);
    record(shared ? 'chromium shared' : 'chromium', chromium, native);
  }
}
await browser.close();
server.close();

const nativeNps = median(results.native);
console.log(`bench ${depth}, ${rounds} rounds, medians (nodes/second):`);
for (const [name, values] of Object.entries(results))
  console.log(`  ${name.padEnd(15)} ${String(median(values)).padStart(9)}  ratio ${(median(values) / nativeNps).toFixed(2)}  (${values.join(', ')})`);
const size = async (file) => (await stat(join(web, file))).size;
const sizes = [];
for (const file of ['dist/vardle.wasm', 'dist/vardle.js', 'dist/vardle-shared.wasm', 'dist/vardle-shared.js',
  'build/page/app.js'])
  sizes.push(`${file} ${await size(file)} bytes`);
console.log(sizes.join(', '));
