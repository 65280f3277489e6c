/*
 * Turns piece codes, squares, square sets and moves into text, and reads piece letters and square
 * names back into codes. writeMove composes its output from pieceLetter and writeSquare, while
 * squareSetText and coordinateText build strings straight from file and rank. No state is kept
 * between calls.
 */
#include "board/text.h"

#include <bit>

namespace vardle {

PieceCode pieceFromLetter(char letter) {
    switch (letter) {
    case 'K':
        return 0;
    case 'B':
        return 1;
    case 'N':
        return 2;
    case 'R':
        return 3;
    case 'P':
        return 4;
    case 'Q':
        return 5;
    case 'k':
        return 8;
    case 'b':
        return 9;
    case 'n':
        return 10;
    case 'r':
        return 11;
    case 'p':
        return 12;
    case 'q':
        return 13;
    default:
        return Empty;
    }
}

void pieceLetter(std::ostream& out, PieceCode code) {
    out << (code > 13 ? '?' : PieceLetters[code]);
}

Square squareFromText(const char* text) {
    char file = text[0];
    if (file >= 'a' && file <= 'z') file = char(file - 'a' + 'A');
    // Neither character is checked: "e4" gives 0x40 + 3 = 0x43, while "a9" gives 0x08, which
    // onBoard rejects.
    return Square(uint8_t(uint8_t(file - 'A') << 4) + uint8_t(text[1] - '1'));
}

std::string squareSetText(Bitboard set) {
    std::string text;
    for (; set; set &= set - 1) {
        const Square s = squareOfBit(std::countr_zero(set));
        if (!text.empty()) text += ' ';
        text += char('a' + fileOf(s));
        text += char('1' + rankOf(s));
    }
    return text.empty() ? "-" : text;
}

void writeSquare(std::ostream& out, Square s) {
    if (onBoard(s)) {
        out << char('a' + fileOf(s)) << char('1' + rankOf(s));
        return;
    }
    // The saved flags are put back so that hex output does not stay on for the caller's later
    // numbers.
    auto flags = out.flags();
    out << "ob" << std::hex << int(s);
    out.flags(flags);
}

void writeMove(std::ostream& out, Move m) {
    if (m == NullMove) {
        out << "Null";
        return;
    }
    if (m == NoMove) {
        out << "IlMove";
        return;
    }
    // A promotion carries the new piece, so the mover is rebuilt as a pawn of its colour: black
    // queen 13 becomes 8 | 4 = 12, 'p'.
    pieceLetter(out, m.isPromotion() ? PieceCode((m.piece & BlackBit) | Pawn) : m.piece);
    writeSquare(out, m.from);
    if (m.isEnPassant()) {
        out << 'x';
    } else if (m.isCapture()) {
        out << 'x';
        pieceLetter(out, m.captured());
    } else {
        out << '-';
    }
    writeSquare(out, m.to);
    if (m.isEnPassant()) out << "ep";
    if (m.isPromotion()) pieceLetter(out, m.piece);
}

std::string coordinateText(Move m) {
    if (m.isEmpty()) return "0000";
    std::string text{char('a' + fileOf(m.from)), char('1' + rankOf(m.from)),
                     char('a' + fileOf(m.to)), char('1' + rankOf(m.to))};
    // Setting the black bit picks the lower-case half of the letters for both colours: white queen
    // 5 becomes 13, 'q'.
    if (m.isPromotion()) text += PieceLetters[typeOf(m.piece) | BlackBit]; // lower case
    return text;
}

} // namespace vardle
