/*
 * Plays the panel host for the gauge's tests. Creating a TestHost puts the gauge's global records
 * back to a known start and points ImportTable at a table of functions, which write each call as a
 * line of text into that object. Tests set variable values, call the gauge and compare the lines
 * that Take returns. The functions find their TestHost through one global pointer, so only one may
 * exist at a time.
 */
#include "test_host.h"

#include <ostream>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// Set by the constructor and cleared by the destructor. The host functions use it unchecked, so a
// TestHost must be alive whenever the gauge calls the host.
TestHost *current;

// The line is stored first, then onCall runs, and only then does the host function act. A hook
// that changes a variable's value during a fetch thus affects that same fetch.
void Record(std::string call) {
    current->calls.push_back(std::move(call));
    if (current->onCall) current->onCall(current->calls.back());
}

std::string Id(const PanelVariable *variable) {
    return std::to_string(variable->id);
}

uint32_t PANEL_API HostQueryElements(PanelElement *element) {
    Record("QueryElements " + RecordName(element));
    return current->queryResult;
}
void PANEL_API HostInstallElements(PanelElement *element, uint32_t value) {
    Record("InstallElements " + RecordName(element) + " " + Hex(value));
    // Only the picture is filled in here; the readout buffers are left as they are.
    element->picture = current->loadedPicture;
}
void PANEL_API HostInitializeElements(PanelElement *element) {
    Record("InitializeElements " + RecordName(element));
}
void PANEL_API HostUpdateElements(PanelElement *element) {
    Record("UpdateElements " + RecordName(element));
}
void PANEL_API HostGenerateElements(PanelElement *element, uint32_t value) {
    Record("GenerateElements " + RecordName(element) + " " + Hex(value));
}
void PANEL_API HostDrawElements(PanelElement *element) {
    Record("DrawElements " + RecordName(element));
}
void PANEL_API HostKillElements(PanelElement *element) {
    Record("KillElements " + RecordName(element));
}
void PANEL_API HostInstallMouseAreas(MouseArea *areas, GaugeRecord *gauge, void *picture) {
    Record("InstallMouseAreas " + RecordName(areas) + " " + RecordName(gauge) + " " +
           Hex(uintptr_t(picture)));
}
void PANEL_API HostAttachMouseAreas(MouseArea *areas, GaugeRecord *gauge) {
    Record("AttachMouseAreas " + RecordName(areas) + " " + RecordName(gauge));
}
void PANEL_API HostDetachMouseAreas(MouseArea *areas, GaugeRecord *gauge) {
    Record("DetachMouseAreas " + RecordName(areas) + " " + RecordName(gauge));
}
uint32_t PANEL_API HostSendEvent(uint32_t event, uint32_t parameter) {
    Record("SendEvent " + Hex(event) + " " + Hex(parameter));
    // Without applyEvents the event is recorded but no variable changes.
    if (current->applyEvents && event == EVENT_SET_ACTIVE_FREQUENCY)
        current->SetWord(VAR_ACTIVE_FREQUENCY, parameter);
    if (current->applyEvents && event == EVENT_SET_ACTIVE_EXTENSION)
        current->SetWord(VAR_ACTIVE_EXTENSION, parameter);
    return 1;
}
uint32_t PANEL_API HostRegisterVariable(PanelVariable *variable) {
    Record("RegisterVariable " + Id(variable));
    return 1;
}
uint32_t PANEL_API HostFetchVariable(PanelVariable *variable) {
    Record("FetchVariable " + Id(variable));
    // The mask keeps the index within 0 to 1023.
    uint64_t bits = current->values[variable->id & 1023];
    memcpy(&variable->value, &bits, sizeof bits);
    return 1;
}

// Designated initializers must follow the order in which PanelHost declares its members.
PanelHost Table = {
    .QueryElements      = HostQueryElements,
    .InstallElements    = HostInstallElements,
    .InitializeElements = HostInitializeElements,
    .UpdateElements     = HostUpdateElements,
    .GenerateElements   = HostGenerateElements,
    .DrawElements       = HostDrawElements,
    .KillElements       = HostKillElements,
    .InstallMouseAreas  = HostInstallMouseAreas,
    .AttachMouseAreas   = HostAttachMouseAreas,
    .DetachMouseAreas   = HostDetachMouseAreas,
    .SendEvent          = HostSendEvent,
    .RegisterVariable   = HostRegisterVariable,
    .FetchVariable      = HostFetchVariable,
};

} // namespace

// Upper-case digits without leading zeros, so 0 gives "0x0". The longest result, "0x" with 16
// digits and the terminator, takes 19 of the 24 bytes.
std::string Hex(uint64_t value) {
    char text[24];
    snprintf(text, sizeof text, "0x%llX", (unsigned long long)value);
    return text;
}

