// A host stand-in for the tests: it records every operation the module
// calls and keeps a value for each host variable. It changes nothing of its
// own accord, except that with applyEvents set it takes the two set-frequency
// events into its variables, as the simulator does. Install one with a
// TestHost; it writes itself into ImportTable.
#ifndef TEST_HOST_H
#define TEST_HOST_H

#include <functional>
#include <optional>
#include <stdint.h>
#include <string>
#include <vector>

#include "abi/events.h"
#include "panel/layout.h"
#include "tuner/host_calls.h"
#include "tuner/saved_standby.h"
#include "tuner/tuner.h"

struct TestHost {
    TestHost();
    ~TestHost();

    // The module's load-time state (register, variable records, the host's
    // fields of the elements), the host's variables all 0, and no saved text
    // in the environment.
    void Reset();

    void SetWord(int32_t id, uint32_t word);
    void SetNumber(int32_t id, double number);
    void SetBits(int32_t id, uint64_t bits);
    void PowerDisplay(bool on); // both gates 1.0, or both 0.0, and fetched

    // Calls recorded since the last Take(), as text: "FetchVariable 16",
    // "SendEvent 0x100B2 0x350", "InstallElements FaceplatePicture 0x0".
    std::vector<std::string> Take();

    std::vector<std::string> calls;
    uint64_t values[1024] = {};      // by variable id, as raw bits
    void *loadedPicture   = nullptr; // stored into the faceplate at install
    uint32_t queryResult  = 0;
    bool applyEvents      = false;
    // Runs after each call is recorded, with its text; a test can append
    // what it sees at that moment.
    std::function<void(std::string &call)> onCall;
};

// The record name of an element or list the host was handed, for messages.
std::string RecordName(const void *record);

// "0x" and upper-case hex, as the recorded calls write numbers.
std::string Hex(uint64_t value);

// Standby register as a tuple-like value, for comparisons and messages.
struct RegisterDigits {
    int thousands, hundreds, tens, ones, tenths;
    bool operator==(const RegisterDigits &) const = default;
};
RegisterDigits Register();
void SetRegister(RegisterDigits digits);
std::ostream &operator<<(std::ostream &, const RegisterDigits &);

// The saved text in the process environment, through the platform's own
// calls (GetEnvironmentVariableA and SetEnvironmentVariableA on Windows).
// nullopt is a missing variable.
std::optional<std::string> SavedText();
void SetSavedText(std::optional<std::string> text);

#endif
