// The analysis page: a board (cm-chessboard) over the rules of chess.js, and Vardle in its UCI
// worker for live analysis of up to three lines and for playing against it.
import { Chess } from 'chess.js';
import { Chessboard, INPUT_EVENT_TYPE } from 'cm-chessboard/src/Chessboard.js';
import { UciClient, parseInfo } from './uci-client.js';

const $ = (id) => document.getElementById(id);
const engine = new UciClient(new URL('vardle/lib/uci-worker.js', document.baseURI));

let game = new Chess();
let startFEN = game.fen();
// What the engine does now: null, 'analyse' (until stop) or 'move' (its move in a game).
let task = null;
let searchDone = null; // resolves with the bestmove line of the running search
const shownLines = [];
// For the page's own test: how long the last stop and the engine's last move took, in
// milliseconds; the worker's way of stopping.
const status = {
  lastStopMs: null,
  lastMoveMs: null,
  engineMoves: 0,
  ready: false,
  startFEN: null,
  moves: [],
  stopMode: null,
};
window.vardlePage = status;

const board = new Chessboard($('board'), {
  position: game.fen(),
  assetsUrl: './',
  style: { pieces: { file: 'pieces/standard.svg' }, animationDuration: 150 },
});

function uciMoves() {
  return game.history({ verbose: true }).map((m) => m.from + m.to + (m.promotion ?? ''));
}

function positionCommand() {
  const moves = uciMoves();
  return `position fen ${startFEN}` + (moves.length ? ` moves ${moves.join(' ')}` : '');
}

// "+0.31" or "#3" from white's side, and the share of the bar white holds.
function whiteView(score, whiteToMove) {
  const sign = whiteToMove ? 1 : -1;
  if (score.kind === 'mate') {
    const mate = sign * score.value;
    return { text: `#${mate}`, share: mate > 0 ? 1 : 0 };
  }
  const cp = sign * score.value;
  return { text: (cp >= 0 ? '+' : '') + (cp / 100).toFixed(2), share: 0.5 + Math.tanh(cp / 400) / 2 };
}

// SAN of an engine line, as far as its moves are legal from the current position.
function sanLine(pv) {
  const replay = new Chess(game.fen());
  const san = [];
  for (const move of pv) {
    try {
      san.push(replay.move({ from: move.slice(0, 2), to: move.slice(2, 4), promotion: move[4] }).san);
    } catch {
      break;
    }
  }
  return san;
}

function showInfo(line) {
  const info = parseInfo(line);
  if (info.nps) $('nps').textContent = `${Math.round(info.nps / 1000)} kN/s`;
  if (!info.pv || !info.score || info.bound) return;
  const k = (info.multipv ?? 1) - 1;
  const view = whiteView(info.score, game.turn() === 'w');
  shownLines[k] = { moves: info.pv, san: sanLine(info.pv), score: view.text, depth: info.depth };
  if (k === 0) {
    $('score').textContent = view.text;
    $('depth').textContent = `depth ${info.depth}`;
    $('evalfill').style.height = `${Math.round(view.share * 100)}%`;
  }
  const list = $('lines-list');
  list.replaceChildren(
    ...shownLines.filter(Boolean).map((l) => {
      const item = document.createElement('li');
      item.dataset.moves = l.moves.join(' ');
      const score = document.createElement('span');
      score.className = 'line-score';
      score.textContent = l.score;
      item.append(score, ` ${l.san.join(' ')}`);
      return item;
    }),
  );
}

// Lines of another position would mislead.
function clearLines() {
  shownLines.length = 0;
  $('lines-list').replaceChildren();
  $('score').textContent = '–';
  $('depth').textContent = '';
  $('nps').textContent = '';
  $('evalfill').style.height = '50%';
}

engine.onLine((line) => {
  if (line.startsWith('info') && task === 'analyse') showInfo(line);
});

function startSearch(kind, go) {
  task = kind;
  searchDone = engine.waitFor((line) => line.startsWith('bestmove'));
  engine.send(positionCommand());
  engine.send(go);
  $('stop').disabled = kind !== 'analyse';
  $('analyse').disabled = true;
}

async function stopSearch() {
  if (!task) return;
  const asked = performance.now();
  engine.send('stop');
  await searchDone;
  status.lastStopMs = performance.now() - asked;
}

