// Small helpers for the board and generator tests: squares and moves in text form, the moves the
// generator hands out, a reference list of legal moves, and a snapshot of the board's state.
#pragma once

#include "board/text.h"
#include "board/vboard.h"

#include <algorithm>
#include <array>
#include <sstream>
#include <string>
#include <vector>

namespace vardle::testing {

inline Square sq(const char* text) {
    return squareFromText(text);
}

// Coordinate form: e2e4, b7a8q.
inline std::string moveText(Move m) {
    return coordinateText(m);
}

inline std::string diagnosticText(Move m) {
    std::ostringstream out;
    writeMove(out, m);
    return out.str();
}

inline std::vector<std::string> moveTexts(const std::vector<Move>& moves) {
    std::vector<std::string> texts;
    for (Move m : moves) texts.push_back(moveText(m));
    return texts;
}

inline std::vector<std::string> sortedTexts(const std::vector<Move>& moves) {
    std::vector<std::string> texts = moveTexts(moves);
    std::sort(texts.begin(), texts.end());
    return texts;
}

// Everything the generator hands out at the current ply, in order.
inline std::vector<Move> handedOut(CVBoard& board, bool capturesOnly = false,
                                   std::vector<int16_t>* scores = nullptr) {
    board.prepareMoves(capturesOnly);
    std::vector<Move> moves;
    for (;;) {
        int16_t score = 0;
        Move m = board.getNextMove(score);
        if (m == NoMove) break;
        moves.push_back(m);
        if (scores) scores->push_back(score);
    }
    return moves;
}

// The legal moves, found without the evasion generator: the phased generator's pseudo-legal
// moves (the in-check flag hidden from it), kept when the mover's king cannot be taken after
// them; castling out of check is dropped.
inline std::vector<Move> legalMoves(CVBoard& board) {
    uint8_t inCheck = board.pPly->bInCheck;
    board.pPly->bInCheck = 0;
    std::vector<Move> pseudo = handedOut(board);
    board.pPly->bInCheck = inCheck;
    std::vector<Move> legal;
    for (Move m : pseudo) {
        if (inCheck && m.isCastling()) continue;
        board.makeMove(m);
        if (!board.canCaptureKing()) legal.push_back(m);
        board.unmakeMove();
    }
    return legal;
}

// A move of the position by its coordinate text, as the generator builds it; NoMove if absent.
inline Move findMove(CVBoard& board, const std::string& text) {
    for (Move m : legalMoves(board))
        if (moveText(m) == text) return m;
    return NoMove;
}

// A colour's list from its head: "Pd2 Pe2 ... Ke1".
inline std::string listText(const CVBoard& board, Colour c) {
    std::string text;
    for (const PieceRecord* r = board.listHead[c]; r; r = r->next) {
        if (!text.empty()) text += ' ';
        text += PieceLetters[r->piece];
        text += char('a' + fileOf(r->square));
        text += char('1' + rankOf(r->square));
    }
    return text;
}

// Everything make must restore on unmake, by copy or by hand.
struct BoardSnapshot {
    std::array<uint8_t, 128> squares{};
    std::array<PieceCode, 32> recordPieces{};
    std::array<Square, 32> recordSquares{};
    std::array<int, 32> recordPrev{};
    std::array<int, 32> recordNext{};
    std::array<int, 2> heads{};
    std::array<int, 2> kingRecords{};
    std::array<Square, 2> kingSquares{};
    std::array<uint16_t, 14> masks{};
    std::array<uint16_t, 128> attacks{};
    HashKey fullKey = 0, pawnKey = 0, pawnKingKey = 0;
    uint32_t materialKey = 0;
    CastleRights castleRights = 0;
    Square epSquare = 0;
    uint16_t fiftyMoves = 0;
    int16_t balance = 0;
    std::array<int16_t, 2> material{};
    std::array<uint8_t, 2> nPieces{};
    Colour side = 0;
    int16_t ply = 0;
    uint8_t inCheck = 0;
};

inline BoardSnapshot snapshot(const CVBoard& b) {
    auto index = [&](const PieceRecord* r) { return r ? b.recordIndex(r) : -1; };
    BoardSnapshot s;
    std::copy(std::begin(b.squares), std::end(b.squares), s.squares.begin());
    for (int i = 0; i < 32; ++i) {
        s.recordPieces[i] = b.records[i].piece;
        s.recordSquares[i] = b.records[i].square;
        s.recordPrev[i] = index(b.records[i].prev);
        s.recordNext[i] = index(b.records[i].next);
    }
    for (Colour c : {White, Black}) {
        s.heads[c] = index(b.listHead[c]);
        s.kingRecords[c] = index(b.kingRecord[c]);
        s.kingSquares[c] = b.kingSquare[c];
        s.material[c] = b.pState->material[c];
        s.nPieces[c] = b.pState->nPieces[c];
    }
    std::copy(std::begin(b.pieceMask), std::end(b.pieceMask), s.masks.begin());
    std::copy(std::begin(b.pState->attacks), std::end(b.pState->attacks), s.attacks.begin());
    s.fullKey = b.pState->fullKey;
    s.pawnKey = b.pState->pawnKey;
    s.pawnKingKey = b.pState->pawnKingKey;
    s.materialKey = b.pState->materialKey;
    s.castleRights = b.pState->castleRights;
    s.epSquare = b.pState->epSquare;
    s.fiftyMoves = b.pState->fiftyMoves;
    s.balance = b.pState->balance;
    s.side = b.side;
    s.ply = b.ply;
    s.inCheck = b.pPly->bInCheck;
    return s;
}

// The first part that differs, empty when the snapshots agree.
inline std::string snapshotDifference(const BoardSnapshot& a, const BoardSnapshot& b) {
    if (a.squares != b.squares) return "squares or index map";
    if (a.recordPieces != b.recordPieces || a.recordSquares != b.recordSquares)
        return "piece records";
    if (a.recordPrev != b.recordPrev || a.recordNext != b.recordNext) return "list links";
    if (a.heads != b.heads || a.kingRecords != b.kingRecords) return "list heads or king records";
    if (a.kingSquares != b.kingSquares) return "king squares";
    if (a.masks != b.masks) return "piece masks";
    if (a.attacks != b.attacks) return "attack tables";
    if (a.fullKey != b.fullKey || a.pawnKey != b.pawnKey || a.pawnKingKey != b.pawnKingKey)
        return "keys";
    if (a.materialKey != b.materialKey) return "material key";
    if (a.castleRights != b.castleRights) return "castling rights";
    if (a.epSquare != b.epSquare) return "en passant square";
    if (a.fiftyMoves != b.fiftyMoves) return "fifty-move counter";
    if (a.balance != b.balance || a.material != b.material || a.nPieces != b.nPieces)
        return "material or counts";
    if (a.side != b.side || a.ply != b.ply) return "side or ply";
    if (a.inCheck != b.inCheck) return "in-check flag";
    return {};
}

} // namespace vardle::testing
