// SPDX-License-Identifier: MIT
#include "import/sessions_document_importer.h"

#include <string>

#include "import/session_normaliser.h"
#include "platform/json_reader.h"
#include "platform/local_time.h"

namespace pellora::import {
namespace {

std::string sessionLabel(std::size_t index) { return "session " + std::to_string(index + 1); }

// A tab object may hold any members, but every value must be text.
const char* firstNonTextMember(const json::Object& tab) {
    for (const json::Member& member : tab)
        if (!member.value.isString()) return member.key.c_str();
    return nullptr;
}

// The windows of one session, or the reason the session is malformed.
Result<json::Array> readWindows(const json::Value& session, const std::string& where) {
    const json::Value* windowsValue = session.find("windows");
    if (!windowsValue) return Error{where + " has no \"windows\""};
    if (!json::isArrayOfObjects(*windowsValue))
        return Error{where + ": \"windows\" is not a list of window objects"};

    const json::Array& windowObjects = *windowsValue->asArray();
    json::Array windows;
    windows.reserve(windowObjects.size());
    for (std::size_t w = 0; w < windowObjects.size(); ++w) {
        const std::string window = where + ", window " + std::to_string(w + 1);
        const json::Value* tabsValue = windowObjects[w].find("tabs");
        if (!tabsValue) return Error{window + " has no \"tabs\""};
        if (!json::isArrayOfObjects(*tabsValue))
            return Error{window + ": \"tabs\" is not a list of tab objects"};

        const json::Array& tabObjects = *tabsValue->asArray();
        json::Array tabs;
        tabs.reserve(tabObjects.size());
        for (std::size_t t = 0; t < tabObjects.size(); ++t) {
            if (const char* key = firstNonTextMember(*tabObjects[t].asObject()))
                return Error{window + ", tab " + std::to_string(t + 1) + ": " + quotedForReason(key) +
                             " is not text"};
            const json::Value* title = tabObjects[t].find("title");
            const json::Value* url = tabObjects[t].find("url");
            tabs.push_back(makeTabRecord(title ? *title : json::Value(nullptr),
                                         url ? *url : json::Value(nullptr)));
        }
        windows.push_back(makeWindowRecord(std::move(tabs)));
    }
    return windows;
}

}  // namespace

Status importSessionsDocument(std::string_view text, SessionSink& sink) {
    Result<json::Value> parsed = json::parse(text);
    return importParsedSessionsDocument(parsed, sink);
}

Status importParsedSessionsDocument(Result<json::Value>& parsed, SessionSink& sink) {
    if (!parsed) return Error{"the file is not JSON (" + parsed.reason() + ")"};
    const json::Value& document = parsed.value();
    if (const json::Array* array = document.asArray()) {
        if (array->empty()) return Error{"the file holds an empty JSON array"};
        if (!json::isArrayOfObjects(document))
            return Error{"the JSON array holds an element that is not an object"};
        return Error{"the file is a JSON array, not a document with \"sessions\""};
    }
    if (document.asObject()->empty()) return Error{"the JSON object is empty"};

    const json::Value* sessionsValue = document.find("sessions");
    if (!sessionsValue) return Error{"the JSON object has no \"sessions\""};
    if (!json::isArrayOfObjects(*sessionsValue))
        return Error{"\"sessions\" is not a list of session objects"};

    const json::Array& sessions = *sessionsValue->asArray();
    for (std::size_t s = 0; s < sessions.size(); ++s) {
        const std::string where = sessionLabel(s);
        // The default name is the moment this session's conversion starts.
        std::string name;
        if (const json::Value* nameValue = sessions[s].find("name")) {
            if (!nameValue->isString()) return Error{where + ": \"name\" is not text"};
            name = *nameValue->asString();
        } else {
            name = formatLocalDateTimeNow();
        }

        Result<json::Array> windows = readWindows(sessions[s], where);
        if (!windows) return Error{windows.reason()};
        sink.addSessionRecord(makeSessionRecord(std::move(name), windows.value()));
    }
    return {};
}

}  // namespace pellora::import
