// A live session written down as a script: each thing done in the window
// as the lines that do the same, the frames that ran between them as
// `frame N`, so that running the file brings the gauge to the same state.
#ifndef HOST_WINDOW_RECORD_H
#define HOST_WINDOW_RECORD_H

#include <stdint.h>
#include <string>

#include "host/simulator/simulator.h"

// Opens the file and writes the comment that says when and how: the
// command line, and the script that ran before the window if one did
// (empty if not, "-" for standard input). Fails with 2 when the file
// cannot be written.
void OpenRecording(const std::string &path, int argc, char **argv, const std::string &script);
// From here on every frame is counted.
void StartRecording(void);
// Nothing happens while no recording runs.
void RecordLine(const std::string &line);
void RecordSet(const SimVariable &variable);
// The window's save of a picture of that size into path.
void RecordSaved(const std::string &path, int width, int height);
// The lines that run so many frames, each a `frame N` that a script
// takes; none for 0.
std::string FrameLines(uint64_t frames);
// Writes the frames since the last line, then show and vars, and closes
// the file.
void EndRecording(void);

#endif
