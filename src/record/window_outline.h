// SPDX-License-Identifier: MIT
// The outline of a windows text: each window's title and each tab's address, title and
// flags, read from the parser's tree without building the text's values. Everything that
// walks a record's windows (the renderers, the listing, leaving out duplicates) reads this.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pellora::record {

struct OutlineTab {
    std::optional<std::string_view> url{};  // "url" when it is text
    std::string_view title{};              // "title" when it is text, else empty
    std::optional<bool> pinned{};          // "isPinned" when it is true or false
    std::optional<bool> isPrivate{};       // "isPrivate" likewise
    std::optional<bool> active{};          // "isActive" likewise
};

// A tab group, as a window that is one holds it in "tabGroup" (tab_groups.h).
struct OutlineGroup {
    std::string_view name{};   // "name" when it is text, else empty: a group without a name
    std::string_view color{};  // "color" when it is text, else empty
    bool collapsed = false;    // "collapsed" when it is true
};

struct OutlineWindow {
    std::string_view title;  // "title" when it is text, else empty
    bool hasTabList = false;  // "tabs" is an array whose elements are all objects
    std::span<const OutlineTab> tabs;  // those elements, when it is
    // "browserWindow", a whole number: the browser window this window is a part of
    // (tab_groups.h); none when it stands alone.
    std::optional<std::uint64_t> browserWindow{};
    std::optional<OutlineGroup> group{};  // "tabGroup" when it is an object: the window is a tab group
};

// Reads windows texts one after the other, keeping its buffers from one to the next. A text
// is read as json::parse reads it (a byte-order mark skipped, invalid UTF-8 and nesting
// beyond the limit refused, of duplicate keys the last value counts); a text the parser's
// tree refuses (numbers beyond its range) is read in full.
class WindowOutlineReader {
public:
    WindowOutlineReader();
    ~WindowOutlineReader();
    WindowOutlineReader(const WindowOutlineReader&) = delete;
    WindowOutlineReader& operator=(const WindowOutlineReader&) = delete;

    // The windows of a text that is a JSON array whose elements are all objects; none for
    // any other text. What it gives lives until the next read.
    std::span<const OutlineWindow> read(std::string_view windowsText);

    // The text the last read was of, without its byte-order mark: what the windows it gave
    // are read from, for what cuts tabs out of it (select/window_cut.h). It lives until the
    // next read; empty before the first.
    std::string_view text() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pellora::record
