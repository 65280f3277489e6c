// The npm package as a user gets it: npm pack, then an install of the tarball into an empty
// directory, and the installed package under Node. The bench through the API must give the
// native library's signature; the UCI worker must play legal moves and stop at once.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdir, mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Worker } from 'node:worker_threads';
import { Chess } from 'chess.js';

const web = fileURLToPath(new URL('..', import.meta.url));
const repository = join(web, '..');
const BenchDepth = 6;
let installed;

before(async () => {
  const packDir = join(web, 'build', 'pack');
  await rm(packDir, { recursive: true, force: true });
  await mkdir(packDir, { recursive: true });
  const [packed] = JSON.parse(
    execFileSync('npm', ['pack', '--json', '--pack-destination', packDir], { cwd: web, encoding: 'utf8' }));
  const files = packed.files.map((f) => f.path);
  for (const file of ['dist/vardle.wasm', 'dist/vardle.js', 'dist/vardle-shared.wasm',
    'dist/vardle-shared.js', 'lib/index.js', 'lib/engine.js', 'lib/uci-worker.js', 'lib/stopper.js',
    'lib/index.d.ts'])
    assert.ok(files.includes(file), `the tarball holds ${file}`);
  installed = await mkdtemp(join(tmpdir(), 'vardle-install-'));
  execFileSync('npm', ['init', '-y'], { cwd: installed, stdio: 'ignore' });
  execFileSync('npm', ['install', '--no-audit', '--no-fund', join(packDir, packed.filename)],
    { cwd: installed, stdio: 'ignore' });
});

after(() => rm(installed, { recursive: true, force: true }));

function nodesSearched(output) {
  return Number(/^Nodes searched: (\d+)$/m.exec(output)?.[1]);
}

