// The animated picture of a run: the panel after each frame, written as a
// looping GIF, each picture shown for one frame of the simulator's
// FRAMES_A_SECOND and a picture that stays the same for several frames
// shown once for all of them.
#ifndef HOST_PICTURES_GIF_H
#define HOST_PICTURES_GIF_H

#include <string>

// Null when this build writes GIFs; else why it writes none.
const char *GifMissing(void);

// From now on, a picture after each frame, drawn at scale (or the width
// the panel is drawn at).
void StartGif(int scale);
// Writes what was taken, or the panel as it stands when no frame ran;
// fails with 2 when the file cannot be written.
void WriteGif(const std::string &path);

#endif
