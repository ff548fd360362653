// SPDX-License-Identifier: MIT
#include "formats/bookmarks/declared_charset.h"

#include "platform/ascii_case.h"

namespace pellora::import {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool isNameByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == ':';
}

// The charset named in one tag's text (lower case): after "charset", white space, "=",
// white space and an optional quote.
std::optional<std::string> charsetIn(std::string_view tag, std::string_view original) {
    for (std::size_t at = tag.find("charset"); at != std::string_view::npos; at = tag.find("charset", at + 1)) {
        std::size_t i = at + 7;
        while (i < tag.size() && isSpace(tag[i])) ++i;
        if (i == tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && isSpace(tag[i])) ++i;
        if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) ++i;
        std::size_t end = i;
        while (end < tag.size() && isNameByte(tag[end])) ++end;
        if (end > i) return std::string(original.substr(i, end - i));
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> declaredCharset(std::string_view firstBytes) {
    const std::string_view original = firstBytes.substr(0, kCharsetLookedAt);
    const std::string lower = toLowerAscii(original);
    const std::string_view text = lower;
    for (std::size_t at = 0; (at = text.find('<', at)) != std::string_view::npos;) {
        if (text.substr(at).starts_with("<!--")) {
            const std::size_t end = text.find("-->", at + 4);
            if (end == std::string_view::npos) return std::nullopt;
            at = end + 3;
            continue;
        }
        const std::size_t end = text.find('>', at);
        if (end == std::string_view::npos) return std::nullopt;
        const bool meta = text.substr(at + 1).starts_with("meta") && at + 5 < text.size() && (isSpace(text[at + 5]) || text[at + 5] == '/');
        if (meta)
            if (std::optional<std::string> charset = charsetIn(text.substr(at, end - at), original.substr(at, end - at)))
                return charset;
        at = end + 1;
    }
    return std::nullopt;
}

std::string encodingOf(std::string_view charset) {
    for (std::string_view name : {"utf-8", "utf8", "unicode", "utf-16", "utf-32", "ucs-2", "ucs-4"})
        if (startsWithIgnoringAsciiCase(charset, name)) return std::string(kUtf8);
    for (std::string_view name : {"iso-8859-1", "iso8859-1", "iso_8859-1", "latin1", "l1", "us-ascii", "ascii"})
        if (equalsIgnoringAsciiCase(charset, name)) return "windows-1252";
    return std::string(charset);
}

}  // namespace pellora::import
