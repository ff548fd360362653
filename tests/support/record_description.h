// SPDX-License-Identifier: MIT
// Records told in one line each, for the tests of readers and styles: names, windows, groups,
// tabs and flags.
#pragma once

#include <string>
#include <vector>

#include "import/import_test_support.h"
#include "platform/json_writer.h"

namespace pellora::import::testing {

inline std::string textOf(const json::Value& object, const char* key) {
    const json::Value* value = object.find(key);
    return value && value->isString() ? *value->asString() : "";
}
inline bool flagOf(const json::Value& object, const char* key) {
    const json::Value* value = object.find(key);
    return value && value->isBool() && *value->asBool();
}

// "name = title: url 'title' *active ^pinned ~private, ... | [b0 group 'name' blue +collapsed] title: ...".
inline std::string describe(const SessionRecord& record) {
    std::string out = nameOf(record) + " =";
    bool firstWindow = true;
    for (const json::Value& window : windowsOf(record)) {
        out += firstWindow ? " " : " | ";
        firstWindow = false;
        if (const json::Value* part = window.find("browserWindow")) {
            out += "[b" + json::writeCompact(*part);
            if (const json::Value* group = window.find("tabGroup"))
                out += " group '" + textOf(*group, "name") + "' " + textOf(*group, "color") +
                       (flagOf(*group, "collapsed") ? " +collapsed" : "");
            out += "] ";
        }
        out += textOf(window, "title") + ":";
        bool firstTab = true;
        for (const json::Value& tab : *window.find("tabs")->asArray()) {
            out += firstTab ? " " : ", ";
            firstTab = false;
            out += textOf(tab, "url");
            if (!textOf(tab, "title").empty()) out += " '" + textOf(tab, "title") + "'";
            if (flagOf(tab, "isActive")) out += " *";
            if (flagOf(tab, "isPinned")) out += " ^";
            if (flagOf(tab, "isPrivate")) out += " ~";
        }
    }
    return out;
}

inline std::vector<std::string> describeAll(const Collector& collector) {
    std::vector<std::string> out;
    for (const SessionRecord& record : collector.sessions()) out.push_back(describe(record));
    return out;
}

}  // namespace pellora::import::testing