// Goes by address, so a copy of a record, or null, gives "?".
std::string RecordName(const void *record) {
    if (record == &FaceplatePicture) return "FaceplatePicture";
    if (record == &KnobPicture) return "KnobPicture";
    if (record == &ActiveReadoutText) return "ActiveReadoutText";
    if (record == &StandbyReadoutText) return "StandbyReadoutText";
    if (record == MouseAreaList) return "MouseAreaList";
    if (record == &GaugeHeader) return "GaugeHeader";
    return "?";
}

TestHost::TestHost() {
    current = this;
    Reset();
    ImportTable.host = &Table;
}

TestHost::~TestHost() {
    ImportTable.host = nullptr;
    current          = nullptr;
}

// The gauge's records are globals that outlive each test, so what one test left in them must be
// cleared for the next. The settings queryResult, applyEvents, onCall and loadedPicture are not
// touched.
void TestHost::Reset() {
    // Thousands to tenths, which reads as 200.0.
    StandbyRegister = {0, 2, 0, 0, 0};
    for (PanelVariable *v : {&ActiveFrequency, &KnobState, &ActiveExtension, &ExtendedTuning,
                             &DisplayGateA, &DisplayGateB})
        memset(&v->value, 0, sizeof v->value);
    FaceplatePicture.picture  = nullptr;
    ActiveReadoutText.buffer  = nullptr;
    StandbyReadoutText.buffer = nullptr;
    // Removes the variable altogether, which SavedText tells apart from an empty text.
    SetSavedText(std::nullopt);
    memset(values, 0, sizeof values);
    calls.clear();
}

void TestHost::SetBits(int32_t id, uint64_t bits) {
    values[id & 1023] = bits;
}
void TestHost::SetWord(int32_t id, uint32_t word) {
    // Widening the word clears the upper 32 bits of the stored value.
    SetBits(id, word);
}
// Stores the double's own bit pattern: 1.0 becomes 0x3FF0000000000000.
void TestHost::SetNumber(int32_t id, double number) {
    uint64_t bits;
    memcpy(&bits, &number, sizeof bits);
    SetBits(id, bits);
}

// Fetches both gates straight into the gauge's variables, so the new state holds without an
// update. The record is then cleared, including any lines from before this call.
void TestHost::PowerDisplay(bool on) {
    SetBits(VAR_DISPLAY_GATE_A, on ? ONE_BITS : 0);
    SetBits(VAR_DISPLAY_GATE_B, on ? ONE_BITS : 0);
    HostFetchVariable(&DisplayGateA);
    HostFetchVariable(&DisplayGateB);
    calls.clear();
}

// The swap leaves the record empty, so each Take returns only the calls since the last one.
std::vector<std::string> TestHost::Take() {
    std::vector<std::string> taken;
    taken.swap(calls);
    return taken;
}

RegisterDigits Register() {
    const StandbyDigits &r = StandbyRegister;
    return {r.thousands, r.hundreds, r.tens, r.ones, r.tenths};
}

void SetRegister(RegisterDigits d) {
    // The casts are needed because braces refuse to narrow an int to int8_t.
    StandbyRegister = {int8_t(d.thousands), int8_t(d.hundreds), int8_t(d.tens), int8_t(d.ones),
                       int8_t(d.tenths)};
}

std::ostream &operator<<(std::ostream &out, const RegisterDigits &d) {
    return out << "(" << d.thousands << ", " << d.hundreds << ", " << d.tens << ", " << d.ones
               << ", " << d.tenths << ")";
}

#ifdef _WIN32
std::optional<std::string> SavedText() {
    char text[64];
    // A length of 0 means either an empty text or no variable, and only the last error tells
    // which. It is cleared first so that an older error cannot be mistaken for this call's.
    SetLastError(0);
    DWORD length = GetEnvironmentVariableA(STANDBY_VARIABLE, text, sizeof text);
    if (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    // When the buffer is too small, the returned length is the size needed, and the text is not
    // usable.
    if (length >= sizeof text) return "(too long)";
    return std::string(text, length);
}

void SetSavedText(std::optional<std::string> text) {
    // A null value deletes the variable.
    SetEnvironmentVariableA(STANDBY_VARIABLE, text ? text->c_str() : nullptr);
}
#else
std::optional<std::string> SavedText() {
    const char *text = getenv(STANDBY_VARIABLE);
    if (!text) return std::nullopt;
    return text;
}

void SetSavedText(std::optional<std::string> text) {
    if (text)
        setenv(STANDBY_VARIABLE, text->c_str(), 1);
    else
        unsetenv(STANDBY_VARIABLE);
}
#endif
