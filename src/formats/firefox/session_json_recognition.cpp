// SPDX-License-Identifier: MIT
// Telling Firefox's session JSON from other JSON by its top-level member names alone: one
// pass that skips every value without parsing it, and stops at "sessions" (a sessions
// document's) at once.
#include <optional>

#include "formats/firefox/firefox_session_importer.h"

namespace pellora::import {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

class MemberScanner {
public:
    explicit MemberScanner(std::string_view text) : text_(text) {}

    bool take(char c) {
        while (pos_ < text_.size() && isJsonSpace(text_[pos_])) ++pos_;
        if (pos_ == text_.size() || text_[pos_] != c) return false;
        ++pos_;
        return true;
    }

    // A string's raw text, escapes as written; nothing where no string starts or it is not closed.
    std::optional<std::string_view> string() {
        if (!take('"')) return std::nullopt;
        const std::size_t start = pos_;
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '"') return text_.substr(start, pos_++ - start);
            pos_ += c == '\\' ? 2 : 1;
        }
        return std::nullopt;
    }

    // Whether the value that follows opens as Firefox's "version" does: ["sessionrestore", ...
    bool valueIsSessionRestore() {
        const std::size_t at = pos_;
        const bool is = take('[') && string() == std::optional<std::string_view>("sessionrestore");
        pos_ = at;
        return is;
    }

    // Past one value: a string, a list or object to the bracket that closes it, or a scalar.
    bool skipValue() {
        while (pos_ < text_.size() && isJsonSpace(text_[pos_])) ++pos_;
        if (pos_ == text_.size()) return false;
        if (text_[pos_] == '"') return string().has_value();
        std::size_t depth = 0;
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '"') {
                if (!string()) return false;
                continue;
            }
            if (c == '[' || c == '{') ++depth;
            if (c == ']' || c == '}' || c == ',') {
                if (depth == 0) return true;
                if (c != ',' && --depth == 0) return ++pos_, true;
            }
            ++pos_;
        }
        return depth == 0;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

bool startsLikeFirefoxSessionJson(std::string_view text) {
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    MemberScanner scan(text);
    if (!scan.take('{') || scan.take('}')) return false;
    bool windows = false, session = false, version = false;
    do {
        const std::optional<std::string_view> name = scan.string();
        // A name written with escapes could be "sessions": such a text is left to the others.
        if (!name || name->find('\\') != std::string_view::npos || *name == "sessions" || !scan.take(':')) return false;
        windows = windows || *name == "windows";
        session = session || *name == "session";
        if (*name == "version") version = scan.valueIsSessionRestore();
        if (!scan.skipValue()) return false;
    } while (scan.take(','));
    return scan.take('}') && windows && (session || version);
}

}  // namespace pellora::import
