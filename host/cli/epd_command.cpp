// vardle epd FILE [--seconds S]: one timed search for each record of an EPD test suite, judged
// by its bm (best moves) and am (moves to avoid) operations.
#include "commands.h"

#include "chess_position.h"
#include "engine_reports.h"
#include "engine_session.h"
#include "vardle.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace vardle::host;

namespace {

constexpr const char* Usage = "usage: vardle epd FILE [--seconds S]";

int bad(const std::string& message) {
    return badArguments("epd", Usage, message);
}

// One line of the suite: the position, its operations as written, and what was wrong with it.
struct Record {
    std::string id;
    std::string fen;
    std::vector<std::string> bestMoves;  // bm operands as written
    std::vector<std::string> avoidMoves; // am operands as written
    std::string error;                   // empty when the record is sound
};

bool allDigits(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The four position fields, the two counters some suites add after them, then operations:
// an opcode, its operands (words or quoted strings) and a semicolon, in any order.
Record parseRecord(const std::string& line, int lineNumber) {
    Record record;
    record.id = "line " + std::to_string(lineNumber);
    size_t at = 0;
    auto skipSpaces = [&] {
        while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at]))) ++at;
    };
    auto word = [&] {
        skipSpaces();
        size_t begin = at;
        while (at < line.size() && !std::isspace(static_cast<unsigned char>(line[at])) &&
               line[at] != ';')
            ++at;
        return line.substr(begin, at - begin);
    };

    std::vector<std::string> fields;
    for (int i = 0; i < 4; ++i) fields.push_back(word());
    if (fields[3].empty()) {
        record.error = "incomplete position";
        return record;
    }
    record.fen = fields[0] + ' ' + fields[1] + ' ' + fields[2] + ' ' + fields[3];
    for (int i = 0; i < 2; ++i) {
        size_t before = at;
        std::string counter = word();
        if (!allDigits(counter)) {
            at = before;
            break;
        }
        record.fen += ' ' + counter;
    }

    bool hasId = false;
    for (;;) {
        skipSpaces();
        if (at >= line.size()) break;
        std::string opcode = word();
        if (opcode.empty()) { // a stray semicolon
            ++at;
            continue;
        }
        std::vector<std::string> operands;
        for (;;) {
            skipSpaces();
            if (at >= line.size()) break; // a last operation may lack its semicolon
            if (line[at] == ';') {
                ++at;
                break;
            }
            if (line[at] == '"') {
                size_t close = line.find('"', at + 1);
                if (close == std::string::npos) {
                    record.error = "unterminated string in " + opcode;
                    return record;
                }
                operands.push_back(line.substr(at + 1, close - at - 1));
                at = close + 1;
            } else {
                operands.push_back(word());
            }
        }
        if (opcode == "id" && !operands.empty() && !hasId) {
            record.id = operands.front();
            hasId = true;
        } else if (opcode == "bm") {
            record.bestMoves.insert(record.bestMoves.end(), operands.begin(), operands.end());
        } else if (opcode == "am") {
            record.avoidMoves.insert(record.avoidMoves.end(), operands.begin(), operands.end());
        }
    }
    if (record.bestMoves.empty() && record.avoidMoves.empty())
        record.error = "no bm or am operation";
    return record;
}

