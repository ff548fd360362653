// SPDX-License-Identifier: MIT
#include "export/csv_table.h"

#include <optional>

#include "export/record_windows.h"

namespace pellora::exporting {
namespace {

bool startsFormula(std::string_view text) {
    if (text.empty()) return false;
    switch (text.front()) {
    case '=': case '+': case '-': case '@': case '\t': case '\r': return true;
    default: return false;
    }
}

void appendFlag(std::string& out, const json::Value& tab, std::string_view key) {
    const json::Value* flag = tab.find(key);
    if (flag && flag->isBool()) out += *flag->asBool() ? "true" : "false";
}

}  // namespace

void appendCsvHeader(std::string& out) { out += "Session,Window,Tab,Title,Address,Pinned,Private,Active\r\n"; }

void appendCsvField(std::string& out, std::string_view text) {
    const bool quoted = text.find_first_of(",\"\r\n") != std::string_view::npos;
    if (quoted) out += '"';
    if (startsFormula(text)) out += '\'';
    std::size_t plain = 0;
    for (std::size_t quote; (quote = text.find('"', plain)) != std::string_view::npos; plain = quote + 1)
        out.append(text, plain, quote + 1 - plain).push_back('"');
    out.append(text, plain);
    if (quoted) out += '"';
}

void appendCsvRows(std::string& out, const json::Value& record, std::size_t number) {
    const std::string session = sessionHeading(record, number);
    const std::optional<json::Value> windows = readWindows(record);
    std::size_t windowNumber = 0;
    for (const json::Value& window : windowList(windows)) {
        const std::string title = windowHeading(window, ++windowNumber);
        std::size_t place = 0;
        for (const json::Value& tab : tabList(window)) {
            ++place;
            const json::Value* url = tab.find("url");
            if (!url || !url->isString()) continue;
            appendCsvField(out, session);
            out += ',';
            appendCsvField(out, title);
            out += ',';
            out += std::to_string(place);
            out += ',';
            appendCsvField(out, textMember(tab, "title"));
            out += ',';
            appendCsvField(out, *url->asString());
            out += ',';
            appendFlag(out, tab, "isPinned");
            out += ',';
            appendFlag(out, tab, "isPrivate");
            out += ',';
            appendFlag(out, tab, "isActive");
            out += "\r\n";
        }
    }
}

}  // namespace pellora::exporting
