// SPDX-License-Identifier: MIT
// What every import must leave behind, whatever the input.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/export_styles.h"
#include "fuzz_support.h"
#include "import/import_dispatcher.h"
#include "platform/json_reader.h"
#include "platform/json_writer.h"
#include "select/duplicate_tabs.h"
#include "select/session_filter.h"

namespace pellora::fuzz {

// A reason is printed as one line after the file name, and the app shows it.
inline void checkReason(const std::string& reason) {
    require(!reason.empty(), "a refusal without a reason");
    require(reason.find_first_of("\n\r") == std::string::npos, "a reason over more than one line");
}

inline void checkStatus(const Status& status) {
    if (!status) checkReason(status.reason());
}

// Every record a converting importer builds: exactly "name", "notes" and "windows", the
// windows text holding a JSON array of window objects, each with "uuid", "tabs", "title".
inline void checkBuiltRecord(const json::Value& record) {
    const json::Object* members = record.asObject();
    require(members && members->size() == 3, "a built record without exactly three members");
    const json::Value* name = record.find("name");
    const json::Value* notes = record.find("notes");
    const json::Value* windows = record.find("windows");
    require(name && name->isString(), "a built record's name is not text");
    require(notes && notes->isString() && notes->asString()->empty(), "a built record's notes are not empty");
    require(windows && windows->isString(), "a built record's windows are not text");
    Result<json::Value> parsed = json::parse(*windows->asString());
    require(parsed.ok(), "a built record's windows text does not parse");
    require(json::isArrayOfObjects(parsed.value()), "a built record's windows text is not an array of objects");
    for (const json::Value& window : *parsed.value().asArray()) {
        const json::Value* uuid = window.find("uuid");
        const json::Value* tabs = window.find("tabs");
        require(uuid && uuid->isString() && uuid->asString()->size() == 36, "a window without a UUID");
        require(tabs && json::isArrayOfObjects(*tabs), "a window whose tabs are not objects");
    }
}

// A record's windows text with every window's "uuid" emptied: UUIDs are fresh each time.
// The title of a browser window's untitled part (a stretch of tabs outside any group) is
// emptied too: the importer counts its tabs again when duplicates leave some out, while
// trimming a whole record keeps the titles of a reader whose windows have their own.
inline std::string windowsWithoutUuids(const json::Value& record) {
    const json::Value* windows = record.find("windows");
    if (!windows || !windows->isString()) return {};
    Result<json::Value> parsed = json::parse(*windows->asString());
    if (!parsed || !parsed.value().isArray()) return *windows->asString();
    for (json::Value& window : *parsed.value().asArray()) {
        if (json::Value* uuid = window.find("uuid")) *uuid = json::Value("");
        if (window.find("browserWindow") && !window.find("tabGroup"))
            if (json::Value* title = window.find("title")) *title = json::Value("");
    }
    return json::writeCompactArray(*parsed.value().asArray());
}

// Duplicate tabs left out while the importer writes its records, by the session filter's
// plan, give what leaving them out of the records built whole gives: the same records
// (UUIDs aside) and the same count. import(sink) runs one import; `titles` says how the
// importer titles a window that lost tabs (counted again, or by a title of its own).
template <class Import>
void checkDuplicatesLeftOutAlike(Import import,
                                 select::DuplicateTabs::Titles titles = select::DuplicateTabs::Titles::Counted) {
    std::vector<json::Value> whole;
    import::SessionSink plain(whole);
    const bool wholeOk = import(plain).ok();
    const auto after = std::make_unique<select::DuplicateTabs>();
    std::vector<json::Value> expected;
    for (json::Value& record : whole)
        if (after->leaveOutDuplicates(record, titles)) expected.push_back(std::move(record));

    const auto filter = std::make_unique<select::SessionFilter>(select::SessionChoice(), true);
    std::vector<json::Value> got;
    import::SessionSink filtered(got);
    filtered.setFilter(*filter);
    require(import(filtered).ok() == wholeOk, "leaving duplicates out while writing changes whether the import succeeds");
    require(filter->duplicatesLeftOut() == after->leftOut(), "a different number of duplicates left out");
    require(expected.size() == got.size(), "a different number of records kept");
    for (std::size_t i = 0; i < expected.size(); ++i)
        require(windowsWithoutUuids(expected[i]) == windowsWithoutUuids(got[i]), "a record's windows differ");
}

}  // namespace pellora::fuzz
