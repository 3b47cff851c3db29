// The fuzzer's bytes, taken from the front; an exhausted input reads as 0.
#ifndef FUZZ_INPUT_H
#define FUZZ_INPUT_H

#include <stddef.h>
#include <stdint.h>

#include "abi/variables.h"

struct Input {
    const uint8_t *at;
    const uint8_t *end;

    bool Empty() const { return at == end; }
    uint8_t Byte() { return at < end ? *at++ : 0; }
    // Little-endian, low byte first.
    unsigned Short() {
        unsigned low = Byte();
        return low | unsigned(Byte()) << 8;
    }
    uint32_t Word() {
        uint32_t word = 0;
        for (int i = 0; i < 4; i++)
            word |= uint32_t(Byte()) << (8 * i);
        return word;
    }
    uint64_t Bits() { return Word() | uint64_t(Word()) << 32; }
    // A float's bit pattern: one of a few telling values, or any.
    uint64_t Value() {
        static const uint64_t telling[] = {
            0,                   // 0.0
            ONE_BITS,            // 1.0
            0x8000000000000000u, // -0.0
            0x7FF8000000000000u, // not a number
            0x4000000000000000u, // 2.0
            ONE_BITS + 1,        // next above 1.0
            ONE_BITS - 1,        // next below 1.0
            0xBFF0000000000000u, // -1.0
            0x7FF0000000000000u, // infinity
            0x0000000000000001u, // smallest denormal
        };
        uint8_t pick = Byte();
        return pick < sizeof telling / sizeof *telling ? telling[pick] : Bits();
    }
};

#endif
