// vardle-soak: games of vardle-uci against itself through the adapter, at a fast time control,
// with pondering on and off and the GUI's stray commands (isready and stop at random moments).
// Every move is checked against the rules of chess, every clock after every move; the
// figures at the end say how many games were played and how many crashes, hangs, illegal
// moves and time losses there were. Exit status 1 when there was any.
//
//   vardle-soak [--games N] [--base-ms B] [--increment-ms I] [--seed S] [--engine PATH]
//               [--openings FILE] [--no-stray] [--option NAME=VALUE]...
// With --openings, game n starts from line n of FILE (cycled; each line the moves of an
// opening in coordinate form, an empty line the start position) instead of a few random
// moves; --no-stray leaves out the random stops, so that the games are a fair match; each
// --option is set in both engines before every game (a playing strength, say).
#include "chess_position.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using vardle::host::ChessPosition;

int64_t msSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ') ++j;
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// One engine process, spoken to through its standard input and output.
class Engine {
  public:
    explicit Engine(const std::string& path) {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
        pid = fork();
        if (pid == 0) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            close(toChild[1]);
            close(fromChild[0]);
            execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        input = toChild[1];
        output = fromChild[0];
    }
    ~Engine() {
        if (pid <= 0) return;
        send("quit");
        close(input);
        for (int i = 0; i < 100 && !exited(); ++i) usleep(20000);
        if (!exited()) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        close(output);
    }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void send(const std::string& line) {
        const std::string text = line + "\n";
        if (write(input, text.data(), text.size()) < 0) broken = true;
    }

    // The next line, or nothing once the deadline has passed or the process has gone.
    std::optional<std::string> readLine(Clock::time_point deadline) {
        if (!held.empty()) {
            std::string line = held.front();
            held.erase(held.begin());
            return line;
        }
        for (;;) {
            const size_t end = buffer.find('\n');
            if (end != std::string::npos) {
                std::string line = buffer.substr(0, end);
                buffer.erase(0, end + 1);
                if (!line.empty() && line.back() == '\r') line.pop_back();
                return line;
            }
            const int64_t wait =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())
                    .count();
            if (wait <= 0) return std::nullopt;
            pollfd p{output, POLLIN, 0};
            if (poll(&p, 1, int(std::min<int64_t>(wait, 1000))) <= 0) continue;
            char chunk[4096];
            const ssize_t n = read(output, chunk, sizeof chunk);
            if (n <= 0) {
                broken = true;
                return std::nullopt;
            }
            buffer.append(chunk, size_t(n));
        }
    }

    // Reads up to the first line that starts with `prefix`; the lines before it are dropped,
    // except a bestmove, which stays to be read next.
    std::optional<std::string> readUntil(const std::string& prefix, Clock::time_point deadline) {
        std::vector<std::string> answers;
        std::optional<std::string> found;
        while (std::optional<std::string> line = readLine(deadline)) {
            if (line->rfind(prefix, 0) == 0) {
                found = line;
                break;
            }
            if (line->rfind("bestmove", 0) == 0) answers.push_back(*line);
        }
        held.insert(held.begin(), answers.begin(), answers.end());
        return found;
    }

    bool exited() {
        if (pid <= 0) return true;
        if (reaped) return true;
        if (waitpid(pid, &status, WNOHANG) == pid) reaped = true;
        return reaped;
    }
    bool crashed() { return broken || exited(); }

  private:
    pid_t pid = -1;
    int input = -1;
    int output = -1;
    int status = 0;
    bool reaped = false;
    bool broken = false;
    std::string buffer;
    std::vector<std::string> held; // answers read past while looking for something else
};

struct Options {
    int games = 4;
    int64_t baseMs = 2000;
    int64_t incrementMs = 50;
    unsigned seed = 1;
    std::string engine = "build/vardle-uci";
    std::vector<std::vector<std::string>> openings; // empty: a few random moves
    bool strayStops = true;
    std::vector<std::pair<std::string, std::string>> engineOptions;
};

struct Tally {
    int games = 0, whiteWins = 0, blackWins = 0, draws = 0;
    std::map<std::string, int> endings; // how the games ended: "mate", "threefold repetition"
    int crashes = 0, hangs = 0, illegalMoves = 0, timeLosses = 0;
    int moves = 0, strayReadies = 0, strayStops = 0, ponderHits = 0, ponderMisses = 0;
    int64_t leastClockLeftMs = INT64_MAX;
};

struct Ending {
    std::string result; // "1-0", "0-1", "1/2"; empty while the game goes on
    std::string reason;
};

