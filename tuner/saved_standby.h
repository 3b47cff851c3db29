// The process environment variable that keeps the standby digits while the
// module is unloaded: five decimal characters. The module, gauge-host and
// the test programs name it through this header, the test scripts through
// STANDBY_VARIABLE, which tests/CMakeLists.txt reads from here into their
// environment. The documents, bench/gif_cost.sh and script/demo, which run
// by hand, spell it out.
#ifndef TUNER_SAVED_STANDBY_H
#define TUNER_SAVED_STANDBY_H

#define STANDBY_VARIABLE "__ADF_SWAP_FREQ_VALUE__"

#endif
