// The analysis page in headless Chromium: analysis shows lines of legal moves with a score,
// stop ends the search at once, and a move played at the lowest strength gets a legal answer,
// long before the second a move may take (the level's node budget ends its search). The page's screenshot
// is kept in build/page-screenshot.png; a failure prints the browser's console.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Chess } from 'chess.js';
import { launchChromium } from '../scripts/chromium.mjs';
import { serve } from '../scripts/serve.mjs';

const web = fileURLToPath(new URL('..', import.meta.url));
// Black to move in an open middlegame: several good moves, so three lines differ.
const FEN = 'r1bq1rk1/pp2ppbp/2np2p1/2n5/P3PP2/N1P2N2/1PB3PP/R1B1QRK1 b - - 0 1';

const legalIn = (fen, move) =>
  new Chess(fen).moves({ verbose: true }).some((m) => m.lan === move);

// Served as make web-serve serves it (cross-origin isolated), and by a plain server: the worker
// stops a search through shared memory in the one, by restarting its engine in the other.
for (const isolated of [true, false]) {
  test(`the analysis page analyses, stops and answers a move (${isolated ? '' : 'not '}cross-origin isolated)`, async (t) => {
    const server = await serve(join(web, 'build', 'page'), 0, { isolated });
    const browser = await launchChromium();
    const consoleLines = [];
    t.after(async () => {
      await browser.close();
      server.close();
    });
    try {
      const page = await browser.newPage();
      page.on('console', (m) => consoleLines.push(`${m.type()}: ${m.text()}`));
      page.on('pageerror', (e) => consoleLines.push(`pageerror: ${e.message}`));
      await page.setViewport({ width: 1100, height: 720 });
      await page.goto(`http://127.0.0.1:${server.address().port}/`);
      await page.waitForFunction(() => window.vardlePage?.ready, { timeout: 20000 });
      assert.equal(await page.evaluate(() => crossOriginIsolated), isolated);
      // An isolated page shares the engine's memory and stops it in place.
      const stopMode = isolated ? 'shared' : 'restart';
      assert.equal(await page.evaluate(() => window.vardlePage.stopMode), stopMode);

      await page.$eval('#fen', (input, fen) => (input.value = fen), FEN);
      await page.click('#set-fen');
      await page.click('#analyse');
      await new Promise((done) => setTimeout(done, 2000));
      const lines = await page.$$eval('#lines-list li', (items) =>
        items.map((li) => ({ moves: li.dataset.moves.split(' '), score: li.querySelector('.line-score').textContent })));
      assert.equal(lines.length, 3, 'three lines of analysis');
      for (const line of lines) {
        assert.ok(legalIn(FEN, line.moves[0]), `a legal first move: ${line.moves[0]}`);
        assert.match(line.score, /^([+-]\d+\.\d\d|#-?\d+)$/);
      }
      assert.equal(new Set(lines.map((l) => l.moves[0])).size, 3, 'three different moves');

      await page.click('#stop');
      await page.waitForFunction(() => window.vardlePage.lastStopMs !== null);
      const stopMs = await page.evaluate(() => window.vardlePage.lastStopMs);
      console.log(`${stopMode}: stop took ${stopMs.toFixed(1)} ms`);
      assert.ok(stopMs < 100, `stop within 100 ms, took ${stopMs}`);

      // Play at the weakest level the slider offers: the user has black here and drags the first
      // line's move; the engine answers.
      assert.equal(await page.$eval('#strength-label', (label) => label.hidden), false, 'a strength slider');
      const lowest = await page.$eval('#strength', (slider) => {
        slider.value = slider.min;
        slider.dispatchEvent(new Event('change'));
        return Number(slider.value);
      });
      assert.equal(lowest, 1400);
      await page.select('#movetime', '1');
      await page.click('#play');
      const move = lines[0].moves[0];
      const centre = async (square) => {
        const box = await (await page.$(`[data-square="${square}"]`)).boundingBox();
        return [box.x + box.width / 2, box.y + box.height / 2];
      };
      const [fromX, fromY] = await centre(move.slice(0, 2));
      const [toX, toY] = await centre(move.slice(2, 4));
      await page.mouse.move(fromX, fromY);
      await page.mouse.down();
      await page.mouse.move(toX, toY, { steps: 8 });
      await page.mouse.up();
      await page.waitForFunction(() => window.vardlePage.engineMoves === 1, { timeout: 15000 });
      const { startFEN, moves } = await page.evaluate(() => window.vardlePage);
      assert.equal(moves[0], move);
      const afterUser = new Chess(startFEN);
      afterUser.move({ from: move.slice(0, 2), to: move.slice(2, 4), promotion: move[4] });
      assert.ok(legalIn(afterUser.fen(), moves[1]), `a legal answer: ${moves[1]}`);
      const moveMs = await page.evaluate(() => window.vardlePage.lastMoveMs);
      console.log(`${stopMode}: the move at ${lowest} took ${moveMs.toFixed(0)} ms`);
      assert.ok(moveMs < 700, `answered within the level's budget, not the second: ${moveMs} ms`);

      // The engine's move on the board, once its animation has ended.
      await new Promise((done) => setTimeout(done, 300));
      if (isolated) await page.screenshot({ path: join(web, 'build', 'page-screenshot.png') });
    } catch (error) {
      console.log('browser console:\n' + consoleLines.join('\n'));
      throw error;
    }
  });
}
