// The JavaScript API over the exports: positions with moves, the reports as they arrive, lines
// of analysis, a stop from a report handler, and a new game that forgets the last.
import { before, test } from 'node:test';
import assert from 'node:assert/strict';
import { Chess } from 'chess.js';
import { createEngine } from '../lib/index.js';

const Middlegame = 'r1bq1rk1/pp2ppbp/2np2p1/2n5/P3PP2/N1P2N2/1PB3PP/R1B1QRK1 b - - 0 1';
let engine;

before(async () => {
  engine = await createEngine({ hashMB: 16 });
});

test('the hash budget is split as the native library splits it', () => {
  // 16 MB: 2^19 search entries (10 MB), 2^18 evaluation entries (3 MB), 2^14 of the rest.
  assert.equal(engine.hashKB, 10240 + 3072 + 1792);
});

test('moves after a position are played, and a mate in one is found and shown as one', () => {
  engine.setPosition('startpos', ['e2e4', 'e7e5', 'f1c4', 'b8c6', 'd1h5', 'g8f6']);
  const result = engine.analyse({ depth: 3 });
  assert.equal(result.bestMove, 'h5f7');
  assert.equal(result.mate, 1);
});

test('infinite analysis of three lines reports as it goes and stops from a report', () => {
  engine.setPosition(Middlegame);
  const kinds = [];
  const result = engine.analyse({
    infinite: true,
    lines: 3,
    onReport(report) {
      kinds.push(report.type);
      if (report.type === 'pv' && report.depth >= 6 && report.line === 2) engine.stop();
    },
  });
  assert.ok(result.depth >= 6 && result.depth < 10, `stopped at depth ${result.depth}`);
  assert.equal(result.lines.length, 3);
  const firstMoves = result.lines.map((l) => l.pv[0]);
  assert.equal(new Set(firstMoves).size, 3);
  const legal = new Chess(Middlegame).moves({ verbose: true }).map((m) => m.lan);
  for (const line of result.lines) {
    assert.ok(legal.includes(line.pv[0]));
    assert.equal(typeof line.score, 'number');
  }
  assert.deepEqual([...new Set(kinds)].sort(), ['currmove', 'depth', 'nodes', 'pv']);
  assert.equal(kinds[0], 'depth');
});

test('a new game forgets the last: the same search searches the same tree again', () => {
  engine.setPosition(Middlegame);
  engine.newGame();
  const first = engine.analyse({ depth: 7 }).nodes;
  const warm = engine.analyse({ depth: 7 }).nodes;
  engine.newGame();
  const again = engine.analyse({ depth: 7 }).nodes;
  assert.notEqual(warm, first, 'the second search profits from the hash');
  assert.equal(again, first);
});

test('timed analysis ends by itself with a move', () => {
  engine.setPosition('startpos');
  const result = engine.analyse({ seconds: 0.5, lines: 2 });
  assert.ok(result.ms >= 500 && result.ms < 5000, `took ${result.ms} ms`);
  assert.equal(result.lines.length, 2);
  assert.ok(result.bestMove);
});
