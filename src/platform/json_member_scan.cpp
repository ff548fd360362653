// SPDX-License-Identifier: MIT
#include "platform/json_member_scan.h"

#include "platform/byte_set.h"

namespace pellora::json {
namespace {

constexpr std::string_view kSpace = " \t\r\n";

std::size_t skipSpace(std::string_view text, std::size_t at) {
    const std::size_t next = text.find_first_not_of(kSpace, at);
    return next == std::string_view::npos ? text.size() : next;
}

// The place just after the string whose opening quote is at `at`; npos when it is not closed.
std::size_t afterString(std::string_view text, std::size_t at) {
    static constexpr exporting::ByteSet kStringEnds("\"\\");
    for (std::size_t i = kStringEnds.findIn(text, at + 1); i < text.size(); i = kStringEnds.findIn(text, i + 2)) {
        if (text[i] == '"') return i + 1;
    }
    return std::string_view::npos;
}

// The place just after the value that starts at `at`; npos when it cannot be told.
std::size_t afterValue(std::string_view text, std::size_t at) {
    if (at >= text.size()) return std::string_view::npos;
    if (text[at] == '"') return afterString(text, at);
    if (text[at] != '{' && text[at] != '[') {
        static constexpr exporting::ByteSet kScalarEnds(",}] \t\r\n");
        return kScalarEnds.findIn(text, at);
    }
    static constexpr exporting::ByteSet kStructure("\"{}[]");
    std::size_t depth = 0;
    for (std::size_t i = at; i < text.size(); i = kStructure.findIn(text, i)) {
        const char c = text[i];
        if (c == '"') {
            i = afterString(text, i);
            if (i == std::string_view::npos) return i;
            continue;
        }
        if (c == '{' || c == '[') ++depth;
        else if (--depth == 0) return i + 1;
        ++i;
    }
    return std::string_view::npos;
}

}  // namespace

std::optional<std::string_view> firstElement(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    const std::size_t open = skipSpace(text, 0);
    if (open >= text.size() || text[open] != '[') return std::nullopt;
    return text.substr(skipSpace(text, open + 1));
}

bool scanMembers(std::string_view object, const std::function<bool(std::string_view, std::string_view)>& visit) {
    std::size_t at = skipSpace(object, 0);
    if (at >= object.size() || object[at] != '{') return false;
    at = skipSpace(object, at + 1);
    if (at < object.size() && object[at] == '}') return true;
    while (at < object.size() && object[at] == '"') {
        const std::size_t keyEnd = afterString(object, at);
        if (keyEnd == std::string_view::npos) return false;
        const std::size_t colon = skipSpace(object, keyEnd);
        if (colon >= object.size() || object[colon] != ':') return false;
        const std::size_t valueStart = skipSpace(object, colon + 1);
        if (!visit(object.substr(at + 1, keyEnd - at - 2), object.substr(valueStart))) return true;
        const std::size_t valueEnd = afterValue(object, valueStart);
        if (valueEnd == std::string_view::npos) return false;
        at = skipSpace(object, valueEnd);
        if (at >= object.size() || object[at] != ',') return at < object.size() && object[at] == '}';
        at = skipSpace(object, at + 1);
    }
    return false;
}

}  // namespace pellora::json
