// SPDX-License-Identifier: MIT
// An unnamed scratch file, gone with the process: for standard output's spool and for a
// copy of standard input. One rule for both: the folder is $TMPDIR when it names a folder
// that may be written, else /tmp (as the C library's temporary files go); when no file can
// be made there or it fills up, what needed it fails with a reason that names the folder and
// what became of $TMPDIR.
#pragma once

#include <string>

namespace pellora::cli {

struct ScratchFolder {
    std::string path;  // $TMPDIR or /tmp
    // For messages: "$TMPDIR (/big)", "/tmp ($TMPDIR not set)", or "/tmp ($TMPDIR /x: why)".
    std::string named;
};

// The folder by the rule above, looked at anew on every call.
ScratchFolder scratchFolder();

// A file in `folder`: O_TMPFILE where the file system has it, else a file made exclusively
// under an unpredictable name and unlinked at once. -1 (errno set) when none can be made.
int openScratchFile(const ScratchFolder& folder);

}  // namespace pellora::cli
