// SPDX-License-Identifier: MIT
#include "formats/tab_session_manager/tsm_style.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <string>

#include "platform/json_writer.h"
#include "platform/uuid.h"
#include "record/record_windows.h"
#include "record/tab_groups.h"

namespace pellora::exporting {
namespace {

void appendText(std::string& out, std::string_view text) { json::appendQuoted(out, text, json::Slash::Plain); }

// What one session's windows hold beside their text: counts and the groups met.
struct SessionCounts {
    std::size_t windows = 0;
    std::size_t tabs = 0;
    std::string groups;  // the "tabGroups" entries written so far
    std::size_t groupCount = 0;
};

void appendGroup(SessionCounts& counts, const record::OutlineGroup& group, std::size_t window) {
    std::string& out = counts.groups;
    if (counts.groupCount++ > 0) out += ',';
    out += R"({"collapsed":)";
    out += group.collapsed ? "true" : "false";
    out += R"(,"color":)";
    appendText(out, group.color.empty() ? std::string_view("grey") : group.color);
    out += R"(,"id":)" + std::to_string(counts.groupCount) + R"(,"title":)";
    appendText(out, group.name);
    out += R"(,"windowId":)" + std::to_string(window) + '}';
}

void appendTab(std::string& out, const record::OutlineTab& tab, std::size_t id, std::size_t index,
               std::size_t window, std::optional<std::size_t> group) {
    out += '"' + std::to_string(id) + R"(":{"active":)";
    out += tab.active.value_or(false) ? "true" : "false";
    out += R"(,"groupId":)" + (group ? std::to_string(*group) : std::string("-1"));
    out += R"(,"id":)" + std::to_string(id) + R"(,"incognito":)";
    out += tab.isPrivate.value_or(false) ? "true" : "false";
    out += R"(,"index":)" + std::to_string(index) + R"(,"pinned":)";
    out += tab.pinned.value_or(false) ? "true" : "false";
    out += R"(,"title":)";
    appendText(out, tab.title);
    out += R"(,"url":)";
    appendText(out, *tab.url);
    out += R"(,"windowId":)" + std::to_string(window) + '}';
}

// One browser window (its parts), "," first when windows came before; nothing when none of
// its tabs has a text address.
void appendWindow(std::string& out, std::span<const record::OutlineWindow> parts, SessionCounts& counts) {
    const auto opens = [](const record::OutlineTab& tab) { return tab.url.has_value(); };
    if (std::none_of(parts.begin(), parts.end(),
                     [&](const record::OutlineWindow& part) { return std::any_of(part.tabs.begin(), part.tabs.end(), opens); }))
        return;
    const std::size_t window = ++counts.windows;
    if (window > 1) out += ',';
    out += '"' + std::to_string(window) + "\":{";
    std::size_t index = 0;
    for (const record::OutlineWindow& part : parts) {
        std::optional<std::size_t> group;
        if (part.group && std::any_of(part.tabs.begin(), part.tabs.end(), opens)) {
            appendGroup(counts, *part.group, window);
            group = counts.groupCount;
        }
        for (const record::OutlineTab& tab : part.tabs) {
            if (!opens(tab)) continue;
            if (index > 0) out += ',';
            appendTab(out, tab, ++counts.tabs, index++, window, group);
        }
    }
    out += '}';
}

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

class TsmExportSteps final : public StyleSteps {
public:
    void start(StyleRun& run) override {
        using namespace std::chrono;
        now_ = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
        run.out += '[';
    }

    void record(StyleRun& run, const json::Value& record) override {
        std::string& out = run.out;
        if (run.number > 1) out += ',';
        out += R"({"windows":{)";
        SessionCounts counts;
        for (std::span<const record::OutlineWindow> parts : record::browserWindows(record::readOutline(record, run.outline))) {
            appendWindow(out, parts, counts);
            if (run.handOnWhenFull) run.handOnWhenFull();
        }
        const std::string date = std::to_string(now_ - static_cast<std::int64_t>(run.number - 1));
        out += R"(},"windowsNumber":)" + std::to_string(counts.windows);
        out += R"(,"tabsNumber":)" + std::to_string(counts.tabs) + R"(,"name":)";
        appendText(out, record::sessionHeading(record, run.number));
        out += R"(,"date":)" + date + R"(,"lastEditedTime":)" + date + R"(,"tag":[],"sessionStartTime":)" + date;
        out += R"(,"id":)";
        appendText(out, lowerCase(makeRandomUuid()));
        if (counts.groupCount > 0) out += R"(,"tabGroups":[)" + counts.groups + ']';
        out += '}';
    }

    void finish(StyleRun& run) override { run.out += ']'; }

private:
    std::int64_t now_ = 0;
};

}  // namespace

const StyleWriter kTsmExportWriter{beginSteps<TsmExportSteps>};

}  // namespace pellora::exporting
