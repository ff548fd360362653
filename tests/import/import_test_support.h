// SPDX-License-Identifier: MIT
// Small helpers of the importer tests: a collecting sink and reading a record's windows
// back. Files, base64 and property lists come from the shared support (tests/support/).
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "import/import_context.h"
#include "import/session_sink.h"
#include "platform/json_reader.h"
#include "platform/json_value.h"
#include "support/base64_encoding.h"
#include "support/file_bytes.h"
#include "support/property_list_builder.h"
#include "support/scratch_folder.h"
#include "support/stored_json.h"

namespace pellora::import::testing {

// A sink that collects every record it is given.
struct Collector {
    Collector() : sink(records) {}
    Collector(const Collector&) = delete;
    Collector& operator=(const Collector&) = delete;

    const std::vector<SessionRecord>& sessions() const { return records; }

    std::vector<SessionRecord> records;
    SessionSink sink;
};

// The shared test support, under the names the importer tests have always used.
using pellora::testing::BinaryPlistBuilder;
using pellora::testing::encodeBase64;
using pellora::testing::formatName;
using pellora::testing::PlistFormat;
using pellora::testing::plistBytes;
using pellora::testing::plistDict;
using pellora::testing::PlistNode;
using pellora::testing::plistText;
using pellora::testing::readFileBytes;
using pellora::testing::ScratchFolder;
using pellora::testing::storedJson;

// The record's "windows" text parsed back into its array (an empty array if it fails,
// together with a test failure).
inline json::Array windowsOf(const SessionRecord& record) {
    const json::Value* text = record.find("windows");
    if (!text || !text->isString()) {
        ADD_FAILURE() << "record without a \"windows\" text";
        return {};
    }
    Result<json::Value> parsed = json::parse(*text->asString());
    if (!parsed || !parsed.value().isArray()) {
        ADD_FAILURE() << "\"windows\" is not a JSON array: " << *text->asString();
        return {};
    }
    return *parsed.value().asArray();
}

// The addresses of each window of a record, as texts ("<null>" for a null address).
inline std::vector<std::vector<std::string>> addressesOf(const SessionRecord& record) {
    std::vector<std::vector<std::string>> windows;
    for (const json::Value& window : windowsOf(record)) {
        std::vector<std::string> urls;
        if (const json::Value* tabs = window.find("tabs"); tabs && tabs->isArray())
            for (const json::Value& tab : *tabs->asArray()) {
                const json::Value* url = tab.find("url");
                urls.push_back(url && url->isString() ? *url->asString() : "<null>");
            }
        windows.push_back(std::move(urls));
    }
    return windows;
}

inline std::string nameOf(const SessionRecord& record) {
    const json::Value* name = record.find("name");
    return name && name->isString() ? *name->asString() : "<not text>";
}

}  // namespace pellora::import::testing