// The way a game ends without a fault: mate, stalemate, fifty moves, threefold repetition,
// bare kings or a king with one minor piece, or a long game adjudicated drawn.
Ending gameOver(const ChessPosition& p, std::map<std::string, int>& seen, int plies) {
    const std::string fen = p.fen();
    const std::vector<std::string> f = words(fen);
    if (p.legalMoves().empty())
        return p.inCheck() ? Ending{p.whiteToMove() ? "0-1" : "1-0", "mate"}
                           : Ending{"1/2", "stalemate"};
    if (f.size() > 4 && std::atoi(f[4].c_str()) >= 100) return {"1/2", "fifty moves"};
    if (++seen[f[0] + f[1] + f[2] + f[3]] >= 3) return {"1/2", "threefold repetition"};
    std::string men;
    for (char c : f[0])
        if (std::isalpha(static_cast<unsigned char>(c)) && c != 'k' && c != 'K') men += c;
    if (men.empty() || men == "N" || men == "B" || men == "n" || men == "b")
        return {"1/2", "no mating material"};
    if (plies >= 400) return {"1/2", "adjudicated at 400 plies"};
    return {};
}

// Plays one game; faults are counted in the tally and end the game.
void playGame(const Options& o, int number, std::mt19937& random, Tally& tally) {
    Engine white(o.engine), black(o.engine);
    Engine* side[2] = {&white, &black};
    // Pondering: neither, both, or one side, in turn.
    const bool ponder[2] = {number % 4 == 1 || number % 4 == 2, number % 4 == 1 || number % 4 == 3};
    const auto patience = [] { return Clock::now() + std::chrono::seconds(10); };

    for (int s = 0; s < 2; ++s) {
        side[s]->send("uci");
        if (!side[s]->readUntil("uciok", patience())) {
            ++tally.crashes;
            std::printf("game %d: no uciok\n", number);
            return;
        }
        side[s]->send("setoption name Hash value 16");
        side[s]->send(std::string("setoption name Ponder value ") + (ponder[s] ? "true" : "false"));
        for (const auto& [name, value] : o.engineOptions)
            side[s]->send("setoption name " + name + " value " + value);
        side[s]->send("ucinewgame");
        side[s]->send("isready");
        if (!side[s]->readUntil("readyok", patience())) {
            ++tally.hangs;
            std::printf("game %d: no readyok at the start\n", number);
            return;
        }
    }

    // The opening of this game, or a few random moves, so that the games differ.
    ChessPosition position;
    std::vector<std::string> moves;
    if (!o.openings.empty()) {
        for (const std::string& m : o.openings[size_t(number - 1) % o.openings.size()]) {
            if (!position.play(m)) {
                std::fprintf(stderr, "game %d: the opening's move %s is illegal\n", number,
                             m.c_str());
                std::exit(2);
            }
            moves.push_back(m);
        }
    } else {
        for (int i = 0; i < 4; ++i) {
            const std::vector<std::string> legal = position.legalMoves();
            const std::string m = legal[random() % legal.size()];
            position.play(m);
            moves.push_back(m);
        }
    }
    auto movesText = [&](const std::vector<std::string>& list) {
        std::string text = "position startpos moves";
        for (const std::string& m : list) text += " " + m;
        return text;
    };

    int64_t clock[2] = {o.baseMs, o.baseMs};
    std::map<std::string, int> seen;
    std::optional<std::string> pondered[2]; // the move each side ponders on, if it does
    Ending ending;
    for (int plies = int(moves.size());; ++plies) {
        ending = gameOver(position, seen, plies);
        if (!ending.result.empty()) break;
        const int us = position.whiteToMove() ? 0 : 1;
        Engine& engine = *side[us];
        const std::string go = "wtime " + std::to_string(clock[0]) + " btime " +
                               std::to_string(clock[1]) + " winc " + std::to_string(o.incrementMs) +
                               " binc " + std::to_string(o.incrementMs);

        const Clock::time_point start = Clock::now();
        if (pondered[us] && *pondered[us] == moves.back()) {
            engine.send("ponderhit");
            ++tally.ponderHits;
        } else {
            if (pondered[us]) {
                // The ponder move did not come: the GUI stops that search and drops its answer.
                engine.send("stop");
                ++tally.ponderMisses;
                if (!engine.readUntil("bestmove", patience())) {
                    ++(engine.crashed() ? tally.crashes : tally.hangs);
                    std::printf("game %d: no answer to stop during pondering\n", number);
                    return;
                }
            }
            engine.send(movesText(moves));
            engine.send("go " + go);
        }
        pondered[us].reset();

        // A GUI may ask at any time whether the engine is alive, or force its move.
        if (random() % 8 == 0) {
            engine.send("isready");
            ++tally.strayReadies;
            if (!engine.readUntil("readyok", patience())) {
                ++(engine.crashed() ? tally.crashes : tally.hangs);
                std::printf("game %d: no readyok during a search\n", number);
                return;
            }
        }
        if (o.strayStops && random() % 16 == 0) {
            usleep(useconds_t(random() % 30000));
            engine.send("stop");
            ++tally.strayStops;
        }

        const Clock::time_point deadline = start + std::chrono::milliseconds(clock[us] + 5000);
        const std::optional<std::string> answer = engine.readUntil("bestmove", deadline);
        const int64_t used = msSince(start);
        if (!answer) {
            ++(engine.crashed() ? tally.crashes : tally.hangs);
            std::printf("game %d: %s after %s\n", number,
                        engine.crashed() ? "engine gone" : "no bestmove", movesText(moves).c_str());
            return;
        }
        clock[us] -= used;
        tally.leastClockLeftMs = std::min(tally.leastClockLeftMs, clock[us]);
        if (clock[us] < 0) {
            ++tally.timeLosses;
            std::printf("game %d: %s lost on time (%lld ms over) after %s\n", number,
                        us == 0 ? "white" : "black", static_cast<long long>(-clock[us]),
                        movesText(moves).c_str());
            return;
        }
        clock[us] += o.incrementMs;

        const std::vector<std::string> w = words(*answer);
        ChessPosition after = position;
        if (w.size() < 2 || !after.play(w[1])) {
            ++tally.illegalMoves;
            std::printf("game %d: illegal '%s' after %s\n", number, answer->c_str(),
                        movesText(moves).c_str());
            return;
        }
        position = after;
        moves.push_back(w[1]);
        ++tally.moves;

        // The ponder move must be legal too; an engine that ponders thinks on it now.
        if (w.size() >= 4 && w[2] == "ponder") {
            ChessPosition guess = position;
            if (!guess.play(w[3])) {
                ++tally.illegalMoves;
                std::printf("game %d: illegal ponder move in '%s' after %s\n", number,
                            answer->c_str(), movesText(moves).c_str());
                return;
            }
            if (ponder[us]) {
                std::vector<std::string> line = moves;
                line.push_back(w[3]);
                engine.send(movesText(line));
                engine.send("go ponder " + go);
                pondered[us] = w[3];
            }
        }
    }

    ++tally.games;
    ++tally.endings[ending.reason];
    if (ending.result == "1-0") ++tally.whiteWins;
    if (ending.result == "0-1") ++tally.blackWins;
    if (ending.result == "1/2") ++tally.draws;
    std::printf("game %d: %s (%s) in %zu plies (ponder: white %s, black %s), clocks %lld/%lld "
                "ms\n",
                number, ending.result.c_str(), ending.reason.c_str(), moves.size(),
                ponder[0] ? "on" : "off", ponder[1] ? "on" : "off",
                static_cast<long long>(clock[0]), static_cast<long long>(clock[1]));
    std::fflush(stdout);
}

