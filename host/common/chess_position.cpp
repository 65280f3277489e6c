/*
 * Keeps one chess position and answers questions about its rules by generating moves and trying
 * them out. Text comes in through setFEN, which commits a position only when all its tests pass,
 * so the rest can count on one king a side and no pawn on an end rank. legal() takes the
 * candidates of pseudoLegal, applies each to a copy and keeps those that leave the mover's king
 * unattacked. play, fromSAN and toSAN match their text against that list, and only play then
 * changes the position itself. apply checks nothing, so its moves must come from the generators.
 */
#include "chess_position.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace vardle::host {

namespace {

// These numbers are also the indexes into PieceLetters and into the lower-case string in
// coordinate, so the order has to change in all three places together.
constexpr int Pawn = 1, Knight = 2, Bishop = 3, Rook = 4, Queen = 5, King = 6;

constexpr const char* StartFEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* PieceLetters = " PNBRQK"; // indexed by piece type

// File and rank are stepped separately so that onBoard can see a step leave the edge. Adding 1 to
// square 7 (h1) would give 8 (a2), while file 8 is refused.
struct Step {
    int file;
    int rank;
};
constexpr Step KnightSteps[8] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                 {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
constexpr Step KingSteps[8] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                               {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
constexpr Step DiagonalSteps[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
constexpr Step StraightSteps[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};

// Squares run from 0 to 63: 28 gives file 28 & 7 = 4 and rank 28 >> 3 = 3, which is e4.
int fileOf(int square) {
    return square & 7;
}
int rankOf(int square) {
    return square >> 3;
}
bool onBoard(int file, int rank) {
    return file >= 0 && file < 8 && rank >= 0 && rank < 8;
}
int squareAt(int file, int rank) {
    return rank * 8 + file;
}

// The square named by two characters ("e4"), or -1.
int readSquare(char file, char rank) {
    if (file < 'a' || file > 'h' || rank < '1' || rank > '8') return -1;
    return squareAt(file - 'a', rank - '1');
}

std::string squareName(int square) {
    return {char('a' + fileOf(square)), char('1' + rankOf(square))};
}

// Knight, bishop, rook or queen from a promotion letter of either case; 0 otherwise.
int promotionType(char letter) {
    // The cast matters for characters with a negative char value, for which tolower is undefined.
    switch (std::tolower(static_cast<unsigned char>(letter))) {
    case 'n':
        return Knight;
    case 'b':
        return Bishop;
    case 'r':
        return Rook;
    case 'q':
        return Queen;
    default:
        return 0;
    }
}

int pieceFromLetter(char letter) {
    // The search skips the leading space, but the index is counted from the start of PieceLetters
    // and so equals the piece type: 'n' is found at 2 and, being lower case, becomes -2.
    const char* found =
        std::strchr(PieceLetters + 1, std::toupper(static_cast<unsigned char>(letter)));
    // strchr finds the terminating zero too: a NUL in the text is no piece either.
    if (!found || letter == ' ' || letter == '\0') return 0;
    int type = int(found - PieceLetters);
    return std::isupper(static_cast<unsigned char>(letter)) ? type : -type;
}

// A non-negative decimal of at most nine digits.
bool readCount(const std::string& text, int& out) {
    // Nine digits give at most 999999999, which fits a 32-bit int, so atoi cannot overflow. On
    // failure out keeps its value.
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    out = std::atoi(text.c_str());
    return true;
}

} // namespace

ChessPosition::ChessPosition() {
    // The board array has no initializer of its own, so it gets its first contents here.
    setStart();
}

void ChessPosition::setStart() {
    // The result can be ignored because StartFEN passes each test in setFEN.
    setFEN(StartFEN);
}

bool ChessPosition::setFEN(const std::string& fen) {
    std::istringstream in(fen);
    std::vector<std::string> fields;
    for (std::string field; in >> field;) fields.push_back(field);
    // The two counters may be left out and are then 0 and 1; the four fields before them are
    // required.
    if (fields.size() < 4 || fields.size() > 6) return false;

    // Every member of the copy is set anew below, so nothing of the old position gets into the new
    // one, and an early return just drops the copy.
    ChessPosition p = *this;
    std::fill(std::begin(p.board), std::end(p.board), 0);
    int file = 0, rank = 7;
    // Here file counts the squares already filled in the current rank, with 8 for a full one.
    // "4P3" takes it to 4, puts the pawn on file 4, and goes on through 5 to 8. A slash is
    // accepted only after a full rank and not after the last.
    for (char c : fields[0]) {
        if (c == '/') {
            if (file != 8 || rank == 0) return false;
            file = 0;
            --rank;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
            if (file > 8) return false;
        } else {
            int piece = pieceFromLetter(c);
            if (piece == 0 || file > 7) return false;
            p.board[squareAt(file++, rank)] = static_cast<signed char>(piece);
        }
    }
    // Catches text with too few ranks or a short last one.
    if (rank != 0 || file != 8) return false;

    if (fields[1] != "w" && fields[1] != "b") return false;
    p.white = fields[1] == "w";

    // Rights without their king and rook in place are dropped, as a lenient reader does.
    p.castling = 0;
    if (fields[2] != "-") {
        for (char c : fields[2]) {
            // Squares 4, 0 and 7 are e1, a1 and h1; squares 60, 56 and 63 are e8, a8 and h8.
            switch (c) {
            case 'K':
                p.castling |= p.board[4] == King && p.board[7] == Rook ? 1 : 0;
                break;
            case 'Q':
                p.castling |= p.board[4] == King && p.board[0] == Rook ? 2 : 0;
                break;
            case 'k':
                p.castling |= p.board[60] == -King && p.board[63] == -Rook ? 4 : 0;
                break;
            case 'q':
                p.castling |= p.board[60] == -King && p.board[56] == -Rook ? 8 : 0;
                break;
            default:
                return false;
            }
        }
    }

    // An en-passant square stays only behind a pawn that can just have made a double step.
    p.epSquare = -1;
    if (fields[3] != "-") {
        if (fields[3].size() != 2) return false;
        int square = readSquare(fields[3][0], fields[3][1]);
        if (square < 0) return false;
        // With White to move and "e6" (44), the black pawn must stand on 44 - 8 = 36 (e5), and
        // both e6 and 44 + 8 = 52 (e7), where it came from, must be empty.
        int ahead = p.white ? -8 : 8; // towards the pawn that moved
        int pawn = p.white ? -Pawn : Pawn;
        // A well-formed square that fails this test is dropped without refusing the whole text.
        if (rankOf(square) == (p.white ? 5 : 2) && p.board[square] == 0 &&
            p.board[square - ahead] == 0 && p.board[square + ahead] == pawn)
            p.epSquare = square;
    }

    p.halfmoveClock = 0;
    p.fullmoveNumber = 1;
    if (fields.size() > 4 && !readCount(fields[4], p.halfmoveClock)) return false;
    if (fields.size() > 5 && !readCount(fields[5], p.fullmoveNumber)) return false;
    if (p.fullmoveNumber < 1) p.fullmoveNumber = 1;

    int whiteKings = 0, blackKings = 0;
    for (int square = 0; square < 64; ++square) {
        whiteKings += p.board[square] == King;
        blackKings += p.board[square] == -King;
        // pseudoLegal reads the square in front of a pawn without a bounds test, so a pawn on an
        // end rank would take it off the board.
        if (std::abs(p.board[square]) == Pawn && (rankOf(square) == 0 || rankOf(square) == 7))
            return false;
    }
    // kingAttacked stops at the first king it finds, so a second one would go unchecked.
    if (whiteKings != 1 || blackKings != 1) return false;
    // The side that just moved may not have left its king in check.
    if (p.kingAttacked(!p.white)) return false;

    *this = p;
    return true;
}

std::string ChessPosition::fen() const {
    std::string text;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            int piece = board[squareAt(file, rank)];
            if (piece == 0) {
                ++empty;
                continue;
            }
            // A run of empty squares is written when a piece ends it or at the end of the rank,
            // and a run of zero is left out.
            if (empty) text += char('0' + empty);
            empty = 0;
            char letter = PieceLetters[std::abs(piece)];
            text += piece > 0 ? letter : char(std::tolower(static_cast<unsigned char>(letter)));
        }
        if (empty) text += char('0' + empty);
        if (rank > 0) text += '/';
    }
    text += white ? " w " : " b ";
    if (castling == 0) text += '-';
    if (castling & 1) text += 'K';
    if (castling & 2) text += 'Q';
    if (castling & 4) text += 'k';
    if (castling & 8) text += 'q';
    text += ' ';
    // After a double step the square is written whether or not an enemy pawn can capture there:
    // e2e4 from the start gives "b KQkq e3 0 1" after the board field.
    text += epSquare >= 0 ? squareName(epSquare) : "-";
    text += ' ' + std::to_string(halfmoveClock) + ' ' + std::to_string(fullmoveNumber);
    return text;
}

bool ChessPosition::whiteToMove() const {
    return white;
}

bool ChessPosition::inCheck() const {
    return kingAttacked(white);
}

// Looks outward from the square with the steps of each piece type and asks whether such a piece
// stands at the other end. What stands on the square itself plays no part, so the castling test
// can ask about empty squares.
bool ChessPosition::attacked(int square, bool byWhite) const {
    int sign = byWhite ? 1 : -1;
    int file = fileOf(square), rank = rankOf(square);
    // A pawn attacks diagonally forward, so look one rank back from its point of view.
    for (int side : {-1, 1}) {
        int f = file + side, r = rank - sign;
        if (onBoard(f, r) && board[squareAt(f, r)] == sign * Pawn) return true;
    }
    for (const Step& s : KnightSteps) {
        int f = file + s.file, r = rank + s.rank;
        if (onBoard(f, r) && board[squareAt(f, r)] == sign * Knight) return true;
    }
    for (const Step& s : KingSteps) {
        int f = file + s.file, r = rank + s.rank;
        if (onBoard(f, r) && board[squareAt(f, r)] == sign * King) return true;
    }
    auto slider = [&](const Step(&steps)[4], int type) {
        for (const Step& s : steps) {
            for (int f = file + s.file, r = rank + s.rank; onBoard(f, r);
                 f += s.file, r += s.rank) {
                int piece = board[squareAt(f, r)];
                // An empty square lets the ray go on. The first piece met settles it, since it
                // blocks everything behind it.
                if (piece == 0) continue;
                if (piece == sign * type || piece == sign * Queen) return true;
                break;
            }
        }
        return false;
    };
    return slider(DiagonalSteps, Bishop) || slider(StraightSteps, Rook);
}

bool ChessPosition::kingAttacked(bool whiteKing) const {
    int king = whiteKing ? King : -King;
    // Without a king of that colour the answer is false.
    for (int square = 0; square < 64; ++square)
        if (board[square] == king) return attacked(square, !whiteKing);
    return false;
}

// Appends moves that follow how the pieces move but may leave the mover's own king attacked;
// legal() filters those out.
void ChessPosition::pseudoLegal(std::vector<Move>& moves) const {
    int sign = white ? 1 : -1;
    auto target = [&](int square) { return board[square] * sign; }; // > 0 own, < 0 enemy
    for (int from = 0; from < 64; ++from) {
        // Multiplying by the sign makes the mover's pieces positive for either colour, so one test
        // skips empty squares and enemy pieces.
        int type = board[from] * sign;
        if (type <= 0) continue;
        int file = fileOf(from), rank = rankOf(from);
        if (type == Pawn) {
            int lastRank = white ? 7 : 0;
            auto add = [&](int to) {
                // A pawn reaching the last rank yields four moves and none without a promotion, so
                // text that leaves out the promotion piece matches nothing.
                if (rankOf(to) == lastRank) {
                    for (int promotion : {Queen, Rook, Bishop, Knight})
                        moves.push_back({from, to, promotion});
                } else {
                    moves.push_back({from, to, 0});
                }
            };
            // Stays on the board because no pawn stands on an end rank.
            int one = from + 8 * sign;
            if (board[one] == 0) {
                add(one);
                int startRank = white ? 1 : 6;
                // Nested in the test of the first square, so a pawn cannot jump over a piece.
                if (rank == startRank && board[one + 8 * sign] == 0)
                    moves.push_back({from, one + 8 * sign, 0});
            }
            for (int side : {-1, 1}) {
                // Without the file test a capture would wrap round the edge: for a white pawn on
                // h2 (15), one is 23 and 23 + 1 is 24, which is a4.
                if (!onBoard(file + side, rank)) continue;
                int to = one + side;
                if (target(to) < 0) add(to);
                // The en-passant square is empty, so the line above has not added this move
                // already. It is never on the last rank, so there is no promotion.
                if (to == epSquare) moves.push_back({from, to, 0});
            }
            continue;
        }
        auto leap = [&](const Step* steps, int count) {
            for (int i = 0; i < count; ++i) {
                int f = file + steps[i].file, r = rank + steps[i].rank;
                if (onBoard(f, r) && target(squareAt(f, r)) <= 0)
                    moves.push_back({from, squareAt(f, r), 0});
            }
        };
        auto slide = [&](const Step* steps, int count) {
            for (int i = 0; i < count; ++i) {
                for (int f = file + steps[i].file, r = rank + steps[i].rank; onBoard(f, r);
                     f += steps[i].file, r += steps[i].rank) {
                    int to = squareAt(f, r);
                    // An own piece ends the ray before its square, an enemy piece after it, so
                    // that the capture is included.
                    if (target(to) > 0) break;
                    moves.push_back({from, to, 0});
                    if (target(to) < 0) break;
                }
            }
        };
        if (type == Knight) leap(KnightSteps, 8);
        if (type == King) leap(KingSteps, 8);
        if (type == Bishop || type == Queen) slide(DiagonalSteps, 4);
        if (type == Rook || type == Queen) slide(StraightSteps, 4);
    }

    // Castling: the rook in its corner, the squares between empty, and the king neither in
    // check nor passing over or landing on an attacked square.
    int home = white ? 4 : 60;
    int kingSide = white ? 1 : 4, queenSide = white ? 2 : 8;
    // Castling comes last, so returning here skips no other moves.
    if (board[home] != sign * King || attacked(home, !white)) return;
    if ((castling & kingSide) && board[home + 3] == sign * Rook && board[home + 1] == 0 &&
        board[home + 2] == 0 && !attacked(home + 1, !white) && !attacked(home + 2, !white))
        moves.push_back({home, home + 2, 0});
    // The square next to the rook (home - 3) must be empty for the rook to pass but may be
    // attacked, because the king does not cross it.
    if ((castling & queenSide) && board[home - 4] == sign * Rook && board[home - 1] == 0 &&
        board[home - 2] == 0 && board[home - 3] == 0 && !attacked(home - 1, !white) &&
        !attacked(home - 2, !white))
        moves.push_back({home, home - 2, 0});
}

std::vector<ChessPosition::Move> ChessPosition::legal() const {
    std::vector<Move> candidates, moves;
    pseudoLegal(candidates);
    // Every other rule (pins, en passant along a rank, king steps along the checking line)
    // comes down to one test: after the move the mover's king is not attacked.
    for (const Move& move : candidates) {
        ChessPosition after = *this;
        after.apply(move);
        // The colour is taken from this position, since apply has already passed the turn in the
        // copy.
        if (!after.kingAttacked(white)) moves.push_back(move);
    }
    return moves;
}

void ChessPosition::apply(const Move& move) {
    int piece = board[move.from];
    int sign = piece > 0 ? 1 : -1;
    int type = std::abs(piece);
    // Has to be read before the target square is overwritten below.
    bool capture = board[move.to] != 0;
    if (type == Pawn && move.to == epSquare && fileOf(move.from) != fileOf(move.to)) {
        // En passant takes a pawn that is not on the target square: White's e5xd6 goes to 43, and
        // the pawn removed is on 43 - 8 = 35 (d5).
        board[move.to - 8 * sign] = 0;
        capture = true;
    }
    board[move.to] = static_cast<signed char>(move.promotion ? sign * move.promotion : piece);
    board[move.from] = 0;
    // An ordinary king step changes the square number by 1, 7, 8 or 9, so a difference of 2 can
    // only be castling. For e1g1 (4 to 6) the rook goes from 7 to 5, for e1c1 (4 to 2) from 0 to
    // 3.
    if (type == King && std::abs(move.to - move.from) == 2) {
        int rookFrom = move.to > move.from ? move.to + 1 : move.to - 2;
        int rookTo = move.to > move.from ? move.to - 1 : move.to + 1;
        board[rookTo] = board[rookFrom];
        board[rookFrom] = 0;
    }
    // The target square counts too, because a rook captured in its corner takes the right with it.
    // A rook going from h1 to h8 clears bits 1 and 4, turning 15 into 10.
    for (int square : {move.from, move.to}) {
        if (square == 4) castling &= ~3;
        if (square == 7) castling &= ~1;
        if (square == 0) castling &= ~2;
        if (square == 60) castling &= ~12;
        if (square == 63) castling &= ~4;
        if (square == 56) castling &= ~8;
    }
    // Only a double step changes a pawn's square by 16, and the mean is the square it passed: e2e4
    // gives (12 + 28) / 2 = 20, e3. Any other move clears the old square, so the right lasts one
    // move.
    epSquare = type == Pawn && std::abs(move.to - move.from) == 16 ? (move.from + move.to) / 2 : -1;
    halfmoveClock = type == Pawn || capture ? 0 : halfmoveClock + 1;
    // Must come before the turn changes, as the number goes up after Black's move.
    if (!white) ++fullmoveNumber;
    white = !white;
}

// Checks only the form of the text, not whether the move is legal. On failure move may already be
// partly filled and must not be used.
bool ChessPosition::parseCoordinate(const std::string& text, Move& move) const {
    if (text.size() != 4 && text.size() != 5) return false;
    move.from = readSquare(text[0], text[1]);
    move.to = readSquare(text[2], text[3]);
    move.promotion = text.size() == 5 ? promotionType(text[4]) : 0;
    return move.from >= 0 && move.to >= 0 && (text.size() == 4 || move.promotion != 0);
}

std::string ChessPosition::coordinate(const Move& move) {
    std::string text = squareName(move.from) + squareName(move.to);
    if (move.promotion) text += " pnbrqk"[move.promotion];
    return text;
}

std::vector<std::string> ChessPosition::legalMoves() const {
    std::vector<std::string> texts;
    for (const Move& move : legal()) texts.push_back(coordinate(move));
    return texts;
}

bool ChessPosition::play(const std::string& coordinateMove) {
    Move wanted;
    if (!parseCoordinate(coordinateMove, wanted)) return false;
    for (const Move& move : legal()) {
        // The promotion must agree as well, so "e7e8" and "e2e4q" are both refused.
        if (move.from == wanted.from && move.to == wanted.to &&
            move.promotion == wanted.promotion) {
            apply(move);
            return true;
        }
    }
    return false;
}

std::string ChessPosition::fromSAN(const std::string& san) const {
    // Spaces go first so that "exd6 e.p." becomes "exd6e.p." and the suffix is found at the end;
    // check and annotation marks are taken off after it.
    std::string text;
    for (char c : san)
        if (!std::isspace(static_cast<unsigned char>(c))) text += c;
    if (text.size() > 4 && text.compare(text.size() - 4, 4, "e.p.") == 0)
        text.resize(text.size() - 4);
    while (!text.empty() && std::strchr("+#!?", text.back())) text.pop_back();
    if (text.empty()) return "";

    std::vector<Move> moves = legal();
    int home = white ? 4 : 60;
    // Testing for the king on its home square keeps a rook's or queen's move from e1 to g1 from
    // being taken for castling.
    auto kingMove = [&](int to) -> std::string {
        for (const Move& move : moves)
            if (move.from == home && move.to == to && std::abs(board[home]) == King)
                return coordinate(move);
        return "";
    };
    std::string castle;
    // Zeros and small letters are accepted too, so "0-0" and "o-o" both become "O-O".
    for (char c : text) castle += c == '0' || c == 'o' ? 'O' : c;
    if (castle == "O-O") return kingMove(home + 2);
    if (castle == "O-O-O") return kingMove(home - 2);

    int type = Pawn;
    std::string rest = text;
    // Only capitals name a piece: "bxc3" is a move by the pawn on the b-file, "Bxc3" one by a
    // bishop.
    if (std::strchr("NBRQK", rest[0])) {
        type = int(std::strchr(PieceLetters, rest[0]) - PieceLetters);
        rest.erase(0, 1);
    }
    // Promotion: "e8=Q" or "e8Q", the letter in either case.
    int promotion = 0;
    // The letter must follow a digit or '='. For "e8=Q" both 'Q' and '=' are removed, leaving "e8"
    // for the target square.
    if (rest.size() >= 3 && promotionType(rest.back()) &&
        (std::isdigit(static_cast<unsigned char>(rest[rest.size() - 2])) ||
         rest[rest.size() - 2] == '=')) {
        promotion = promotionType(rest.back());
        rest.pop_back();
        if (rest.back() == '=') rest.pop_back();
        if (type != Pawn) return "";
    }
    if (rest.size() < 2) return "";
    // The target is the last two characters, and what stands before it is read from the end:
    // "R1xa3" has become "1xa3" and leaves "1x", then "1".
    int to = readSquare(rest[rest.size() - 2], rest[rest.size() - 1]);
    if (to < 0) return "";
    rest.resize(rest.size() - 2);
    bool captureMark = false;
    if (!rest.empty() && (rest.back() == 'x' || rest.back() == ':' || rest.back() == '-')) {
        // A hyphen, as in "e2-e4", is only a separator and does not count as a capture.
        captureMark = rest.back() != '-';
        rest.pop_back();
    }
    // What is left is the disambiguation: a file, a rank or both.
    int fromFile = -1, fromRank = -1;
    // The file has to come before the rank, and neither may appear twice.
    for (char c : rest) {
        if (c >= 'a' && c <= 'h' && fromFile < 0 && fromRank < 0)
            fromFile = c - 'a';
        else if (c >= '1' && c <= '8' && fromRank < 0)
            fromRank = c - '1';
        else
            return "";
    }
    // A pawn changes file only when capturing, and then the SAN names its file.
    if (type == Pawn && fromFile < 0) {
        if (captureMark) return "";
        fromFile = fileOf(to);
    }

    const Move* found = nullptr;
    for (const Move& move : moves) {
        if (std::abs(board[move.from]) != type || move.to != to || move.promotion != promotion)
            continue;
        if (type == King && std::abs(move.to - move.from) == 2) continue; // castling is O-O
        if (fromFile >= 0 && fileOf(move.from) != fromFile) continue;
        if (fromRank >= 0 && rankOf(move.from) != fromRank) continue;
        // Two legal moves fitting the text give no answer rather than the first of them. A pinned
        // piece causes no ambiguity, since its illegal moves are not in the list.
        if (found) return ""; // ambiguous
        found = &move;
    }
    return found ? coordinate(*found) : "";
}

std::string ChessPosition::toSAN(const std::string& coordinateMove) const {
    Move wanted;
    if (!parseCoordinate(coordinateMove, wanted)) return "";
    std::vector<Move> moves = legal();
    // Points into moves, which must therefore stay unchanged until the end of the method.
    const Move* move = nullptr;
    for (const Move& m : moves)
        if (m.from == wanted.from && m.to == wanted.to && m.promotion == wanted.promotion)
            move = &m;
    if (!move) return "";

    int type = std::abs(board[move->from]);
    // En passant lands on an empty square, so the board alone would not show the capture.
    bool capture = board[move->to] != 0 || (type == Pawn && move->to == epSquare);
    std::string san;
    if (type == King && std::abs(move->to - move->from) == 2) {
        san = move->to > move->from ? "O-O" : "O-O-O";
    } else if (type == Pawn) {
        if (capture) san = std::string(1, char('a' + fileOf(move->from))) + 'x';
        san += squareName(move->to);
        if (move->promotion) san += std::string("=") + PieceLetters[move->promotion];
    } else {
        san = PieceLetters[type];
        // Name the file if that tells the pieces apart, else the rank, else both.
        bool rival = false, sameFile = false, sameRank = false;
        // Rivals come from the legal moves, so a piece that is pinned and cannot go there adds no
        // letter or digit.
        for (const Move& m : moves) {
            if (m.from == move->from || m.to != move->to || std::abs(board[m.from]) != type)
                continue;
            rival = true;
            sameFile |= fileOf(m.from) == fileOf(move->from);
            sameRank |= rankOf(m.from) == rankOf(move->from);
        }
        // Knights on b1 and f3 give "Nbd2", and rooks on a1 and a5 give "R1a3". With queens on e4,
        // h4 and h1, the one on h4 shares a file with one and a rank with another, so it gives
        // "Qh4e1".
        if (rival && (!sameFile || sameRank)) san += char('a' + fileOf(move->from));
        if (rival && sameFile) san += char('1' + rankOf(move->from));
        if (capture) san += 'x';
        san += squareName(move->to);
    }
    ChessPosition after = *this;
    after.apply(*move);
    // apply has passed the turn, so inCheck and legal speak of the opponent: a check with no legal
    // reply is mate.
    if (after.inCheck()) san += after.legal().empty() ? '#' : '+';
    return san;
}

} // namespace vardle::host
