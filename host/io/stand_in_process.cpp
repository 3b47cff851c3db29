/*
 * Keeps the two streams, the way out and the end routines in one static record that the table's
 * functions read at each call, so a later redirection takes effect at once.
 */
#include "stand_in_process.h"

#include <stdlib.h>
#include <vector>

#include "output.h"

static struct {
    FILE *output, *errors;
    void (*end)(int status);
    std::vector<void (*)(void)> atEnd; // kept: each end does them all
} StandIn;

static FILE *Output(void) {
    return StandIn.output ? StandIn.output : stdout;
}

static FILE *Errors(void) {
    return StandIn.errors ? StandIn.errors : stderr;
}

static void End(int status) {
    // Counts down, so the last routine asked for runs first: with two held, i is 1, then 0; with
    // none, the loop is skipped.
    for (size_t i = StandIn.atEnd.size(); i-- > 0;)
        StandIn.atEnd[i]();
    (StandIn.end ? StandIn.end : exit)(status);
}

static void AtEnd(void (*routine)(void)) {
    StandIn.atEnd.push_back(routine);
}

static const ProcessOperations StandInProcess = {
    .output = Output,
    .errors = Errors,
    .end    = End,
    .atEnd  = AtEnd,
};

void RedirectOutput(FILE *output, FILE *errors) {
    StandIn.output = output;
    StandIn.errors = errors;
    Process        = &StandInProcess;
}

void EndHostWith(void (*end)(int status)) {
    StandIn.end = end;
    Process     = &StandInProcess;
}