// Resolves when the engine is idle again.
async function endSearch() {
  if (task === 'analyse') await stopSearch();
  else if (task === 'move') await searchDone;
  task = null;
  $('stop').disabled = true;
  $('analyse').disabled = false;
}

async function analyse() {
  await endSearch();
  clearLines();
  if (game.isGameOver()) return;
  engine.send(`setoption name MultiPV value ${$('lines').value}`);
  startSearch('analyse', 'go infinite');
}

function gameOverText() {
  if (game.isCheckmate()) return `Checkmate: ${game.turn() === 'w' ? 'black' : 'white'} wins`;
  if (game.isDraw()) return 'Draw';
  return '';
}

function afterMove() {
  if (task !== 'analyse') clearLines();
  board.setPosition(game.fen(), true);
  $('fen').value = game.fen();
  $('game-result').textContent = gameOverText();
}

async function engineMove() {
  await endSearch();
  if (game.isGameOver()) return;
  const asked = performance.now();
  startSearch('move', `go movetime ${Number($('movetime').value) * 1000}`);
  const answer = (await searchDone).split(' ')[1];
  status.lastMoveMs = performance.now() - asked;
  task = null;
  $('analyse').disabled = false;
  game.move({ from: answer.slice(0, 2), to: answer.slice(2, 4), promotion: answer[4] });
  status.engineMoves += 1;
  Object.assign(status, { startFEN, moves: uciMoves() });
  afterMove();
}

async function humanMoved() {
  afterMove();
  if ($('play').checked) await engineMove();
  else if (task === 'analyse') await analyse();
}

board.enableMoveInput((event) => {
  if (event.type === INPUT_EVENT_TYPE.moveInputStarted) {
    // In a game the engine's side is not the user's to move, and not while it thinks.
    return task !== 'move' && game.get(event.squareFrom)?.color === game.turn();
  }
  if (event.type === INPUT_EVENT_TYPE.validateMoveInput) {
    try {
      game.move({ from: event.squareFrom, to: event.squareTo, promotion: 'q' });
    } catch {
      return false;
    }
    humanMoved();
    return true;
  }
  return true;
});

$('fen-form').addEventListener('submit', async (event) => {
  event.preventDefault();
  let next;
  try {
    next = new Chess($('fen').value.trim());
  } catch (error) {
    $('game-result').textContent = `Not a position: ${error.message}`;
    return;
  }
  const wasAnalysing = task === 'analyse';
  await endSearch();
  game = next;
  startFEN = game.fen();
  afterMove();
  if (wasAnalysing) await analyse();
});

$('reset').addEventListener('click', async () => {
  await endSearch();
  game = new Chess();
  startFEN = game.fen();
  engine.send('ucinewgame');
  afterMove();
});

$('analyse').addEventListener('click', analyse);
$('stop').addEventListener('click', endSearch);
// In a game the engine answers each move the user makes, in the side the user leaves it.
$('play').addEventListener('change', () => $('play').checked && endSearch());

// A strength option, once the engine offers one (a spin whose name speaks of strength, Elo or
// skill), becomes the slider; a check that turns limiting on is set with it.
function offerStrength(options) {
  const spin = options.find((o) => /name (.*(strength|elo|skill).*) type spin/i.test(o));
  if (!spin) return;
  const name = /name (.*) type spin/.exec(spin)[1];
  const number = (word) => Number(new RegExp(`${word} (-?\\d+)`).exec(spin)?.[1]);
  const slider = $('strength');
  Object.assign(slider, { min: number('min'), max: number('max'), value: number('default') });
  const limit = options.find((o) => /name (\S*limitstrength\S*) type check/i.test(o));
  slider.addEventListener('change', () => {
    if (limit) engine.send(`setoption name ${/name (\S+)/.exec(limit)[1]} value true`);
    engine.send(`setoption name ${name} value ${slider.value}`);
  });
  $('strength-label').hidden = false;
}

$('fen').value = game.fen();
engine.start().then((options) => {
  offerStrength(options);
  status.stopMode = engine.stopMode;
  $('status').textContent =
    engine.stopMode === 'shared'
      ? 'engine ready'
      : 'engine ready (page not cross-origin isolated: a stop restarts the engine, its hash empty)';
  status.ready = true;
});
