// How gauge-host ends: the statuses that its help and README name.
#ifndef HOST_IO_EXIT_STATUS_H
#define HOST_IO_EXIT_STATUS_H

enum ExitStatus {
    EXIT_DONE        = 0, // the script ran to its end, or to quit
    EXIT_UNUSABLE    = 1, // the module or its bitmaps cannot be read or used
    EXIT_BAD_USE     = 2, // a bad option or script line, or a file that cannot be written
    EXIT_FAULT       = 3, // the module broke a host rule
    EXIT_WINDOW_LOST = 4, // the window destroyed from outside, or its display lost
    // Ended from outside, as a shell counts a run ended by the signal:
    // 128 and its number.
    EXIT_HUNG_UP     = 128 + 1,  // SIGHUP; on Windows, the console closed
    EXIT_INTERRUPTED = 128 + 2,  // SIGINT; on Windows, Ctrl-C or Ctrl-Break
    EXIT_TERMINATED  = 128 + 15, // SIGTERM
};

#endif
