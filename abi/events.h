// The host events that the gauge sends.
#ifndef ABI_EVENTS_H
#define ABI_EVENTS_H

#include <stdint.h>

enum : uint32_t {
    EVENT_ACTIVE_HUNDREDS_UP   = 0x10070,
    EVENT_ACTIVE_TENS_UP       = 0x10071,
    EVENT_ACTIVE_ONES_UP       = 0x10072,
    EVENT_ACTIVE_HUNDREDS_DOWN = 0x10082,
    EVENT_ACTIVE_TENS_DOWN     = 0x10083,
    EVENT_ACTIVE_ONES_DOWN     = 0x10084,
    EVENT_SET_ACTIVE_FREQUENCY = 0x100B2, // parameter: the frequency's BCD word
    EVENT_KNOB_CLICK           = 0x10136,
    EVENT_SET_ACTIVE_EXTENSION = 0x101FF, // parameter: thousands * 256 + tenths
};

#endif