test(`bench ${BenchDepth} through the installed API gives the native signature, in both builds`, () => {
  const bench = (wasm) => execFileSync('node', ['--input-type=module', '-e',
    `import { createEngine, sharedWasmURL } from 'vardle';
    const engine = await createEngine({ hashMB: 16, wasm: ${wasm} });
    const bench = engine.bench(${BenchDepth});
    console.log('Nodes searched: ' + bench.nodes);
    console.log('Nodes/second: ' + bench.nps);`], { cwd: installed, encoding: 'utf8' });
  const wasm = bench('undefined');
  const shared = bench('sharedWasmURL');
  const tool = join(repository, 'build', 'vardle');
  if (!existsSync(tool)) execFileSync('make', ['-C', repository, 'build', 'JOBS=4'], { stdio: 'ignore' });
  const native = execFileSync(tool, ['bench', String(BenchDepth)], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
  console.log(`native bench ${BenchDepth}: ${nodesSearched(native)} nodes; ` +
    `wasm bench ${BenchDepth}: ${nodesSearched(wasm)} nodes; shared: ${nodesSearched(shared)} nodes`);
  assert.ok(nodesSearched(native) > 0);
  assert.equal(nodesSearched(wasm), nodesSearched(native));
  assert.equal(nodesSearched(shared), nodesSearched(native));
});

test('the package carries the release version of the project', async (t) => {
  const cmake = await readFile(join(repository, 'CMakeLists.txt'), 'utf8');
  const release = /project\(Vardle VERSION (\S+)/.exec(cmake)[1];
  const { version } = JSON.parse(await readFile(join(web, 'package.json'), 'utf8'));
  // npm wants three numbers; a project version of two is not a release yet.
  if (release.split('.').length !== 3) return t.skip(`CMake's project() says ${release}`);
  assert.equal(version, release);
});

// A UCI session with the installed worker: send(line), and next(test) for the first line
// from now on that passes. `stop` chooses the worker's way of stopping a search: 'shared' (its
// own choice under Node) or 'restart'.
function session(stop = 'shared') {
  const worker = new Worker(join(installed, 'node_modules', 'vardle', 'lib', 'uci-worker.js'),
    { workerData: { stop } });
  const lines = [];
  const waiting = new Set();
  worker.on('message', (line) => {
    lines.push(line);
    for (const waiter of [...waiting]) {
      if (waiter.test(line)) {
        waiting.delete(waiter);
        waiter.resolve(line);
      }
    }
  });
  return {
    lines,
    send: (line) => worker.postMessage(line),
    next: (test) => new Promise((resolve) => waiting.add({ test, resolve })),
    close: () => worker.terminate(),
  };
}

const legal = (fen, move) => new Chess(fen).moves({ verbose: true }).some((m) => m.lan === move);
const bestmove = (line) => /^bestmove (\S+)/.exec(line)?.[1];
const isBestmove = (line) => line.startsWith('bestmove');

test('the UCI worker answers the usual session with legal moves', async () => {
  const uci = session();
  try {
    const ok = uci.next((l) => l === 'uciok');
    uci.send('uci');
    await ok;
    // A greeting with the engine's name comes first, before the answer to uci.
    const name = /^id name (.+)$/.exec(uci.lines.find((l) => l.startsWith('id name ')))[1];
    assert.match(uci.lines[0], new RegExp(`^${name} by \\S`));
    assert.ok(uci.lines.some((l) => /^option name Hash type spin/.test(l)));
    assert.ok(uci.lines.some((l) => /^option name MultiPV type spin/.test(l)));
    assert.ok(!uci.lines.some((l) => /^option name Ponder/.test(l)), 'no pondering in a worker');

    let answer = uci.next(isBestmove);
    for (const line of ['setoption name Hash value 16', 'ucinewgame', 'isready',
      'position startpos moves e2e4 e7e5 g1f3', 'go depth 6'])
      uci.send(line);
    const afterMoves = 'rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2';
    assert.ok(legal(afterMoves, bestmove(await answer)));
    assert.ok(uci.lines.includes('readyok'));
    assert.ok(uci.lines.some((l) => /^info depth 6 .* pv /.test(l)), 'a full line at depth 6');

    // Mate in one: the engine sees it and says so.
    answer = uci.next(isBestmove);
    uci.send('position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1');
    uci.send('go movetime 300');
    assert.equal(bestmove(await answer), 'a1a8');
    assert.ok(uci.lines.some((l) => / score mate 1 /.test(l)));
  } finally {
    await uci.close();
  }
});

// An infinite search stopped once under way: in the restart mode, a new engine worker after it.
async function searchAndStop(uci) {
  const searching = uci.next((l) => /^info depth 5 /.test(l));
  const stopped = uci.next(isBestmove);
  uci.send('go infinite');
  await searching;
  uci.send('stop');
  await stopped;
}

const Middlegame = 'r1bq1rk1/pp2ppbp/2np2p1/2n5/P3PP2/N1P2N2/1PB3PP/R1B1QRK1 b - - 0 1';
const StopModes = ['shared', 'restart'];

for (const mode of StopModes)
test(`${mode} mode: stop ends an infinite search within 100 ms, and the worker goes on`, async () => {
  const uci = session(mode);
  try {
    const fen = Middlegame;
    const ok = uci.next((l) => l === 'uciok');
    uci.send('uci');
    await ok;
    assert.ok(uci.lines.some((l) => l.startsWith(`info string stop by ${mode}:`)), `stops by ${mode}`);
    uci.send('setoption name MultiPV value 2');
    uci.send(`position fen ${fen}`);
    const depth8 = uci.next((l) => /^info depth 8 /.test(l));
    uci.send('go infinite');
    await depth8;

    // isready is answered while the search holds the engine's thread.
    let ready = uci.next((l) => l === 'readyok');
    let asked = performance.now();
    uci.send('isready');
    await ready;
    const readyMs = performance.now() - asked;

    const answer = uci.next(isBestmove);
    ready = uci.next((l) => l === 'readyok');
    const from = uci.lines.length;
    asked = performance.now();
    uci.send('stop');
    // Answered after the stopped search's bestmove, which a GUI must not take for its next go's.
    uci.send('isready');
    const line = await answer;
    const stopMs = performance.now() - asked;
    await ready;
    console.log(`${mode}: isready answered in ${readyMs.toFixed(1)} ms, stop in ${stopMs.toFixed(1)} ms`);
    assert.ok(stopMs < 100, `stop took ${stopMs} ms`);
    assert.ok(legal(fen, bestmove(line)));
    const afterStop = uci.lines.slice(from);
    assert.ok(afterStop.indexOf(line) < afterStop.indexOf('readyok'), afterStop.join('\n'));

    // The engine (or the one that takes over) keeps the options and the position.
    const twoLines = uci.next((l) => / multipv 2 /.test(l));
    const second = uci.next(isBestmove);
    uci.send('go infinite');
    await twoLines;
    uci.send('stop');
    assert.ok(legal(fen, bestmove(await second)));
    ready = uci.next((l) => l === 'readyok');
    uci.send('isready');
    await ready;

    // The host's own time limit ends a search on time too.
    const timed = uci.next(isBestmove);
    asked = performance.now();
    uci.send('go movetime 500');
    assert.ok(legal(fen, bestmove(await timed)));
    const timedMs = performance.now() - asked;
    assert.ok(timedMs >= 400 && timedMs < 700, `go movetime 500 took ${timedMs} ms`);
  } finally {
    await uci.close();
  }
});

// A move on the clock sends no info string of the engine's (its time decisions) until debug on;
// in the restart mode the engine that takes over after a stop must hear the switch too, and
// greets no one.
for (const mode of StopModes)
test(`${mode} mode: quiet by default, the engine's messages after debug on`, async () => {
  const uci = session(mode);
  async function infoStringsOfClockMove() {
    const from = uci.lines.length;
    const answer = uci.next(isBestmove);
    uci.send('go wtime 3000 btime 3000');
    await answer;
    return uci.lines.slice(from).filter((l) => l.startsWith('info string'));
  }
  try {
    uci.send('position startpos moves e2e4 e7e5');
    assert.deepEqual(await infoStringsOfClockMove(), []);
    uci.send('debug on');
    await searchAndStop(uci);
    assert.ok((await infoStringsOfClockMove()).length > 0, 'the time decisions after debug on');
    uci.send('debug off');
    assert.deepEqual(await infoStringsOfClockMove(), []);
    assert.equal(uci.lines.filter((l) => l === uci.lines[0]).length, 1, 'one greeting');
  } finally {
    await uci.close();
  }
});

// The engine counts several lines only in analysis: a go on the clock with MultiPV 3 is searched
// as one and stopped by the worker at an even share of the clock, (20000 - 50) / 40 ms here.
for (const mode of StopModes)
test(`${mode} mode: MultiPV 3 on the clock shows three lines and plays the first on time`, { timeout: 20000 }, async () => {
  const uci = session(mode);
  try {
    uci.send('setoption name MultiPV value 3');
    uci.send(`position fen ${Middlegame}`);
    const ready = uci.next((l) => l === 'readyok');
    uci.send('isready');
    await ready;
    const from = uci.lines.length;
    const answer = uci.next(isBestmove);
    const asked = performance.now();
    uci.send('go wtime 20000 btime 20000');
    const line = await answer;
    const ms = performance.now() - asked;
    assert.ok(ms >= 400 && ms < 700, `the move took ${ms} ms`);
    const search = uci.lines.slice(from);
    const shown = new Set(search.map((l) => / multipv (\d+) /.exec(l)?.[1]).filter(Boolean));
    assert.deepEqual([...shown].sort(), ['1', '2', '3']);
    const firstLines = search.filter((l) => / multipv 1 /.test(l) && !/bound /.test(l));
    assert.equal(bestmove(line), / pv (\S+)/.exec(firstLines.at(-1))[1], 'the move of the first line');
  } finally {
    await uci.close();
  }
});

// What a stop costs. The shared mode's engine keeps its hash tables through a stop and a
// go movetime, so a search to a depth they already hold is served from them; the restart mode's
// new engine searches the whole tree again, node for node as a fresh one.
for (const mode of StopModes)
test(`${mode} mode: the hash tables after a stop and after go movetime`, async () => {
  const uci = session(mode);
  const Depth = 9;
  // The nodes of a search to Depth: the last info line before the bestmove without a pv.
  async function nodesToDepth() {
    let nodes = null;
    const answer = uci.next((l) => {
      if (/^info depth \d+ .*nodes (\d+)/.test(l) && !/ pv /.test(l)) nodes = Number(/nodes (\d+)/.exec(l)[1]);
      return isBestmove(l);
    });
    uci.send(`go depth ${Depth}`);
    await answer;
    return nodes;
  }
  try {
    uci.send(`position fen ${Middlegame}`);
    const fresh = await nodesToDepth();

    uci.send('ucinewgame');
    const pastDepth = uci.next((l) => new RegExp(`^info depth ${Depth + 2} seldepth \\d+$`).test(l));
    uci.send('go infinite');
    await pastDepth;
    const stopped = uci.next(isBestmove);
    uci.send('stop');
    await stopped;
    const afterStop = await nodesToDepth();

    uci.send('ucinewgame');
    const timed = uci.next(isBestmove);
    uci.send('go movetime 500');
    await timed;
    const afterMovetime = await nodesToDepth();

    console.log(`${mode}: depth ${Depth} in ${fresh} nodes fresh, ${afterStop} after a stop, ` +
      `${afterMovetime} after go movetime`);
    if (mode === 'shared') {
      assert.ok(afterStop < fresh / 2, `served from the hash after a stop: ${afterStop} of ${fresh}`);
      assert.ok(afterMovetime < fresh / 2, `and after go movetime: ${afterMovetime} of ${fresh}`);
    } else {
      assert.equal(afterStop, fresh);
      assert.equal(afterMovetime, fresh);
    }
  } finally {
    await uci.close();
  }
});

for (const mode of StopModes)
test(`${mode} mode: a stop sent with the go, and a go sent during a search, each get their bestmove`, async () => {
  const uci = session(mode);
  try {
    uci.send('position startpos moves e2e4');
    uci.send('go infinite');
    uci.send('stop');
    uci.send('go infinite');
    uci.send('isready');
    await uci.next((l) => /^info depth 6 /.test(l));
    const second = uci.next(isBestmove);
    uci.send('position startpos moves d2d4');
    uci.send('go depth 4');
    await second;
    await uci.next(isBestmove);
    const answers = uci.lines.filter(isBestmove).map(bestmove);
    const afterE4 = 'rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1';
    const afterD4 = 'rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq - 0 1';
    assert.equal(answers.length, 3);
    assert.ok(legal(afterE4, answers[0]) && legal(afterE4, answers[1]), answers.join(' '));
    assert.ok(legal(afterD4, answers[2]), answers[2]);
    assert.equal(uci.lines.filter((l) => l === 'readyok').length, 1);
  } finally {
    await uci.close();
  }
});

// A weak level: its options are offered, and a move on the clock is picked among the four lines
// of a search the worker stops itself at the level's node budget (17,000 at 1400, checked as
// each root move ends), long before the clock's share; in the restart mode also by the engine
// that takes over after a stop, to which the options are given again.
for (const mode of StopModes)
test(`${mode} mode: UCI_Elo 1400 answers a legal move within its node budget, also after a stop`, async () => {
  const uci = session(mode);
  try {
    const ok = uci.next((l) => l === 'uciok');
    uci.send('uci');
    await ok;
    for (const option of [/^option name UCI_LimitStrength type check /,
      /^option name UCI_Elo type spin default 1400 min 1400 max \d+$/,
      /^option name Skill Level type spin default 20 min 0 max 20$/])
      assert.ok(uci.lines.some((l) => option.test(l)), `offered: ${option}`);
    uci.send('setoption name UCI_LimitStrength value true');
    uci.send('setoption name UCI_Elo value 1400');
    uci.send(`position fen ${Middlegame}`);
    for (const round of ['first', 'after a stop']) {
      const from = uci.lines.length;
      const answer = uci.next(isBestmove);
      const asked = performance.now();
      uci.send('go wtime 60000 btime 60000');
      const line = await answer;
      const ms = performance.now() - asked;
      const search = uci.lines.slice(from);
      const nodes = Math.max(...search.map((l) => Number(/ nodes (\d+)/.exec(l)?.[1] ?? 0)));
      console.log(`${mode}, ${round}: ${bestmove(line)} after ${nodes} nodes in ${ms.toFixed(0)} ms`);
      assert.ok(legal(Middlegame, bestmove(line)), line);
      assert.ok(search.some((l) => / multipv 4 /.test(l)), `${round}: four lines`);
      assert.ok(nodes >= 17000 && nodes < 60000, `${round}: ${nodes} nodes`);
      assert.ok(ms < 1000, `${round}: the move took ${ms} ms`);
      await searchAndStop(uci);
    }
  } finally {
    await uci.close();
  }
});

// One Polyglot entry: the start position (its key is the format's own example) and d2d4.
function tinyBook() {
  const entry = new DataView(new ArrayBuffer(16));
  entry.setBigUint64(0, 0x463b96181691fc9cn);
  const d4 = 3 + 3 * 8;
  const d2 = 3 + 1 * 8;
  entry.setUint16(8, d4 | (d2 << 6));
  entry.setUint16(10, 1);
  return new Uint8Array(entry.buffer);
}

for (const mode of StopModes)
test(`${mode} mode: an opening book posted to the worker answers from the book, also after a stop`, async () => {
  const uci = session(mode);
  try {
    uci.send({ path: '/books/tiny.bin', bytes: tinyBook() });
    uci.send('setoption name OwnBook value true');
    const opened = uci.next((l) => l.startsWith('info string'));
    uci.send('setoption name BookFile value /books/tiny.bin');
    assert.match(await opened, /^info string opening book \/books\/tiny.bin: 1 /);
    for (const round of ['first', 'after a stop']) {
      const answer = uci.next(isBestmove);
      const asked = performance.now();
      uci.send('position startpos');
      uci.send('go movetime 5000');
      assert.equal(bestmove(await answer), 'd2d4', round);
      assert.ok(performance.now() - asked < 1000, `${round}: from the book, not searched`);
      uci.send('position startpos moves e2e4');
      await searchAndStop(uci);
    }
  } finally {
    await uci.close();
  }
});
