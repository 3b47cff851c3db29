// The round trip that the contract promises for floats: every text that
// `vars` prints reads back through `set` to the same bits, a not-a-number
// as the quiet one of its sign. Checked on gauge-host's own number routines
// and through its script commands: the bits set exactly, `vars` printed,
// that text set, `vars` printed again, the same.
//
// Input: a double's 8 bytes, low first (a shorter input as if padded with
// zeros); a longer one is not taken.
#include <inttypes.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>

#include "check.h"
#include "host/io/numbers.h"
#include "host/io/output.h"
#include "host/io/stand_in_process.h"
#include "host/script/script.h"
#include "host/simulator/simulator.h"
#include "run_lines.h"

static FILE *Nowhere;

// What standard output gets from the script; a bad line is a finding.
static std::string RunLines(const std::string &script) {
    return RunLines(script, "float", Nowhere, nullptr);
}

static std::string ExtendedText(const std::string &vars) {
    size_t at = vars.find(" extended=");
    CHECK(at != std::string::npos);
    at += strlen(" extended=");
    return vars.substr(at, vars.find(' ', at) - at);
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    Nowhere = fopen("/dev/null", "w");
    CHECK(Nowhere);
    EndHostWith(HostEnded);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    uint64_t bits = 0;
    if (size > sizeof bits) return -1;
    memcpy(&bits, data, size < sizeof bits ? size : sizeof bits);
    double number;
    memcpy(&number, &bits, sizeof number);
    uint64_t sign   = bits & 0x8000000000000000u;
    uint64_t expect = isnan(number) ? sign | 0x7FF8000000000000u : bits;

    std::string text = FormatNumber(bits);
    uint64_t back    = ~expect;
    CHECK(ParseFloat(text, back) == NUMBER_OK && back == expect);
    CHECK(FormatNumber(back) == text);

    char exact[64];
    snprintf(exact, sizeof exact, "set extended bits:0x%016" PRIX64 "\nvars\n", bits);
    std::string first = RunLines(exact);
    CHECK(Sim.extended.value == bits && ExtendedText(first) == text);
    std::string again = RunLines("set extended " + text + "\nvars\n");
    CHECK(Sim.extended.value == expect && again == first);
    return 0;
}
