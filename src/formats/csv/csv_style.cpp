// SPDX-License-Identifier: MIT
#include "formats/csv/csv_style.h"

#include <optional>

#include "formats/csv/csv_formula_guard.h"
#include "platform/byte_set.h"
#include "record/record_windows.h"
#include "record/tab_groups.h"

namespace pellora::exporting {
namespace {

void appendFlag(std::string& out, std::optional<bool> flag) {
    if (flag) out += *flag ? "true" : "false";
}

constexpr ByteSet kNeedQuotes(",\"\r\n");

}  // namespace

void appendCsvHeader(std::string& out) {
    out += "Session,Window,Tab,Title,Address,Pinned,Private,Active,Group,Group colour\r\n";
}

void appendCsvField(std::string& out, std::string_view text) {
    const bool quoted = kNeedQuotes.anyIn(text);
    if (quoted) out += '"';
    if (needsFormulaGuard(text)) out += '\'';
    std::size_t plain = 0;
    for (std::size_t quote; (quote = text.find('"', plain)) != std::string_view::npos; plain = quote + 1)
        out.append(text, plain, quote + 1 - plain).push_back('"');
    out.append(text, plain);
    if (quoted) out += '"';
}

namespace {

// A row per tab with an address; `place` counts every tab of the browser window before it.
void appendPartRows(std::string& out, std::string_view session, std::string_view window,
                    const record::OutlineWindow& part, std::size_t& place) {
    for (const record::OutlineTab& tab : part.tabs) {
        ++place;
        if (!tab.url) continue;
        appendCsvField(out, session);
        out += ',';
        appendCsvField(out, window);
        out += ',';
        out += std::to_string(place);
        out += ',';
        appendCsvField(out, tab.title);
        out += ',';
        appendCsvField(out, *tab.url);
        out += ',';
        appendFlag(out, tab.pinned);
        out += ',';
        appendFlag(out, tab.isPrivate);
        out += ',';
        appendFlag(out, tab.active);
        out += ',';
        if (part.group) {
            appendCsvField(out, part.group->name);
            out += ',';
            appendCsvField(out, part.group->color);
        } else {
            out += ',';
        }
        out += "\r\n";
    }
}

}  // namespace

void appendCsvRows(std::string& out, const json::Value& record, std::size_t number,
                   std::span<const record::OutlineWindow> windows, const std::function<void()>& afterWindow) {
    const std::string session = record::sessionHeading(record, number);
    std::size_t windowNumber = 0;
    for (const std::span<const record::OutlineWindow> parts : record::browserWindows(windows)) {
        const std::string title = record::browserWindowHeading(parts, ++windowNumber);
        std::size_t place = 0;
        for (const record::OutlineWindow& part : parts) appendPartRows(out, session, title, part, place);
        if (afterWindow) afterWindow();
    }
}

namespace {

void startTable(StyleRun& run) { appendCsvHeader(run.out); }
void appendRows(StyleRun& run, const json::Value& record) {
    appendCsvRows(run.out, record, run.session, record::readOutline(record, run.outline), run.handOnWhenFull);
}

}  // namespace

const StyleWriter kCsvTableWriter{beginSteps<StatelessSteps<startTable, appendRows, writesNothing>>};

}  // namespace pellora::exporting
