// The host variables that the gauge reads: their ids, the record in which
// the module keeps each one, and the test by which a value counts as set.
#ifndef ABI_VARIABLES_H
#define ABI_VARIABLES_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

// In the order that the gauge registers them.
enum : int32_t {
    VAR_ACTIVE_FREQUENCY = 16,
    VAR_KNOB_STATE       = 21,
    VAR_ACTIVE_EXTENSION = 18,
    VAR_EXTENDED_TUNING  = 17,
    VAR_DISPLAY_GATE_A   = 740,
    VAR_DISPLAY_GATE_B   = 364,
};

// One host variable as the module keeps it. The value sits at byte 12, so
// the record is packed to 4 bytes to keep a float there on every target.
#pragma pack(push, 4)
struct PanelVariable {
    int32_t id;
    uint32_t hostHead[2];
    union {
        uint32_t word;
        double number;
    } value;
    uint32_t hostTail[3];
};
#pragma pack(pop)

static_assert(sizeof(PanelVariable) == 32 && offsetof(PanelVariable, value) == 12);

// The bits of the 64-bit float 1.0: low word 0, high word 0x3FF00000.
const uint64_t ONE_BITS = 0x3FF0000000000000u;

// Bit for bit 1.0: the only value that counts as set.
inline bool IsExactlyOne(const PanelVariable &variable) {
    uint64_t bits;
    memcpy(&bits, &variable.value, sizeof bits);
    return bits == ONE_BITS;
}

#endif
