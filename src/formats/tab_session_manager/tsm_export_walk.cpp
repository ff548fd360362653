// SPDX-License-Identifier: MIT
#include "formats/tab_session_manager/tsm_export_walk.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "import/session_normaliser.h"
#include "platform/json_array_stream.h"
#include "platform/json_reader.h"
#include "platform/json_walk.h"

namespace pellora::import::tsm {
namespace {

namespace ondemand = simdjson::ondemand;
using json::isTrue;
using json::member;
using json::numberOf;

// The lists lie one after another in flat lists, so that a window costs no allocation of
// its own; each part's range is placed once the lists have stopped growing.
struct Storage {
    json::WalkTexts texts;
    std::vector<Tab> tabs;
    std::vector<Group> groups;
    std::vector<Window> windows;
    std::vector<Session> sessions;
    std::vector<std::pair<std::size_t, std::size_t>> windowTabs;  // per window
    std::vector<std::pair<std::size_t, std::size_t>> sessionWindows, sessionGroups;  // per session
};

Error notExport(const std::string& what) { return Error{"not a Tab Session Manager export: " + what}; }

// The key as a number (window ids are whole numbers written as keys).
std::optional<double> keyNumber(std::string_view key) {
    double number = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), number);
    if (error != std::errc() || end != key.data() + key.size()) return std::nullopt;
    return number;
}

class Walker {
public:
    explicit Walker(Storage& storage) : s_(storage) {}

    Status root(ondemand::array sessions);

private:
    Status session(ondemand::object object);
    Status windows(ondemand::value value);
    Status window(std::string_view key, ondemand::value value);
    Status tab(std::string_view key, ondemand::value value);
    Status groups(ondemand::value value);
    Status typed(simdjson::error_code code, const std::string& what, const char* kind) const;

    std::string sessionPlace() const { return "session " + std::to_string(session_); }
    std::string windowPlace() const { return sessionPlace() + ", window " + quotedForReason(window_); }

    Storage& s_;
    std::size_t session_ = 0;
    std::string_view window_;
};

// A value that is not of the kind wanted is refused by its place; a parser's refusal as such.
Status Walker::typed(simdjson::error_code code, const std::string& what, const char* kind) const {
    if (code == simdjson::SUCCESS) return {};
    if (code == simdjson::INCORRECT_TYPE) return notExport(what + " is not " + kind);
    return json::walkError(code);
}

Status Walker::root(ondemand::array sessions) {
    for (auto element : sessions) {
        ondemand::value item;
        if (auto e = element.get(item)) return json::walkError(e);
        ++session_;
        ondemand::object object;
        if (Status ok = typed(item.get_object().get(object), sessionPlace(), "an object"); !ok) return ok;
        if (Status read = session(object); !read) return read;
    }
    return {};
}

Status Walker::session(ondemand::object object) {
    Session session;
    const std::size_t firstWindow = s_.windows.size(), firstGroup = s_.groups.size();
    bool sawWindows = false;
    for (auto field : object) {
        std::string_view key;
        ondemand::value value;
        if (auto e = member(field, key, value)) return json::walkError(e);
        if (key == "windows") {
            sawWindows = true;
            s_.windows.resize(firstWindow);
            s_.windowTabs.resize(firstWindow);
            if (Status read = windows(value); !read) return read;
        } else if (key == "name") {
            session.name = json::textView(value, s_.texts);
            if (!session.name) return notExport(sessionPlace() + ": \"name\" is not text");
        } else if (key == "date") {
            session.date = numberOf(value);
            session.dateText = json::textView(value, s_.texts);
        } else if (key == "tabGroups") {
            s_.groups.resize(firstGroup);
            if (Status read = groups(value); !read) return read;
        }
    }
    if (!sawWindows) return notExport(sessionPlace() + " has no \"windows\"");
    s_.sessions.push_back(session);
    s_.sessionWindows.emplace_back(firstWindow, s_.windows.size());
    s_.sessionGroups.emplace_back(firstGroup, s_.groups.size());
    return {};
}

Status Walker::windows(ondemand::value value) {
    ondemand::object object;
    if (Status ok = typed(value.get_object().get(object), sessionPlace() + ": \"windows\"", "an object"); !ok) return ok;
    for (auto field : object) {
        std::string_view key;
        ondemand::value tabs;
        if (auto e = member(field, key, tabs)) return json::walkError(e);
        if (Status read = window(key, tabs); !read) return read;
    }
    return {};
}

// Tabs come in the order of their "index", as the tool restores them.
Status Walker::window(std::string_view key, ondemand::value value) {
    window_ = key;
    ondemand::object object;
    if (Status ok = typed(value.get_object().get(object), windowPlace(), "an object"); !ok) return ok;
    const std::size_t first = s_.tabs.size();
    for (auto field : object) {
        std::string_view tabKey;
        ondemand::value tabValue;
        if (auto e = member(field, tabKey, tabValue)) return json::walkError(e);
        if (Status read = tab(tabKey, tabValue); !read) return read;
    }
    // Tabs without an index go after those with one, in the file's order.
    std::stable_sort(s_.tabs.begin() + static_cast<std::ptrdiff_t>(first), s_.tabs.end(), [](const Tab& a, const Tab& b) {
        return a.index.has_value() && (!b.index || *a.index < *b.index);
    });
    s_.windows.push_back({key, keyNumber(key), {}});
    s_.windowTabs.emplace_back(first, s_.tabs.size());
    return {};
}

