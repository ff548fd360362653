// SPDX-License-Identifier: MIT
// Large inputs are converted with glibc's heap on transparent huge pages, which glibc reads
// from its tunables only at start: the converter starts itself once more with them set when
// the files to read add up to a large input (see bench/RESULTS.md for the measurements).
#pragma once

#include <string>
#include <vector>

namespace pellora::cli {

// Returns when no restart is needed or it could not be made (the conversion then goes on on
// the default heap, with the environment as it was).
void restartWithHugePageHeapForLargeInput(char** argv, const std::vector<std::string>& files);

}  // namespace pellora::cli
