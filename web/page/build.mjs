// Builds the analysis page into build/page: the bundle of the page's code with cm-chessboard
// and chess.js, the board's style and pieces, and the package's worker, loader and wasm, which
// the page loads by URL.
import * as esbuild from 'esbuild';
import { copyFile, mkdir, readdir, rm, stat } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const web = join(dirname(fileURLToPath(import.meta.url)), '..');
const out = join(web, 'build', 'page');
const board = join(web, 'node_modules', 'cm-chessboard', 'assets');

async function copy(from, to) {
  await mkdir(dirname(to), { recursive: true });
  await copyFile(from, to);
}

await rm(out, { recursive: true, force: true });
await esbuild.build({
  entryPoints: [join(web, 'page', 'main.js')],
  bundle: true,
  minify: true,
  format: 'esm',
  target: 'es2022',
  outfile: join(out, 'app.js'),
  // The licences of what the bundle holds (cm-chessboard MIT, chess.js BSD) go beside it.
  legalComments: 'linked',
});
for (const file of ['index.html', 'style.css']) await copy(join(web, 'page', file), join(out, file));
await copy(join(board, 'chessboard.css'), join(out, 'chessboard.css'));
await copy(join(board, 'pieces', 'standard.svg'), join(out, 'pieces', 'standard.svg'));
for (const file of await readdir(join(web, 'lib')))
  if (file.endsWith('.js')) await copy(join(web, 'lib', file), join(out, 'vardle', 'lib', file));
for (const file of ['vardle.js', 'vardle.wasm', 'vardle-shared.js', 'vardle-shared.wasm'])
  await copy(join(web, 'dist', file), join(out, 'vardle', 'dist', file));

const size = async (file) => (await stat(join(out, file))).size;
console.log(`page built in ${out}: app.js ${await size('app.js')} bytes, ` +
  `vardle.wasm ${await size('vardle/dist/vardle.wasm')} bytes`);
