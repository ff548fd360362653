// SPDX-License-Identifier: MIT
// What every import must leave behind, whatever the input.
#pragma once

#include <string>

#include "fuzz_support.h"
#include "import/import_dispatcher.h"
#include "platform/json_reader.h"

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

}  // namespace pellora::fuzz
