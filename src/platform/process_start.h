#pragma once
// What both programs do before anything else, whatever state they were started in.

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that no file or pipe
// the program opens later takes one of their numbers (and then gets standard error's text
// written into it, or is overwritten when a worker's standard error is set up).
void OpenClosedStandardDescriptors();

// Ignores SIGXFSZ: a write past the file-size limit (ulimit -f) then fails with EFBIG and is
// reported like any failed write, and the temporary file goes, where the signal would end
// the process without a word and leave it behind.
void IgnoreFileSizeLimitSignal();
