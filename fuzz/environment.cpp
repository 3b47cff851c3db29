// Puts any text into the environment variable of the saved standby digits
// (any length, any bytes but the terminator), then lets the gauge restore
// and save. The restore must take back exactly a text of five decimal
// digits and leave the digits alone for anything else, so each save must
// give either the text just set or the one saved before it.
//
// Input: chunks ended by a zero byte, each a control byte (an Action and
// the flags below; other bits are ignored) and the text.
#include <string.h>

#include "fuzz_host.h"

enum Action {
    RESTORE_UPDATE, // set the text, initialize, update
    RESTORE_KILL,   // set the text, initialize, kill
    REMOVE_UPDATE,  // remove the variable, initialize, update
    OVERWRITE,      // set the text, update: the save replaces it unread
};

enum : uint8_t {
    ACTION_MASK = 3,
    NO_HOST     = 4, // the chunk runs with no host table set
    INSTALL     = 8, // install first
};

static char previous[6];

static void Chunk(const char *chunk, size_t length) {
    uint8_t control   = length ? uint8_t(chunk[0]) : 0;
    const char *text  = length ? chunk + 1 : chunk;
    size_t textLength = length ? length - 1 : 0;

    HostAttach(!(control & NO_HOST));
    if (control & INSTALL) CallInstall(control);

    Action action = Action(control & ACTION_MASK);
    if (action == REMOVE_UPDATE)
        RemoveSavedText();
    else
        SetSavedText(text, textLength);
    if (action != OVERWRITE) CallInitialize();
    if (action == RESTORE_KILL)
        CallKill();
    else
        CallUpdate();

    // The digits only ever come from the load-time value or a restore, so
    // each save is five decimal digits.
    const char *saved = SavedText();
    CHECK(saved && IsFiveDecimalDigits(saved, strlen(saved)));
    bool restored = action <= RESTORE_KILL && IsFiveDecimalDigits(text, textLength);
    CHECK(memcmp(saved, restored ? text : previous, 5) == 0);
    memcpy(previous, saved, sizeof previous);
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    HostStart();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    HostBegin();
    memcpy(previous, "02000", sizeof previous);
    const char *at  = reinterpret_cast<const char *>(data);
    const char *end = at + size;
    for (;;) {
        const char *stop = static_cast<const char *>(memchr(at, '\0', size_t(end - at)));
        Chunk(at, size_t((stop ? stop : end) - at));
        if (!stop) break;
        at = stop + 1;
    }
    return 0;
}