Status Walker::tab(std::string_view key, ondemand::value value) {
    const auto place = [&] { return windowPlace() + ", tab " + quotedForReason(key); };
    ondemand::object object;
    if (Status ok = typed(value.get_object().get(object), place(), "an object"); !ok) return ok;
    Tab tab;
    bool hasUrl = false;
    for (auto field : object) {
        std::string_view name;
        ondemand::value member;
        if (auto e = json::member(field, name, member)) return json::walkError(e);
        if (name == "url") {
            const std::optional<std::string_view> url = json::textView(member, s_.texts);
            if (!url) return notExport(place() + ": \"url\" is not text");
            tab.url = *url;
            hasUrl = true;
        } else if (name == "title") {
            tab.title = json::textView(member, s_.texts).value_or(std::string_view());
        } else if (name == "pinned") {
            tab.pinned = isTrue(member);
        } else if (name == "active") {
            tab.active = isTrue(member);
        } else if (name == "incognito") {
            tab.isPrivate = tab.isPrivate || isTrue(member);
        } else if (name == "cookieStoreId") {
            tab.isPrivate = tab.isPrivate || json::textView(member, s_.texts) == "firefox-private";
        } else if (name == "index") {
            tab.index = numberOf(member);
        } else if (name == "groupId") {
            tab.groupId = numberOf(member);
            if (tab.groupId == -1.0) tab.groupId.reset();
        }
    }
    if (!hasUrl) return notExport(place() + " has no \"url\"");
    s_.tabs.push_back(tab);
    return {};
}

Status Walker::groups(ondemand::value value) {
    ondemand::array array;
    if (Status ok = typed(value.get_array().get(array), sessionPlace() + ": \"tabGroups\"", "a list"); !ok) return ok;
    std::size_t number = 0;
    for (auto element : array) {
        ondemand::value item;
        if (auto e = element.get(item)) return json::walkError(e);
        ondemand::object object;
        const std::string place = sessionPlace() + ", tab group " + std::to_string(++number);
        if (Status ok = typed(item.get_object().get(object), place, "an object"); !ok) return ok;
        Group group;
        std::optional<double> id;
        for (auto field : object) {
            std::string_view key;
            ondemand::value member;
            if (auto e = json::member(field, key, member)) return json::walkError(e);
            if (key == "id") id = numberOf(member);
            else if (key == "windowId") group.windowId = numberOf(member);
            else if (key == "title") group.title = json::textView(member, s_.texts).value_or(std::string_view());
            else if (key == "color") group.color = json::textView(member, s_.texts).value_or(std::string_view());
            else if (key == "collapsed") group.collapsed = isTrue(member);
        }
        if (!id) return notExport(place + " has no number \"id\"");
        group.id = *id;
        s_.groups.push_back(group);
    }
    return {};
}

// The spans of the parts, once the flat lists have stopped growing.
void place(Storage& s) {
    for (std::size_t w = 0; w < s.windows.size(); ++w)
        s.windows[w].tabs = std::span(s.tabs).subspan(s.windowTabs[w].first, s.windowTabs[w].second - s.windowTabs[w].first);
    for (std::size_t i = 0; i < s.sessions.size(); ++i) {
        const auto [firstWindow, endWindow] = s.sessionWindows[i];
        const auto [firstGroup, endGroup] = s.sessionGroups[i];
        s.sessions[i].windows = std::span(s.windows).subspan(firstWindow, endWindow - firstWindow);
        s.sessions[i].groups = std::span(s.groups).subspan(firstGroup, endGroup - firstGroup);
    }
}

Status walk(Storage& storage) {
    return json::walkWhole<ondemand::array>(storage.texts.text,
                                          [&](ondemand::array root) { return Walker(storage).root(root); });
}

}  // namespace

Result<Export> readExport(TextBuffer text) {
    if (!json::startsWithArray(text.text())) {
        // Not JSON at all, an object or a bare value: the reader says which.
        const Result<json::Value> parsed = json::parse(std::move(text));
        return parsed ? notExport("the JSON is not a list") : parsed.error();
    }
    auto storage = std::make_shared<Storage>();
    // Room for more tabs than any export holds (a tab takes well over 64 bytes of text): only
    // what is filled takes memory, and the list is never copied to grow while the text and
    // the parser's index are held beside it.
    storage->tabs.reserve(text.text().size() / 64);
    storage->texts.text = std::move(text);
    if (Status read = walk(*storage); !read) return read.error();
    place(*storage);
    return Export{storage->sessions, std::move(storage)};
}

}  // namespace pellora::import::tsm
