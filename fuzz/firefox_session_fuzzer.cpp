// SPDX-License-Identifier: MIT
// Firefox's session store, fed three ways: the first byte picks whether the rest is a whole
// mozLz4 container (hostile headers and blocks), JSON that is first wrapped in a sound
// container (hostile session JSON), or one JSON element repeated thousands of times in a
// window's "closedGroups" and the "savedGroups" (lists that --closed reads whole). A sound
// container gives back exactly what it holds; an import refuses with a reason and delivers
// nothing, or builds records whose every window is a part of a browser window, a group's
// colour one the record knows; what was closed only adds four sessions after the open one;
// duplicate tabs left out as records are written give what leaving them out afterwards
// gives; and the firefox style writes of those records a file Firefox can restore: every
// tab's group listed in its window, ids unique, pinned tabs first and in no group.
#include <lz4.h>

#include <algorithm>
#include <set>

#include "export/export_writer.h"
#include "formats/export_styles.h"
#include "formats/firefox/firefox_session_importer.h"
#include "formats/firefox/mozlz4.h"
#include "fuzz_support.h"
#include "record/tab_groups.h"
#include "records_check.h"
#include "support/mozlz4_file.h"

using namespace pellora;

namespace {

struct Imported {
    Status status;
    std::vector<json::Value> records;
};

const json::Array* arrayAt(const json::Value& object, std::string_view key) {
    const json::Value* member = object.find(key);
    return member ? member->asArray() : nullptr;
}

std::string textAt(const json::Value& object, std::string_view key) {
    const json::Value* member = object.find(key);
    return member && member->isString() ? *member->asString() : std::string();
}

// Every window a part of a browser window; a group's colour one of the record's or none.
void checkBrowserWindows(const json::Value& record) {
    const json::Value windows = json::parse(*record.find("windows")->asString()).value();
    for (const json::Value& window : *windows.asArray()) {
        const json::Value* number = window.find("browserWindow");
        fuzz::require(number && number->asNumber(), "a window of a Firefox file that is no browser window");
        const json::Value* group = window.find("tabGroup");
        if (!group) continue;
        const std::string color = textAt(*group, "color");
        fuzz::require(color.empty() || std::find(std::begin(record::kGroupColors), std::end(record::kGroupColors), color) !=
                                           std::end(record::kGroupColors),
                      "a group colour the record does not know");
    }
}

Imported importJson(std::string_view json, bool readingClosed) {
    Imported imported;
    import::SessionSink sink(imported.records);
    import::FormatOptions options;
    if (readingClosed) options.set(import::kFirefoxFormat, import::kReadClosedOption, "on");
    imported.status = import::importNamed(import::importFirefoxSessionJson, TextBuffer(json), "fuzz", sink, options).status;
    fuzz::checkStatus(imported.status);
    fuzz::require(imported.status.ok() || imported.records.empty(), "a refused session delivered records");
    for (const json::Value& record : imported.records) {
        fuzz::checkBuiltRecord(record);
        checkBrowserWindows(record);
    }
    return imported;
}

// What Firefox needs of the firefox style's file.
void checkFirefoxStyle(const std::vector<json::Value>& records) {
    const Result<std::string> text =
        testing::openMozLz4(exporting::renderExportText(exporting::ExportStyle::Firefox, records));
    fuzz::require(text.ok(), "the firefox style's file does not open");
    const Result<json::Value> file = json::parse(text.value());
    fuzz::require(file.ok(), "the firefox style's JSON does not parse");
    std::set<std::string> ids;
    for (const json::Value& window : *arrayAt(file.value(), "windows")) {
        std::set<std::string> listed;
        for (const json::Value& group : *arrayAt(window, "groups")) {
            fuzz::require(ids.insert(textAt(group, "id")).second, "a group id twice in a file");
            listed.insert(textAt(group, "id"));
        }
        bool pinnedOver = false;
        for (const json::Value& tab : *arrayAt(window, "tabs")) {
            const bool pinned = *tab.find("pinned")->asBool();
            const std::string group = textAt(tab, "groupId");
            fuzz::require(group.empty() || listed.contains(group), "a tab of a group its window does not list");
            fuzz::require(!pinned || (!pinnedOver && group.empty()), "a pinned tab after others or in a group");
            pinnedOver = pinnedOver || !pinned;
        }
    }
    if (const json::Array* saved = arrayAt(file.value(), "savedGroups"))
        for (const json::Value& group : *saved) fuzz::require(ids.insert(textAt(group, "id")).second, "a group id twice in a file");
}

void checkSession(std::string_view json) {
    const Imported open = importJson(json, false);
    const Imported closed = importJson(json, true);
    if (open.status) {
        fuzz::require(open.records.size() == 1, "the open windows are not one session");
        fuzz::require(closed.status.ok() && closed.records.size() == 5, "what was closed is not four more sessions");
        fuzz::require(fuzz::windowsWithoutUuids(open.records[0]) == fuzz::windowsWithoutUuids(closed.records[0]),
                      "reading what was closed changes the open session");
        checkFirefoxStyle(closed.records);
    }
    // A group's window keeps its own title when tabs are left out, an untitled one is counted
    // again: the two readings compare alike only without groups.
    if (json.find("groupId") == std::string_view::npos) {
        fuzz::checkDuplicatesLeftOutAlike(
            [&](import::SessionSink& sink) { return import::importNamed(import::importFirefoxSessionJson, TextBuffer(json), "fuzz", sink).status; });
    }
}

// The element, repeated, as a window's closed groups and as the saved groups.
std::string repeatedGroups(std::string_view element) {
    constexpr int kTimes = 20000;
    std::string list;
    list.reserve((element.size() + 1) * kTimes + 2);
    list += '[';
    for (int i = 0; i < kTimes; ++i) {
        if (i > 0) list += ',';
        list += element;
    }
    list += ']';
    return R"({"windows":[{"tabs":[{"entries":[{"url":"https://a.org/"}]}],"closedGroups":)" + list +
           R"(}],"savedGroups":)" + list + "}";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view rest = fuzz::asText(data + 1, size - 1);
    if (data[0] % 3 == 2) {
        if (rest.size() <= 256) checkSession(repeatedGroups(rest));
        return 0;
    }
    if (data[0] % 3 == 1) {
        const std::string container = testing::mozLz4File(rest);
        fuzz::require(startsLikeMozLz4(container), "a container without its magic");
        const Result<TextBuffer> decoded = decodeMozLz4(container);
        fuzz::require(decoded.ok() && decoded.value().text() == rest, "a sound container does not give back its bytes");
        checkSession(rest);
        return 0;
    }
    const Result<TextBuffer> decoded = decodeMozLz4(rest);
    if (!decoded) {
        fuzz::checkStatus(decoded.error());
        return 0;
    }
    fuzz::require(rest.size() >= kMozLz4HeaderSize && startsLikeMozLz4(rest), "a container without a header decoded");
    checkSession(decoded.value().text());
    return 0;
}
