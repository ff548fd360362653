// SPDX-License-Identifier: MIT
// Cutting tabs out of a record's windows text in place: what stays is the text's own bytes
// (its white space, escapes, key order and repeated keys), so that a record that loses a
// duplicate tab changes by that tab alone and reads back as the same windows without it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "record/window_outline.h"

namespace pellora::select {

// The title of a window that lost tabs, from the number of tabs it kept.
using Retitle = std::string (*)(std::size_t tabsLeft);

// Writes to `out` (replaced, its storage reused) the windows text `text` without the tabs
// marked in `leftOut` (for each tab of `windows`, in order: 1 to leave it out, 0 to keep it)
// and without the windows this leaves without tabs; "[]" when no window is left. A window
// that lost tabs has its "title", where it has one, replaced by `retitle(tabs left)` when
// `retitle` is given. `windows` is what a record::WindowOutlineReader read gave, and `text`
// that reader's text() (the windows text without its byte-order mark).
void cutTabs(std::string_view text, std::span<const record::OutlineWindow> windows,
             std::span<const std::uint8_t> leftOut, Retitle retitle, std::string& out);

}  // namespace pellora::select
