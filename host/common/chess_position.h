// The rules of chess as the host programs need them, apart from the engine (which they reach
// only through include/vardle.h): reading FEN, the legal moves of a position, playing a move
// given as coordinate text, and reading and writing standard algebraic notation.
#pragma once

#include <string>
#include <vector>

namespace vardle::host {

class ChessPosition {
  public:
    ChessPosition(); // the start position

    void setStart();
    // False, leaving the position as it was, when the text is not a legal position.
    bool setFEN(const std::string& fen);
    std::string fen() const;

    bool whiteToMove() const;
    bool inCheck() const;
    // What stands on a square (rank * 8 + file, a1 = 0): 0 empty, 1 pawn, 2 knight, 3 bishop,
    // 4 rook, 5 queen, 6 king; black men negated.
    int pieceAt(int square) const { return board[square & 63]; }
    // 1 K, 2 Q, 4 k, 8 q.
    int castlingRights() const { return castling; }
    // The square behind a pawn that has just made a double step, or -1.
    int enPassantSquare() const { return epSquare; }
    // Coordinate text with lower-case promotion letters ("e2e4", "e1g1", "e7e8q").
    std::vector<std::string> legalMoves() const;
    // Accepts either case for the promotion letter; false, leaving the position as it was,
    // when the move is malformed or not legal here.
    bool play(const std::string& coordinateMove);

    // Standard algebraic notation ("Nf3", "exd5", "O-O", "e8=Q+", "Rad1") to coordinate text;
    // empty when it names no legal move. Check and annotation marks are ignored.
    std::string fromSAN(const std::string& san) const;
    std::string toSAN(const std::string& coordinateMove) const;

  private:
    struct Move {
        int from = 0;
        int to = 0;
        int promotion = 0; // piece type, 0 for none
    };

    std::vector<Move> legal() const;
    void pseudoLegal(std::vector<Move>& moves) const;
    bool attacked(int square, bool byWhite) const;
    bool kingAttacked(bool whiteKing) const;
    void apply(const Move& move);
    bool parseCoordinate(const std::string& text, Move& move) const;
    static std::string coordinate(const Move& move);

    // Plain data: 64 squares and the side, rights, en-passant square and clocks.
    signed char board[64];
    bool white = true;
    int castling = 0; // 1 K, 2 Q, 4 k, 8 q
    int epSquare = -1;
    int halfmoveClock = 0;
    int fullmoveNumber = 1;
};

} // namespace vardle::host
