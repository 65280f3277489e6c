/*
 * Fills the engine's lookup tables at run time: bit scans and counts of 16-bit words, random
 * position keys, square, rank and file masks, and castling masks. initGlobalTables runs the fill
 * helpers and must finish before a table is read, since the static arrays hold zeros until then.
 * The key generator keeps its state between calls, so it is reseeded before the keys are drawn,
 * and a repeated start yields the same ones.
 */
#include "board/global_tables.h"

namespace vardle {

std::array<uint8_t, 65536> LowestBit16;
std::array<uint8_t, 65536> HighestBit16;
std::array<uint8_t, 65536> BitCount16;
std::array<uint64_t, 1024> ZobristKeys;
std::array<Bitboard, 120> SquareBit;
std::array<Bitboard, 8> RankMask;
std::array<Bitboard, 8> FileMask;
std::array<uint8_t, 120> CastleMask;

namespace {

// Any fixed words will do: the keys never leave the engine.
constexpr std::array<uint32_t, 55> ZobristSeed = {
    0x78dc9d8b, 0x3765a806, 0xe1886fbb, 0x9c3a48ce, 0xe0f97869, 0x59f049c4, 0x593c5f3b, 0x002b58fb,
    0xe3d5777d, 0x0d0c6af1, 0x53a11850, 0x5e153296, 0x59dfda45, 0x46a59646, 0x74c02258, 0xe18cf09b,
    0xc3494378, 0xa5c5dc35, 0xd16420f8, 0xa009a34c, 0xf1614cd9, 0xb26e708a, 0x6a568b3b, 0x38408c73,
    0x768ccf58, 0xd79ee8e5, 0x983e1194, 0x6b8545e5, 0x602b6f13, 0x529a9edd, 0x28b8f94c, 0x75c1b41f,
    0x9fa0d107, 0xd1e612d7, 0xb75a9b9f, 0x121ea011, 0xf627b281, 0x5845a81e, 0xa06acd9b, 0x88874a61,
    0xc7b1445c, 0x2b2e79c0, 0xc1ec8972, 0x2a3793aa, 0x950f3c74, 0xd1544819, 0x91d4633f, 0xcc61888d,
    0x4c630a60, 0x7f09eb7f, 0xc7cc57ad, 0x5f515a86, 0x12923804, 0x94224701, 0xe81763a8,
};

// Additive lagged-Fibonacci generator.
struct ZobristGenerator {
    bool bUnseeded = true;
    std::array<uint32_t, 55> state{};
    int j = 54;
    int k = 23;
} generator;

void fillBitTables() {
    LowestBit16[0] = 127;
    HighestBit16[0] = 127;
    BitCount16[0] = 0;
    // Follows v downward: at 32767 the test 1 << 15 > v holds for the first time and highest drops
    // from 15 to 14.
    int highest = 15;
    for (uint32_t v = 65535; v >= 1; --v) {
        int lowest = 0;
        while (((v >> lowest) & 1) == 0) ++lowest;
        LowestBit16[v] = uint8_t(lowest);
        // v falls by one each step, so the highest bit falls by at most one.
        if ((1u << highest) > v) --highest;
        HighestBit16[v] = uint8_t(highest);
        int count = 0;
        for (int i = 0; i < 16; ++i) count += (v >> i) & 1;
        BitCount16[v] = uint8_t(count);
    }
}

void fillSquareMasks() {
    RankMask.fill(0);
    FileMask.fill(0);
    // Bits are dealt in the order of the 0x88 index, which has the rank in its low four bits and
    // the file above them: a1 to a8 take bits 0 to 7, and b1, index 16, takes bit 8.
    Bitboard bit = 1;
    for (int s = 0; s < 0x78; ++s) {
        if (!onBoard(s)) {
            SquareBit[s] = 0;
            continue;
        }
        SquareBit[s] = bit;
        RankMask[s & 15] |= bit;
        FileMask[s >> 4] |= bit;
        bit <<= 1;
    }
}

void fillCastleMask() {
    // All rights are set first, so each XOR below clears exactly the rights lost when a piece
    // leaves or reaches that square.
    CastleMask.fill(AllCastling);
    CastleMask[E1] ^= WhiteCastling;
    CastleMask[H1] ^= WhiteKingSide;
    CastleMask[A1] ^= WhiteQueenSide;
    CastleMask[E8] ^= BlackCastling;
    CastleMask[H8] ^= BlackKingSide;
    CastleMask[A8] ^= BlackQueenSide;
}

} // namespace

uint32_t nextZobristWord() {
    if (generator.bUnseeded) {
        generator.bUnseeded = false;
        generator.state = ZobristSeed;
        generator.j = 54;
        generator.k = 23;
    }
    // Both indexes wrap from 0 to 54 and keep their distance, so a word is the sum, modulo 2^32,
    // of those made 55 and 24 steps before it.
    generator.state[generator.j] += generator.state[generator.k];
    uint32_t word = generator.state[generator.j];
    if (--generator.j < 0) generator.j = 54;
    if (--generator.k < 0) generator.k = 54;
    return word;
}

void reseedZobristGenerator() {
    generator.bUnseeded = true;
}

void initGlobalTables() {
    fillBitTables();
    reseedZobristGenerator();
    for (uint64_t& key : ZobristKeys) {
        uint64_t low = nextZobristWord();
        uint64_t high = nextZobristWord();
        key = high << 32 | low;
    }
    fillSquareMasks();
    fillCastleMask();
}

void freeGlobalTables() {
    // The tables live in static storage, so nothing can fail to allocate or leak.
}

} // namespace vardle
