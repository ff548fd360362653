// SPDX-License-Identifier: MIT
#include "import/session_normaliser.h"

#include "platform/json_writer.h"
#include "platform/uuid.h"

namespace pellora::import {

json::Value makeTabRecord(json::Value title, json::Value url) {
    json::Object tab;
    tab.reserve(5);
    tab.push_back({"title", std::move(title)});
    tab.push_back({"url", std::move(url)});
    tab.push_back({"isPrivate", false});
    tab.push_back({"isPinned", false});
    tab.push_back({"isActive", false});
    return json::Value(std::move(tab));
}

std::string windowTitle(std::size_t tabCount) {
    if (tabCount == 1) return "1 tab";
    return std::to_string(tabCount) + " tabs";
}

json::Value makeWindowRecord(json::Array tabs) {
    const std::size_t count = tabs.size();
    json::Object window;
    window.reserve(3);
    window.push_back({"uuid", makeRandomUuid()});
    window.push_back({"tabs", json::Value(std::move(tabs))});
    window.push_back({"title", windowTitle(count)});
    return json::Value(std::move(window));
}

Result<json::Array> windowsFromUrlLists(const json::Value& value) {
    const json::Object* members = value.asObject();
    if (!members) return Error{"\"windows\" is not an object of address lists"};
    json::Array windows;
    windows.reserve(members->size());
    for (const json::Member& member : *members) {
        const json::Array* urls = member.value.asArray();
        if (!urls) return Error{"window " + quotedForReason(member.key) + " is not a list of addresses"};
        json::Array tabs;
        tabs.reserve(urls->size());
        for (std::size_t i = 0; i < urls->size(); ++i) {
            if (!(*urls)[i].isString())
                return Error{"address " + std::to_string(i + 1) + " of window " +
                             quotedForReason(member.key) + " is not text"};
            tabs.push_back(makeTabRecord(json::Value(""), (*urls)[i]));
        }
        windows.push_back(makeWindowRecord(std::move(tabs)));
    }
    return windows;
}

SessionRecord makeSessionRecord(std::string name, const json::Array& windows) {
    std::string windowsText = json::writeCompactArray(windows);
    json::Object record;
    record.reserve(3);
    record.push_back({"name", std::move(name)});
    record.push_back({"notes", ""});
    record.push_back({"windows", std::move(windowsText)});
    return json::Value(std::move(record));
}

Result<SessionRecord> makeSessionRecordFromUrlLists(std::string name, const json::Value& windows) {
    Result<json::Array> records = windowsFromUrlLists(windows);
    if (!records) return records.error();
    return makeSessionRecord(std::move(name), records.value());
}

std::string quotedForReason(std::string_view text) {
    constexpr std::size_t kLimit = 40;
    const bool cut = text.size() > kLimit;
    if (cut) {
        std::size_t end = kLimit;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        text = text.substr(0, end);
    }
    std::string out;
    json::appendQuoted(out, text, json::Slash::Plain);
    if (cut) out.insert(out.size() - 1, "...");
    return out;
}

}  // namespace pellora::import
