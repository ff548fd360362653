// SPDX-License-Identifier: MIT
// An unnamed scratch file, gone with the process: for standard output's spool and for a
// copy of standard input.
#pragma once

namespace pellora::cli {

// $TMPDIR, or /tmp.
const char* scratchFolder();

// A file in $TMPDIR or /tmp: O_TMPFILE where the file system has it, else a file made
// exclusively under an unpredictable name and unlinked at once. -1 (errno set) when none
// can be made.
int openScratchFile();

}  // namespace pellora::cli
