#!/usr/bin/env python3
"""How whole the lines of a UCI engine's analysis are, as a GUI shows them.

usage: line_shares.py [--movetime MS] ENGINE [ARGS...]

Each Bratko-Kopec position (tests/suites/bratko-kopec.epd) is searched three times after a
ucinewgame, as a GUI searches: for MS milliseconds (default 1000) with one line, then again
with MultiPV 3 (the hash now full of the first search), then on a clock of 30 s + 0.3 s with
one line. Two shares are printed:

  lines    exact lines (no lowerbound/upperbound) of depth >= 6 that have at least four moves,
           or that end in mate (a mate score whose line reaches the mate) or a draw (score
           cp 0); "strictly" counts only the four moves
  ponder   bestmoves with a ponder move, of searches that reached depth 2 and whose best move
           does not mate at once (after a mate in one no reply exists to ponder on)

A benchmark, not a test: compare two builds on the same machine with the same MS.
"""
import os
import subprocess
import sys

SUITE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "suites",
                     "bratko-kopec.epd")


def positions():
    fens = []
    with open(SUITE) as suite:
        for record in suite:
            fields = record.split()
            if len(fields) >= 4:
                fens.append(" ".join(fields[:4]) + " 0 1")
    return fens


def word_after(words, key):
    return words[words.index(key) + 1] if key in words[:-1] else None


def reaches_mate(score, moves):
    kind, value = score
    if kind != "mate":
        return False
    n = int(value)
    return moves >= (2 * n - 1 if n > 0 else -2 * n)


class Engine:
    def __init__(self, command):
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        text=True, bufsize=1)

    def send(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def until(self, prefix):
        lines = []
        while True:
            line = self.process.stdout.readline()
            if not line:
                raise RuntimeError("the engine closed its output")
            lines.append(line.rstrip("\n"))
            if line.startswith(prefix):
                return lines

    def quit(self):
        self.send("quit")
        self.process.wait(timeout=30)


def main():
    args = sys.argv[1:]
    movetime = 1000
    if len(args) >= 2 and args[0] == "--movetime":
        movetime = int(args[1])
        args = args[2:]
    if not args:
        sys.exit(__doc__)
    engine = Engine(args)
    engine.send("uci")
    engine.until("uciok")
    engine.send("setoption name Hash value 64")

    lines = whole = strict = 0
    answers = pondered = 0
    for fen in positions():
        engine.send("setoption name MultiPV value 1")
        engine.send("ucinewgame")
        engine.send("position fen " + fen)
        engine.send("isready")
        engine.until("readyok")
        for multipv, go in ((1, "go movetime %d" % movetime), (3, "go movetime %d" % movetime),
                            (1, "go wtime 30000 btime 30000 winc 300 binc 300")):
            engine.send("setoption name MultiPV value %d" % multipv)
            engine.send(go)
            deepest = 0
            last_score = None
            for line in engine.until("bestmove"):
                words = line.split()
                if not line.startswith("info depth "):
                    continue
                depth = int(words[2])
                deepest = max(deepest, depth)
                if "pv" not in words or "lowerbound" in words or "upperbound" in words:
                    continue
                at = words.index("score")
                score = (words[at + 1], words[at + 2])
                moves = len(words) - words.index("pv") - 1
                if word_after(words, "multipv") in (None, "1"):
                    last_score = score
                if depth < 6:
                    continue
                lines += 1
                strict += moves >= 4
                whole += moves >= 4 or reaches_mate(score, moves) or score == ("cp", "0")
            answer = line.split()
            if deepest < 2 or last_score == ("mate", "1"):
                continue
            answers += 1
            pondered += "ponder" in answer
    engine.quit()
    print("lines   %d exact lines of depth >= 6: %.1f %% whole (%d), %.1f %% strictly (%d)" %
          (lines, 100.0 * whole / max(lines, 1), whole, 100.0 * strict / max(lines, 1), strict))
    print("ponder  %d bestmoves: %.1f %% with a ponder move (%d)" %
          (answers, 100.0 * pondered / max(answers, 1), pondered))


if __name__ == "__main__":
    main()
