// SPDX-License-Identifier: MIT
#include "import/session_normaliser.h"

#include <cstdint>
#include <vector>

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

namespace {

// A URL-list window's record as the compact writer writes what makeWindowRecord builds, in
// pieces around its UUID, its tabs' addresses and its title.
constexpr std::string_view kWindowStart = "{\"uuid\":";
constexpr std::string_view kTabsStart = ",\"tabs\":[";
constexpr std::string_view kTabStart = "{\"title\":\"\",\"url\":";
constexpr std::string_view kTabEnd = ",\"isPrivate\":false,\"isPinned\":false,\"isActive\":false}";
constexpr std::string_view kTitleStart = "],\"title\":";

// An upper bound of the windows text's size; fails on what is not an object of lists of texts.
Result<std::size_t> urlListsTextSize(const json::Value& value) {
    const json::Object* members = value.asObject();
    if (!members) return Error{"\"windows\" is not an object of address lists"};
    constexpr std::size_t kQuotedUuid = 38;
    std::size_t size = 2;
    for (const json::Member& member : *members) {
        const json::Array* urls = member.value.asArray();
        if (!urls) return Error{"window " + quotedForReason(member.key) + " is not a list of addresses"};
        size += 1 + kWindowStart.size() + kQuotedUuid + kTabsStart.size() + kTitleStart.size() +
                windowTitle(urls->size()).size() + 2 + 1;
        for (std::size_t i = 0; i < urls->size(); ++i) {
            const std::string* url = (*urls)[i].asString();
            if (!url)
                return Error{"address " + std::to_string(i + 1) + " of window " + quotedForReason(member.key) +
                             " is not text"};
            size += kTabStart.size() + json::quotedSize(*url) + kTabEnd.size() + 1;
        }
    }
    return size;
}

// The windows text of URL lists that urlListsTextSize accepted, `size` being its bound. With
// a filter, the tabs it refuses are left out and added to `tabsLeftOut`, and so are the
// windows they empty.
std::string writeUrlLists(const json::Object& members, std::size_t size, TabFilter* filter, std::size_t& tabsLeftOut) {
    std::string out;
    json::reserveOutput(out, size);
    std::vector<std::string_view> views;
    std::vector<std::uint8_t> keep;
    out += '[';
    for (const json::Member& member : members) {
        const std::size_t windowStart = out.size();
        if (out.size() > 1) out += ',';
        out += kWindowStart;
        json::appendQuoted(out, makeRandomUuid());
        out += kTabsStart;
        const json::Array& urls = *member.value.asArray();
        if (filter) {
            views.clear();
            for (const json::Value& url : urls) views.emplace_back(*url.asString());
            tabsLeftOut += filter->keepTabs(views, keep);
        }
        std::size_t kept = 0;
        for (std::size_t i = 0; i < urls.size(); ++i) {
            if (filter && keep[i] == 0) continue;
            if (kept++ > 0) out += ',';
            out += kTabStart;
            json::appendQuoted(out, *urls[i].asString());
            out += kTabEnd;
        }
        if (kept == 0 && !urls.empty()) {
            out.resize(windowStart);
            continue;
        }
        out += kTitleStart;
        json::appendQuoted(out, windowTitle(kept));
        out += '}';
    }
    out += ']';
    return out;
}

}  // namespace

Result<std::string> windowsTextFromUrlLists(const json::Value& value) {
    const Result<std::size_t> size = urlListsTextSize(value);
    if (!size) return size.error();
    std::size_t tabsLeftOut = 0;
    return writeUrlLists(*value.asObject(), size.value(), nullptr, tabsLeftOut);
}

std::size_t leaveOutTabs(json::Array& windows, TabFilter& filter) {
    std::vector<std::string_view> urls;
    std::vector<std::uint8_t> keep;
    std::size_t keptWindows = 0;
    std::size_t leftOut = 0;
    for (json::Value& window : windows) {
        json::Array& tabs = *window.find("tabs")->asArray();
        urls.clear();
        for (const json::Value& tab : tabs)
            if (const std::string* url = tab.find("url")->asString()) urls.emplace_back(*url);
        leftOut += filter.keepTabs(urls, keep);
        std::size_t asked = 0;
        std::size_t kept = 0;
        for (json::Value& tab : tabs) {
            if (tab.find("url")->isString() && keep[asked++] == 0) continue;
            if (&tabs[kept] != &tab) tabs[kept] = std::move(tab);
            ++kept;
        }
        if (kept == 0 && !tabs.empty()) continue;
        if (kept < tabs.size()) {
            tabs.erase(tabs.begin() + static_cast<std::ptrdiff_t>(kept), tabs.end());
            *window.find("title") = json::Value(windowTitle(kept));
        }
        if (&windows[keptWindows] != &window) windows[keptWindows] = std::move(window);
        ++keptWindows;
    }
    windows.erase(windows.begin() + static_cast<std::ptrdiff_t>(keptWindows), windows.end());
    return leftOut;
}

SessionRecord makeSessionRecordFromWindowsText(std::string name, std::string windowsText) {
    json::Object record;
    record.reserve(3);
    record.push_back({"name", std::move(name)});
    record.push_back({"notes", ""});
    record.push_back({"windows", std::move(windowsText)});
    return json::Value(std::move(record));
}

SessionRecord makeSessionRecord(std::string name, const json::Array& windows) {
    return makeSessionRecordFromWindowsText(std::move(name), json::writeCompactArray(windows));
}

Result<SessionRecord> makeSessionRecordFromUrlLists(std::string name, const json::Value& windows) {
    Result<std::string> text = windowsTextFromUrlLists(windows);
    if (!text) return text.error();
    return makeSessionRecordFromWindowsText(std::move(name), std::move(text).value());
}

Result<BuiltRecord> buildRecordFromUrlLists(std::string name, const json::Value& windows, const SessionSink& sink) {
    const Result<std::size_t> size = urlListsTextSize(windows);
    if (!size) return size.error();
    BuiltRecord built;
    built.plan = sink.planFor(name);
    std::string text = writeUrlLists(*windows.asObject(), size.value(), built.plan.tabFilter, built.tabsLeftOut);
    built.record = makeSessionRecordFromWindowsText(std::move(name), std::move(text));
    return built;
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
