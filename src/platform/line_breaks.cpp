// SPDX-License-Identifier: MIT
#include "platform/line_breaks.h"

#include <cstring>

namespace pellora::import {

std::size_t LineBreaks::next(std::size_t& found, char c, std::size_t from) const {
    if (found == kUnknown || found < from) {
        const void* hit = from < text_.size() ? std::memchr(text_.data() + from, c, text_.size() - from) : nullptr;
        found = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text_.data()) : text_.size();
    }
    return found;
}

std::size_t LineBreaks::nextLineStart(std::size_t at) {
    const std::size_t lf = next(lineFeed_, '\n', at);
    const std::size_t cr = next(carriageReturn_, '\r', at);
    if (cr < lf) return cr + 1 == lf && lf < text_.size() ? lf + 1 : cr + 1;
    return lf < text_.size() ? lf + 1 : text_.size();
}

bool LineBreaks::startsLine(std::size_t at) const {
    if (at == 0) return true;
    if (at >= text_.size()) return false;
    const char before = text_[at - 1];
    return before == '\n' || (before == '\r' && text_[at] != '\n');
}

}  // namespace pellora::import
