// SPDX-License-Identifier: MIT
// The Markdown style: "# session name", "## window title", then "- [title](address)" per tab,
// written so that a CommonMark renderer gives back every name, title and address exactly. A
// browser window's tab groups (record/tab_groups.h) are "### group name" headings over their
// tabs; a thematic break ("---") ends a group where tabs outside any follow it.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "export/style_writer.h"
#include "platform/json_value.h"
#include "record/window_outline.h"

namespace pellora::exporting {

// The headings and links of the record and its windows (read with readOutline); `number` is
// its number in the drop (StyleRun::session), which names it when it has no name. A record
// that holds no list of windows gives its heading alone; tabs whose "url" is not text are
// left out. The blank line before every session but the first is the caller's.
// `afterWindow`, when given, is called after each window: a run hands its output on there.
void appendMarkdownSession(std::string& out, const json::Value& record, std::size_t number,
                           std::span<const record::OutlineWindow> windows, const std::function<void()>& afterWindow = {});

// Text that stays literal in a heading or a link's text: Markdown's punctuation is escaped
// with backslashes, an "&" that could start an entity too; control characters other than the
// tab (line breaks, which would end the line, among them) are character references, and so is
// white space (space, tab) at either end of a heading, which a renderer would trim.
void appendMarkdownText(std::string& out, std::string_view text, bool heading);

// A link destination: bare when it can be, else in angle brackets (an address with spaces,
// parentheses, angle brackets or control characters). Control characters other than the tab
// are character references, and so is white space at either end, as in a heading: a
// renderer trims it even inside angle brackets.
void appendMarkdownDestination(std::string& out, std::string_view address);

extern const StyleWriter kMarkdownOutlineWriter;

}  // namespace pellora::exporting
