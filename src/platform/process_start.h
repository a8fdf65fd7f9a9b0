#pragma once
// What both programs do before anything else, whatever state they were started in.

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that no file or pipe
// the program opens later takes one of their numbers (and then gets standard error's text
// written into it, or is overwritten when a worker's standard error is set up).
void OpenClosedStandardDescriptors();