// One opening per line, its moves in coordinate form; an empty line is the start position.
std::vector<std::vector<std::string>> readOpenings(const char* path) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "vardle-soak: cannot read %s\n", path);
        std::exit(2);
    }
    std::vector<std::vector<std::string>> openings;
    for (std::string line; std::getline(in, line);) openings.push_back(words(line));
    return openings;
}

[[noreturn]] void usage() {
    std::fprintf(stderr, "usage: vardle-soak [--games N] [--base-ms B] [--increment-ms I] "
                         "[--seed S] [--engine PATH] [--openings FILE] [--no-stray] "
                         "[--option NAME=VALUE]...\n");
    std::exit(2);
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--no-stray") {
            o.strayStops = false;
            continue;
        }
        if (i + 1 >= argc) usage();
        const char* value = argv[++i];
        if (arg == "--games")
            o.games = std::atoi(value);
        else if (arg == "--base-ms")
            o.baseMs = std::atoll(value);
        else if (arg == "--increment-ms")
            o.incrementMs = std::atoll(value);
        else if (arg == "--seed")
            o.seed = unsigned(std::strtoul(value, nullptr, 10));
        else if (arg == "--engine")
            o.engine = value;
        else if (arg == "--openings")
            o.openings = readOpenings(value);
        else if (arg == "--option" && std::strchr(value, '=') && value[0] != '=') {
            const std::string option = value;
            const size_t equals = option.find('=');
            o.engineOptions.emplace_back(option.substr(0, equals), option.substr(equals + 1));
        } else
            usage();
    }
    if (o.games < 1 || o.baseMs < 1 || o.incrementMs < 0 || access(o.engine.c_str(), X_OK) != 0)
        usage();
    signal(SIGPIPE, SIG_IGN);

    std::mt19937 random(o.seed);
    Tally tally;
    const Clock::time_point start = Clock::now();
    for (int g = 1; g <= o.games; ++g) playGame(o, g, random, tally);

    std::printf(
        "games %d of %d (+%d =%d -%d), moves %d, ponder hits %d, misses %d, stray isready "
        "%d, stray stop %d, least clock left %lld ms, %lld s\n",
        tally.games, o.games, tally.whiteWins, tally.draws, tally.blackWins, tally.moves,
        tally.ponderHits, tally.ponderMisses, tally.strayReadies, tally.strayStops,
        static_cast<long long>(tally.leastClockLeftMs == INT64_MAX ? 0 : tally.leastClockLeftMs),
        static_cast<long long>(msSince(start) / 1000));
    for (const auto& [reason, count] : tally.endings)
        std::printf("%s: %d\n", reason.c_str(), count);
    std::printf("crashes %d, hangs %d, illegal moves %d, time losses %d\n", tally.crashes,
                tally.hangs, tally.illegalMoves, tally.timeLosses);
    return tally.crashes + tally.hangs + tally.illegalMoves + tally.timeLosses == 0 ? 0 : 1;
}
