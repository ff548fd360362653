// SPDX-License-Identifier: MIT
// pellora-convert --list: one row per session (its number in the drop, the file it came
// from, its name as the exports give it, its windows and tabs), then a total. For a terminal the columns are
// aligned and names cut with an ellipsis to fit its width; for anything else the rows are
// tab-separated under a header, each on one line, for scripts.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/json_value.h"
#include "record/window_outline.h"

namespace pellora::cli {

class SessionList {
public:
    void add(std::size_t number, const std::string& file, const json::Value& record);

    // The aligned table for a terminal `width` columns wide.
    std::string forTerminal(std::size_t width) const;
    // Tab-separated rows under a header; tabs, line breaks and backslashes in a name or a
    // file name are written as \t, \n, \r and \\.
    std::string tabSeparated() const;

private:
    struct Row {
        std::size_t number;
        std::string file;
        std::string name;  // as the exports head the session: "Session N" when it has no name
        std::size_t windows;
        std::size_t tabs;
    };
    std::vector<Row> rows_;
    record::WindowOutlineReader outline_;
};

// Text cut to at most `width` terminal columns, ending in "…" when cut, never inside a
// character; control characters and tabs shown as spaces.
std::string fitToColumns(const std::string& text, std::size_t width);
// The columns that UTF-8 text takes on a terminal.
std::size_t columnsOf(const std::string& text);

// "1,234,567".
std::string withThousands(std::size_t number);

}  // namespace pellora::cli
