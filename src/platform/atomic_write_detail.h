// SPDX-License-Identifier: MIT
// Test hooks of AtomicFileWriter. Not for use outside the platform layer and its tests.
#pragma once

namespace pellora::detail {

// New writers use a named temporary file, as on a file system without unnamed ones.
void useNamedTemporaryFilesForTesting(bool named);

// Called by commit() once the temporary file has its name, just before the rename; null
// for none.
void setBeforeRenameHookForTesting(void (*hook)());

}  // namespace pellora::detail
