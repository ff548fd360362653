// SPDX-License-Identifier: MIT
#include "formats/sessions_document/sessions_document_importer.h"

#include <optional>
#include <string>

#include "import/not_json_reason.h"
#include "import/session_normaliser.h"
#include "platform/json_array_stream.h"
#include "platform/json_object_stream.h"
#include "platform/json_reader.h"
#include "platform/local_time.h"
#include "platform/text_file.h"

namespace pellora::import {
namespace {

std::string sessionLabel(std::size_t index) { return "session " + std::to_string(index + 1); }

// A tab object may hold any members, but every value must be text.
const char* firstNonTextMember(const json::Object& tab) {
    for (const json::Member& member : tab)
        if (!member.value.isString()) return member.key.c_str();
    return nullptr;
}

// The windows of one session, or the reason the session is malformed. The session is
// the importer's own copy: its titles and addresses move into the tab records.
Result<json::Array> readWindows(json::Value& session, const std::string& where) {
    json::Value* windowsValue = session.find("windows");
    if (!windowsValue) return Error{where + " has no \"windows\""};
    if (!json::isArrayOfObjects(*windowsValue))
        return Error{where + ": \"windows\" is not a list of window objects"};

    json::Array& windowObjects = *windowsValue->asArray();
    json::Array windows;
    windows.reserve(windowObjects.size());
    for (std::size_t w = 0; w < windowObjects.size(); ++w) {
        auto window = [&] { return where + ", window " + std::to_string(w + 1); };
        json::Value* tabsValue = windowObjects[w].find("tabs");
        if (!tabsValue) return Error{window() + " has no \"tabs\""};
        if (!json::isArrayOfObjects(*tabsValue))
            return Error{window() + ": \"tabs\" is not a list of tab objects"};

        json::Array& tabObjects = *tabsValue->asArray();
        json::Array tabs;
        tabs.reserve(tabObjects.size());
        for (std::size_t t = 0; t < tabObjects.size(); ++t) {
            if (const char* key = firstNonTextMember(*tabObjects[t].asObject()))
                return Error{window() + ", tab " + std::to_string(t + 1) + ": " + quotedForReason(key) +
                             " is not text"};
            json::Value* title = tabObjects[t].find("title");
            json::Value* url = tabObjects[t].find("url");
            tabs.push_back(makeTabRecord(title ? std::move(*title) : json::Value(nullptr),
                                         url ? std::move(*url) : json::Value(nullptr)));
        }
        windows.push_back(makeWindowRecord(std::move(tabs)));
    }
    return windows;
}

// One session's record. The session and the tab records it is built from are gone when
// it returns, before the record is delivered and rendered.
Result<BuiltRecord> sessionRecord(json::Value session, const std::string& where, const SessionSink& sink) {
    // The default name is the moment this session's conversion starts.
    std::string name;
    if (const json::Value* nameValue = session.find("name")) {
        if (!nameValue->isString()) return Error{where + ": \"name\" is not text"};
        name = *nameValue->asString();
    } else {
        name = formatLocalDateTimeNow();
    }
    Result<json::Array> windows = readWindows(session, where);
    if (!windows) return windows.error();
    BuiltRecord built;
    built.plan = sink.planFor(name);
    if (built.plan.tabFilter) built.tabsLeftOut = leaveOutTabs(windows.value(), *built.plan.tabFilter);
    built.record = makeSessionRecord(std::move(name), windows.value());
    return built;
}

}  // namespace

Status importSessionsDocument(std::string_view text, SessionSink& sink) {
    return importSessionsDocument(TextBuffer(text), sink);
}

Status importSessionsDocument(TextBuffer text, SessionSink& sink) {
    if (json::startsWithArray(text.text())) {
        Result<json::ArrayStream> array = json::ArrayStream::open(std::move(text));
        if (!array) return Error{notJsonReason("the file", array.reason())};
        return refuseArrayDocument(array.value().size(), array.value().allObjects());
    }
    if (!json::startsWithObject(text.text())) {
        // Neither an array nor an object: parse() says why it is no JSON document.
        const Result<json::Value> parsed = json::parse(std::move(text));
        return Error{notJsonReason("the file", parsed ? std::string("no array or object") : parsed.reason())};
    }

    Result<json::ObjectStream> opened = json::ObjectStream::open(std::move(text));
    if (!opened) return Error{notJsonReason("the file", opened.reason())};
    json::ObjectStream& document = opened.value();
    if (document.size() == 0) return Error{"the JSON object is empty"};
    const std::optional<std::size_t> sessions = document.find("sessions");
    if (!sessions) return Error{"the JSON object has no \"sessions\""};
    const std::optional<std::size_t> count = document.objectCount(*sessions);
    if (!count) return Error{"\"sessions\" is not a list of session objects"};

    for (std::size_t s = 0; s < *count; ++s) {
        Result<json::Value> read = document.nextElement(*sessions);
        if (!read) return Error{notJsonReason("the file", read.reason())};
        Result<BuiltRecord> record = sessionRecord(std::move(read).value(), sessionLabel(s), sink);
        if (!record) return record.error();
        sink.addSessionRecord(std::move(record).value());
    }
    return {};
}

Error refuseArrayDocument(std::size_t size, bool allObjects) {
    if (size == 0) return Error{"the file holds an empty JSON array"};
    if (!allObjects) return Error{"the JSON array holds an element that is not an object"};
    return Error{"the file is a JSON array, not a document with \"sessions\""};
}

}  // namespace pellora::import
