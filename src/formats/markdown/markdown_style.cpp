// SPDX-License-Identifier: MIT
#include "formats/markdown/markdown_style.h"

#include <string_view>

#include "platform/byte_set.h"
#include "record/record_windows.h"

namespace pellora::exporting {
namespace {

bool isAsciiAlnum(char c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'); }

// "&name;", "&#123;" or "&#x1F;" at `at`: a renderer could read an entity there.
bool startsEntity(std::string_view text, std::size_t at) {
    std::size_t i = at + 1;
    if (i < text.size() && text[i] == '#') ++i;
    const std::size_t first = i;
    while (i < text.size() && isAsciiAlnum(text[i])) ++i;
    return i > first && i < text.size() && text[i] == ';';
}

// White space that a renderer trims at either end of a heading and of a link destination
// (cmark trims all of it, in a destination even inside angle brackets): there it is written
// as a reference, which is decoded after the trimming.
const char* edgeSpaceReference(char c) {
    switch (c) {
    case ' ': return "&#32;";
    case '\t': return "&#9;";
    case '\v': return "&#11;";
    case '\f': return "&#12;";
    default: return nullptr;
    }
}

// Bytes that may be written otherwise than as themselves in a heading or a link's text.
constexpr ByteSet kMaybeSpecialInText("\\`*_[]<>#~&\n\r \t\v\f");

// Bytes that may be written otherwise than as themselves in a link destination.
constexpr ByteSet kMaybeSpecialInDestination("\\<>&\n\r \t\v\f");

// Bytes that a bare link destination cannot hold: white space, controls, parentheses and
// angle brackets.
constexpr ByteSet kNotBare = [] {
    ByteSet set("()<>\x7f");
    for (char c = 0; c <= 0x20; ++c) set.insert(c);
    return set;
}();

bool atAnEnd(std::string_view text, std::size_t i) { return i == 0 || i + 1 == text.size(); }

const char* lineBreakReference(char c) {
    if (c == '\n') return "&#10;";
    if (c == '\r') return "&#13;";
    return nullptr;
}

}  // namespace

void appendMarkdownText(std::string& out, std::string_view text, bool heading) {
    std::size_t plain = 0;  // the text before this is written
    for (std::size_t i = kMaybeSpecialInText.findIn(text); i < text.size();
         i = kMaybeSpecialInText.findIn(text, i + 1)) {
        const char c = text[i];
        const char* reference = lineBreakReference(c);
        if (!reference && heading && atAnEnd(text, i)) reference = edgeSpaceReference(c);
        if (reference) {
            out.append(text, plain, i - plain).append(reference);
            plain = i + 1;
        } else if (c == '&' ? startsEntity(text, i) : !edgeSpaceReference(c)) {
            // Markdown's punctuation, or an "&" that could start an entity; white space
            // inside the text stays as it is.
            out.append(text, plain, i - plain).push_back('\\');
            plain = i;
        }
    }
    out.append(text, plain);
}

void appendMarkdownDestination(std::string& out, std::string_view address) {
    const bool angled = kNotBare.anyIn(address);
    if (angled) out += '<';
    std::size_t plain = 0;  // the address before this is written
    for (std::size_t i = kMaybeSpecialInDestination.findIn(address); i < address.size();
         i = kMaybeSpecialInDestination.findIn(address, i + 1)) {
        const char c = address[i];
        const char* reference = lineBreakReference(c);
        if (!reference && atAnEnd(address, i)) reference = edgeSpaceReference(c);
        // Some renderers decode entities in a destination before its backslash escapes, so
        // an entity-like "&" is written as "&amp;" rather than escaped.
        if (!reference && c == '&' && startsEntity(address, i)) reference = "&amp;";
        if (reference) {
            out.append(address, plain, i - plain).append(reference);
            plain = i + 1;
        } else if (c == '\\' || (angled && (c == '<' || c == '>'))) {
            out.append(address, plain, i - plain).push_back('\\');
            plain = i;
        }
    }
    out.append(address, plain);
    if (angled) out += '>';
}

void appendMarkdownSession(std::string& out, const json::Value& record, std::size_t number,
                           std::span<const record::OutlineWindow> windows, const std::function<void()>& afterWindow) {
    out += "# ";
    appendMarkdownText(out, record::sessionHeading(record, number), true);
    out += '\n';
    std::size_t windowNumber = 0;
    for (const record::OutlineWindow& window : windows) {
        out += "\n## ";
        appendMarkdownText(out, record::windowHeading(window, ++windowNumber), true);
        out += '\n';
        bool first = true;
        for (const record::OutlineTab& tab : window.tabs) {
            if (!tab.url) continue;
            out += first ? "\n- [" : "- [";
            first = false;
            appendMarkdownText(out, record::linkText(tab), false);
            out += "](";
            appendMarkdownDestination(out, *tab.url);
            out += ")\n";
        }
        if (afterWindow) afterWindow();
    }
}

namespace {

void appendSession(StyleRun& run, const json::Value& record) {
    if (run.number > 1) run.out += '\n';
    appendMarkdownSession(run.out, record, run.session, record::readOutline(record, run.outline), run.handOnWhenFull);
}

}  // namespace

const StyleWriter kMarkdownOutlineWriter{beginSteps<StatelessSteps<writesNothing, appendSession, writesNothing>>};

}  // namespace pellora::exporting
