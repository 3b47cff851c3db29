// The host's digit encodings: 4-bit groups, read by shift and mask, so a
// digit comes out as 0 to 15 and other bits are dropped.
#ifndef TUNER_BCD_H
#define TUNER_BCD_H

#include <stdint.h>

inline int Nibble(uint32_t value, int shift) {
    return int((value >> shift) & 0xF);
}

#endif
