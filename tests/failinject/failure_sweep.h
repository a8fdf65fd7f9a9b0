#pragma once
// One run per allocation of a run, the nth failing its nth allocation, each checked for
// what a failure must not leave behind.
#include <functional>
#include <string>

namespace failinject {

// For n from 1 to total and in both failure modes: prepare(), then run() with its nth
// allocation failing (only that one, or all from it on), then checks that the run left no
// block allocated, no file open and the entries of directory as they were before the first
// run, then check(). Stops at a run that allocated fewer than n times (total was wrong).
void SweepAllocationFailures(long total, const std::string& directory,
                             const std::function<void()>& prepare, const std::function<void()>& run,
                             const std::function<void()>& check);

}  // namespace failinject