std::string lowerCase(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The legal moves that a move of the record names, in coordinate text; empty when it names
// none. Coordinate text and SAN are both accepted. A piece move whose SAN fits several pieces
// ("Ne5" with knights on c6 and g4) names all of them: suites carry such moves, and the intent,
// these moves are best or to be avoided, is plain.
std::vector<std::string> resolveMove(const ChessPosition& position, const std::string& text) {
    std::vector<std::string> legal = position.legalMoves();
    std::string coordinate = lowerCase(text);
    if (std::find(legal.begin(), legal.end(), coordinate) != legal.end()) return {coordinate};
    std::string move = position.fromSAN(text);
    if (!move.empty()) return {move};
    std::vector<std::string> fits;
    if (text.empty() || !std::strchr("NBRQK", text[0])) return fits;
    for (const std::string& candidate : legal) {
        // The SAN with the candidate's from-square spelt out names that move alone.
        std::string full = text.substr(0, 1) + candidate.substr(0, 2) + text.substr(1);
        if (position.fromSAN(full) == candidate) fits.push_back(candidate);
    }
    return fits;
}

// One search of the record's position, from empty tables.
void searchFor(const std::string& fen, double seconds) {
    VardleClearHashtable();
    VardleSetPosition(fen.c_str());
    analyseFor(seconds, 1);
}

std::string expectedText(const Record& record) {
    std::string text;
    auto list = [&](const char* opcode, const std::vector<std::string>& moves) {
        if (moves.empty()) return;
        if (!text.empty()) text += ' ';
        text += opcode;
        for (const std::string& move : moves) text += ' ' + move;
    };
    list("bm", record.bestMoves);
    list("am", record.avoidMoves);
    return text.empty() ? "-" : text;
}

// Searches one record and prints its line; true when solved.
bool runRecord(Record& record, double seconds) {
    ChessPosition position;
    std::vector<std::string> best, avoid;
    if (record.error.empty() && !position.setFEN(record.fen)) record.error = "not a legal position";
    auto resolve = [&](const std::vector<std::string>& moves, std::vector<std::string>& out) {
        for (const std::string& move : moves) {
            if (!record.error.empty()) return;
            std::vector<std::string> moves = resolveMove(position, move);
            if (moves.empty()) record.error = "\"" + move + "\" is not a legal move here";
            out.insert(out.end(), moves.begin(), moves.end());
        }
    };
    resolve(record.bestMoves, best);
    resolve(record.avoidMoves, avoid);
    if (!record.error.empty()) {
        std::printf("%-10s %-24s bad record: %s  FAILED\n", record.id.c_str(),
                    expectedText(record).c_str(), record.error.c_str());
        std::fflush(stdout);
        return false;
    }

    searchFor(position.fen(), seconds);
    std::string chosen = lowerCase(currentProgress().bestMove());
    std::string san = position.toSAN(chosen);
    bool solved = !san.empty() &&
                  (best.empty() || std::find(best.begin(), best.end(), chosen) != best.end()) &&
                  std::find(avoid.begin(), avoid.end(), chosen) == avoid.end();
    std::printf("%-10s %-24s chose %-8s score %-9s depth %2d  %s\n", record.id.c_str(),
                expectedText(record).c_str(), san.empty() ? chosen.c_str() : san.c_str(),
                scoreText(currentProgress().lastFullLine.score).c_str(), currentProgress().depth,
                solved ? "ok" : "FAILED");
    std::fflush(stdout);
    return solved;
}

} // namespace

int epdCommand(int argc, char** argv) {
    const char* fileName = nullptr;
    double seconds = 1;
    for (int i = 0; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--seconds" && i + 1 < argc) {
            char* end = nullptr;
            const char* text = argv[++i];
            seconds = std::strtod(text, &end);
            if (*text == '\0' || *end != '\0' || !(seconds > 0 && seconds <= 86400))
                return bad("--seconds takes a number of seconds above 0, up to 86400");
        } else if (arg.rfind("--", 0) != 0 && !fileName) {
            fileName = argv[i];
        } else {
            return bad("unknown or incomplete argument " + arg);
        }
    }
    if (!fileName) return bad("no EPD file given");
    std::ifstream file(fileName);
    if (!file) return bad(std::string("cannot read ") + fileName);
    std::vector<Record> records;
    int lineNumber = 0;
    for (std::string line; std::getline(file, line);) {
        ++lineNumber;
        size_t first = line.find_first_not_of(" \t\r\n");
        if (first == std::string::npos || line[first] == '#') continue;
        records.push_back(parseRecord(line.substr(first), lineNumber));
    }
    if (file.bad()) return bad(std::string("cannot read ") + fileName);

    HostCallbacks callbacks = progressCallbacks({});
    VardleInit(64 * 1024, &callbacks, "", 0, 0, 1);
    int solved = 0;
    for (Record& record : records) solved += runRecord(record, seconds) ? 1 : 0;
    VardleQuit();
    std::printf("solved %d/%d\n", solved, int(records.size()));
    return 0;
}
