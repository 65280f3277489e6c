// A FEN built from a list of men, for tests that walk through many placements.
#pragma once

#include "board/types.h"

#include <string>
#include <vector>

namespace vardle::testing {

struct Man {
    char letter; // K B N R P Q, lower case for black
    Square square;
};

// No castling rights, no en passant square, both counters 0.
inline std::string fenOf(const std::vector<Man>& men, Colour sideToMove) {
    char squares[8][8] = {};
    for (const Man& man : men) squares[rankOf(man.square)][fileOf(man.square)] = man.letter;
    std::string fen;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const char c = squares[rank][file];
            if (!c) {
                ++empty;
                continue;
            }
            if (empty) fen += char('0' + empty);
            empty = 0;
            fen += c;
        }
        if (empty) fen += char('0' + empty);
        if (rank) fen += '/';
    }
    return fen + (sideToMove == White ? " w" : " b") + " - - 0 1";
}

} // namespace vardle::testing
