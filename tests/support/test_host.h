// A host stand-in for the tests: it records every operation the module
// calls, keeps a value for each host variable and applies nothing of its
// own. Install one with a TestHost; it writes itself into ImportTable.
#ifndef TEST_HOST_H
#define TEST_HOST_H

#include <stdint.h>
#include <string>
#include <vector>

#include "panel/layout.h"
#include "tuner/tuner.h"

struct TestHost {
    TestHost();
    ~TestHost();

    // The module's load-time state, and the host's variables all 0.
    void Reset();

    void SetWord(int32_t id, uint32_t word);
    void SetNumber(int32_t id, double number);
    void SetBits(int32_t id, uint64_t bits);
    void PowerDisplay(bool on); // both gates 1.0, or both 0.0, and fetched

    // Calls recorded since the last Take(), as text: "FetchVariable 16",
    // "SendEvent 0x100B2 0x350", "InstallElements FaceplatePicture 0".
    std::vector<std::string> Take();

    std::vector<std::string> calls;
    uint64_t values[1024] = {};   // by variable id, as raw bits
    void *loadedPicture = nullptr; // stored into the faceplate at install
    uint32_t queryResult = 0;
    PanelHost table;
};

// The record name of an element or list the host was handed, for messages.
std::string RecordName(const void *record);

// Standby register as a tuple-like value, for comparisons and messages.
struct Digits {
    int thousands, hundreds, tens, ones, tenths;
    bool operator==(const Digits &) const = default;
};
Digits Register();
void SetRegister(Digits digits);
std::ostream &operator<<(std::ostream &, const Digits &);

#endif
