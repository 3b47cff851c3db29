// The answer of gauge-host's look at a module file against the one that a
// fuzz target worked out again from the format's records: the same part,
// number and end, and the message that names them as the refusal says it.
#ifndef FUZZ_FILE_CUT_H
#define FUZZ_FILE_CUT_H

#include <string>

#include "check.h"
#include "host/module/module_file.h"

inline void CheckCut(const FileCut &cut, const FileCut &want, size_t size) {
    CHECK(cut.part == want.part);
    if (cut.part == FILE_WHOLE || cut.part == FILE_FOREIGN) return;
    CHECK(cut.number == want.number && cut.end == want.end && cut.beyond == want.beyond);
    CHECK(cut.beyond || cut.end > size);
    std::string message = DescribeCut(cut, size);
    std::string tail    = (cut.beyond ? " past byte " : " at byte ") + std::to_string(cut.end) +
                       " of a file of " + std::to_string(size) + " bytes";
    CHECK(message.size() > tail.size() &&
          message.compare(message.size() - tail.size(), tail.size(), tail) == 0);
}

#endif
