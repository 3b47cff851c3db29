// The process environment variable that keeps the standby digits while the
// module is unloaded: five decimal characters. The module, gauge-host and
// every test and benchmark name it through this header.
#ifndef TUNER_SAVED_STANDBY_H
#define TUNER_SAVED_STANDBY_H

#define STANDBY_VARIABLE "__ADF_SWAP_FREQ_VALUE__"

#endif
