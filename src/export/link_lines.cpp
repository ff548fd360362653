// SPDX-License-Identifier: MIT
#include "export/link_lines.h"

#include <optional>
#include <string_view>

#include "export/record_windows.h"

namespace pellora::exporting {
namespace {

void appendOnOneLine(std::string& out, std::string_view text, bool percentEncode) {
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\n' && c != '\r') continue;
        out.append(text, plain, i - plain);
        plain = i + 1;
        if (percentEncode) {
            out += c == '\n' ? "%0A" : "%0D";
        } else {
            out += ' ';
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') plain = ++i + 1;
        }
    }
    out.append(text, plain);
}

}  // namespace

std::size_t appendLinkGroups(std::string& out, const json::Value& record, std::size_t groupsBefore) {
    const std::optional<json::Value> windows = readWindows(record);
    std::size_t groups = groupsBefore;
    for (const json::Value& window : windowList(windows)) {
        bool started = false;
        for (const json::Value& tab : tabList(window)) {
            const json::Value* url = tab.find("url");
            if (!url || !url->isString()) continue;
            const std::string_view title = textMember(tab, "title");
            // Its line would be empty, and read as the blank line between two windows.
            if (url->asString()->empty() && title.empty()) continue;
            if (!started && groups > 0) out += '\n';
            if (!started) ++groups;
            started = true;
            appendOnOneLine(out, *url->asString(), true);
            if (!title.empty()) {
                out += " | ";
                appendOnOneLine(out, title, false);
            }
            out += '\n';
        }
    }
    return groups;
}

}  // namespace pellora::exporting
