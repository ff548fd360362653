// SPDX-License-Identifier: MIT
// Walking a text's lines front to back whatever ends them (LF, CR LF or a lone CR), as
// CommonMark reads them, with each kind of break looked for by memchr once over the text.
#pragma once

#include <cstddef>
#include <string_view>

namespace pellora::import {

class LineBreaks {
public:
    explicit LineBreaks(std::string_view text) : text_(text) {}

    // The start of the line after the one that holds `at` (the text's size after its last
    // line). `at` never goes back from one call to the next.
    std::size_t nextLineStart(std::size_t at);

    // Whether a line starts at `at`.
    bool startsLine(std::size_t at) const;

private:
    static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);
    std::size_t next(std::size_t& found, char c, std::size_t from) const;

    std::string_view text_;
    std::size_t lineFeed_ = kUnknown;        // the first LF at or after the last `at`
    std::size_t carriageReturn_ = kUnknown;  // likewise the first CR
};

}  // namespace pellora::import
