// SPDX-License-Identifier: MIT
#include "formats/markdown/markdown_style.h"

#include <string_view>

#include "platform/byte_set.h"
#include "record/record_windows.h"
#include "record/tab_groups.h"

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

// The given bytes and the control characters (C0 and DEL).
constexpr ByteSet withControls(std::string_view bytes) {
    ByteSet set(bytes);
    for (char c = 0; c < 0x20; ++c) set.insert(c);
    set.insert('\x7f');
    return set;
}

// Bytes that may be written otherwise than as themselves in a heading or a link's text.
constexpr ByteSet kMaybeSpecialInText = withControls("\\`*_[]<>#~&: ");

// Bytes that may be written otherwise than as themselves in a link destination.
constexpr ByteSet kMaybeSpecialInDestination = withControls("\\<>& ");

// Bytes that a bare link destination cannot hold: white space, controls, parentheses and
// angle brackets.
constexpr ByteSet kNotBare = [] {
    ByteSet set("()<>\x7f");
    for (char c = 0; c <= 0x20; ++c) set.insert(c);
    return set;
}();

bool atAnEnd(std::string_view text, std::size_t i) { return i == 0 || i + 1 == text.size(); }

// A control character other than the tab is a reference: a line break would end the line,
// and the others would make the file binary to many tools (a NUL is read as U+FFFD either way).
const char* controlReference(char c) {
    static constexpr const char* kC0[] = {
        "&#0;",  "&#1;",  "&#2;",  "&#3;",  "&#4;",  "&#5;",  "&#6;",  "&#7;",  "&#8;",  nullptr, "&#10;",
        "&#11;", "&#12;", "&#13;", "&#14;", "&#15;", "&#16;", "&#17;", "&#18;", "&#19;", "&#20;", "&#21;",
        "&#22;", "&#23;", "&#24;", "&#25;", "&#26;", "&#27;", "&#28;", "&#29;", "&#30;", "&#31;"};
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20) return kC0[byte];
    return byte == 0x7f ? "&#127;" : nullptr;
}

}  // namespace

void appendMarkdownText(std::string& out, std::string_view text, bool heading) {
    std::size_t plain = 0;  // the text before this is written
    for (std::size_t i = kMaybeSpecialInText.findIn(text); i < text.size();
         i = kMaybeSpecialInText.findIn(text, i + 1)) {
        const char c = text[i];
        if (c == ':') {
            // GitHub's autolinks take "https://..." in a heading as written, its escapes
            // included: an escaped colon keeps the address plain text.
            if (heading && text.substr(i + 1).starts_with("//")) {
                out.append(text, plain, i - plain).push_back('\\');
                plain = i;
            }
            continue;
        }
        const char* reference = controlReference(c);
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
        const char* reference = controlReference(c);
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

namespace {

bool holdsLinks(const record::OutlineWindow& window) {
    for (const record::OutlineTab& tab : window.tabs)
        if (tab.url) return true;
    return false;
}

void appendLinks(std::string& out, const record::OutlineWindow& window) {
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
}

// A browser window's parts: a tab group under a "###" heading, and a stretch of tabs outside
// any group after a thematic break when a group came before it.
void appendParts(std::string& out, std::span<const record::OutlineWindow> parts) {
    bool inGroup = false;
    for (const record::OutlineWindow& part : parts) {
        if (part.group) {
            out += "\n### ";
            appendMarkdownText(out, record::groupWindowTitle(part.group->name, part.group->color), true);
            out += '\n';
            inGroup = true;
        } else if (inGroup && holdsLinks(part)) {
            out += "\n---\n";
            inGroup = false;
        }
        appendLinks(out, part);
    }
}

}  // namespace

void appendMarkdownSession(std::string& out, const json::Value& record, std::size_t number,
                           std::span<const record::OutlineWindow> windows, const std::function<void()>& afterWindow) {
    out += "# ";
    appendMarkdownText(out, record::sessionHeading(record, number), true);
    out += '\n';
    std::size_t windowNumber = 0;
    for (const std::span<const record::OutlineWindow> parts : record::browserWindows(windows)) {
        out += "\n## ";
        appendMarkdownText(out, record::browserWindowHeading(parts, ++windowNumber), true);
        out += '\n';
        appendParts(out, parts);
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
