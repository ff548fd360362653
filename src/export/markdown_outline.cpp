// SPDX-License-Identifier: MIT
#include "export/markdown_outline.h"

#include <optional>

#include "export/record_windows.h"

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

bool atAnEnd(std::string_view text, std::size_t i) { return i == 0 || i + 1 == text.size(); }

const char* lineBreakReference(char c) {
    if (c == '\n') return "&#10;";
    if (c == '\r') return "&#13;";
    return nullptr;
}

bool needsAngleBrackets(std::string_view address) {
    for (const char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f || c == '(' || c == ')' || c == '<' || c == '>') return true;
    }
    return false;
}

}  // namespace

void appendMarkdownText(std::string& out, std::string_view text, bool heading) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (const char* reference = lineBreakReference(c)) {
            out += reference;
        } else if (const char* edge = heading && atAnEnd(text, i) ? edgeSpaceReference(c) : nullptr) {
            out += edge;
        } else {
            switch (c) {
            case '\\': case '`': case '*': case '_': case '[': case ']':
            case '<': case '>': case '#': case '~':
                out += '\\';
                break;
            case '&':
                if (startsEntity(text, i)) out += '\\';
                break;
            default:
                break;
            }
            out += c;
        }
    }
}

void appendMarkdownDestination(std::string& out, std::string_view address) {
    const bool angled = needsAngleBrackets(address);
    if (angled) out += '<';
    for (std::size_t i = 0; i < address.size(); ++i) {
        const char c = address[i];
        if (const char* reference = lineBreakReference(c)) {
            out += reference;
            continue;
        }
        if (const char* edge = atAnEnd(address, i) ? edgeSpaceReference(c) : nullptr) {
            out += edge;
            continue;
        }
        // Some renderers decode entities in a destination before its backslash escapes, so
        // an entity-like "&" is written as "&amp;" rather than escaped.
        if (c == '&' && startsEntity(address, i)) {
            out += "&amp;";
            continue;
        }
        if (c == '\\' || (angled && (c == '<' || c == '>'))) out += '\\';
        out += c;
    }
    if (angled) out += '>';
}

void appendMarkdownSession(std::string& out, const json::Value& record, std::size_t number) {
    if (number > 1) out += '\n';
    out += "# ";
    appendMarkdownText(out, sessionHeading(record, number), true);
    out += '\n';
    const std::optional<json::Value> windows = readWindows(record);
    std::size_t windowNumber = 0;
    for (const json::Value& window : windowList(windows)) {
        out += "\n## ";
        appendMarkdownText(out, windowHeading(window, ++windowNumber), true);
        out += '\n';
        bool first = true;
        for (const json::Value& tab : tabList(window)) {
            const json::Value* url = tab.find("url");
            if (!url || !url->isString()) continue;
            out += first ? "\n- [" : "- [";
            first = false;
            appendMarkdownText(out, linkText(tab), false);
            out += "](";
            appendMarkdownDestination(out, *url->asString());
            out += ")\n";
        }
    }
}

}  // namespace pellora::exporting
