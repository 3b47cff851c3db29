// The builds without a window record nothing: --record comes only with
// --window, which they refuse before anything runs.
#include "record.h"

void OpenRecording(const std::string &, int, char **, const std::string &) {}
void StartRecording(void) {}
void RecordLine(const std::string &) {}
void RecordSet(const SimVariable &) {}
void RecordSaved(const std::string &, int, int) {}
void EndRecording(void) {}
