// SPDX-License-Identifier: MIT
#include "platform/json_firefox_session.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include <simdjson.h>

#include "platform/json_reader.h"
#include "platform/json_reader_detail.h"

namespace pellora::json {
namespace {

namespace ondemand = simdjson::ondemand;
using detail::parseError;

// On-Demand reads a value only when asked and skips the rest of an object or array as the
// walk moves on, by counting brackets: nothing below the fields read here is recursed into.
// Its texts are unescaped into the parser's own buffer, which lives as long as the parser.
struct Storage {
    ondemand::parser parser{simdjson::SIMDJSON_MAXSIZE_BYTES};
};

Error notSession(const std::string& what) { return Error{"not a Firefox session: " + what}; }

std::string_view textOr(ondemand::value value, std::string_view otherwise = {}) {
    std::string_view text;
    return value.get_string().get(text) ? otherwise : text;
}

class Walker {
public:
    explicit Walker(FirefoxSession& session) : session_(session) {}

    Status root(ondemand::object root);

private:
    Status windowList(ondemand::value value, std::vector<FirefoxWindow>& out, const char* key);
    Status window(ondemand::object object, FirefoxWindow& window, const std::string& where);
    Status tabList(ondemand::value value, std::vector<FirefoxTab>& out, bool closed, const std::string& where);
    Status tab(ondemand::object object, std::vector<FirefoxTab>& out, std::size_t number, const std::string& where);
    Status entries(ondemand::value value, const std::string& where);
    Status groups(ondemand::value value, std::vector<FirefoxTabGroup>& out);
    void lastUpdate(ondemand::value value);

    struct Entry {
        std::optional<std::string_view> url;
        std::string_view title;
    };
    FirefoxSession& session_;
    std::vector<Entry> entries_;  // the tab being read's, kept from one tab to the next
};

// Gives the array a value holds, or a refusal naming it as no list.
Result<ondemand::array> arrayOf(ondemand::value value, const std::string& what) {
    ondemand::array array;
    if (auto e = value.get_array().get(array)) {
        if (e == simdjson::INCORRECT_TYPE) return notSession(what + " is not a list");
        return parseError(e);
    }
    return array;
}

Result<ondemand::object> objectOf(ondemand::value value, const std::string& what) {
    ondemand::object object;
    if (auto e = value.get_object().get(object)) {
        if (e == simdjson::INCORRECT_TYPE) return notSession(what + " is not an object");
        return parseError(e);
    }
    return object;
}

Status Walker::root(ondemand::object root) {
    bool sawWindows = false;
    for (auto field : root) {
        std::string_view key;
        if (auto e = field.unescaped_key().get(key)) return parseError(e);
        ondemand::value value;
        if (auto e = field.value().get(value)) return parseError(e);
        if (key == "windows") {
            sawWindows = true;
            session_.windows.clear();
            if (Status read = windowList(value, session_.windows, "\"windows\""); !read) return read;
        } else if (key == "_closedWindows") {
            session_.closedWindows.clear();
            if (Status read = windowList(value, session_.closedWindows, "\"_closedWindows\""); !read) return read;
        } else if (key == "session") {
            ondemand::object object;
            if (value.get_object().get(object)) continue;
            for (auto inner : object) {
                std::string_view name;
                if (auto e = inner.unescaped_key().get(name)) return parseError(e);
                ondemand::value member;
                if (auto e = inner.value().get(member)) return parseError(e);
                if (name == "lastUpdate") lastUpdate(member);
            }
        }
    }
    if (!sawWindows) return notSession("it has no \"windows\" list");
    return {};
}

void Walker::lastUpdate(ondemand::value value) {
    double ms = 0;
    if (value.get_double().get(ms) || !std::isfinite(ms)) return;
    session_.lastUpdate = ms;
}

Status Walker::windowList(ondemand::value value, std::vector<FirefoxWindow>& out, const char* key) {
    Result<ondemand::array> array = arrayOf(value, key);
    if (!array) return array.error();
    std::size_t number = 0;
    for (auto element : array.value()) {
        ondemand::value item;
        if (auto e = element.get(item)) return parseError(e);
        const std::string where = std::string(key) + " window " + std::to_string(++number);
        Result<ondemand::object> object = objectOf(item, where);
        if (!object) return object.error();
        FirefoxWindow window;
        window.number = number;
        if (Status read = this->window(object.value(), window, where); !read) return read;
        // A window with nothing to show costs nothing, however many there are.
        if (!window.tabs.empty() || !window.closedTabs.empty()) out.push_back(std::move(window));
    }
    return {};
}

Status Walker::window(ondemand::object object, FirefoxWindow& window, const std::string& where) {
    for (auto field : object) {
        std::string_view key;
        if (auto e = field.unescaped_key().get(key)) return parseError(e);
        ondemand::value value;
        if (auto e = field.value().get(value)) return parseError(e);
        if (key == "tabs") {
            window.tabs.clear();
            if (Status read = tabList(value, window.tabs, false, where); !read) return read;
        } else if (key == "_closedTabs") {
            window.closedTabs.clear();
            if (Status read = tabList(value, window.closedTabs, true, where); !read) return read;
        } else if (key == "groups") {
            window.groups.clear();
            if (Status read = groups(value, window.groups); !read) return read;
        } else if (key == "selected") {
            std::int64_t selected = 0;
            window.selected = value.get_int64().get(selected) || selected < 0 ? 0 : static_cast<std::size_t>(selected);
        } else if (key == "isPrivate") {
            bool isPrivate = false;
            window.isPrivate = !value.get_bool().get(isPrivate) && isPrivate;
        }
    }
    return {};
}

// Open tabs are objects of their own; a closed tab is an object whose "state" is one.
Status Walker::tabList(ondemand::value value, std::vector<FirefoxTab>& out, bool closed, const std::string& where) {
    const std::string list = where + (closed ? " \"_closedTabs\"" : " \"tabs\"");
    Result<ondemand::array> array = arrayOf(value, list);
    if (!array) return array.error();
    std::size_t number = 0;
    for (auto element : array.value()) {
        ondemand::value item;
        if (auto e = element.get(item)) return parseError(e);
        const std::string tabWhere = list + " " + std::to_string(++number);
        Result<ondemand::object> object = objectOf(item, tabWhere);
        if (!object) return object.error();
        if (!closed) {
            if (Status read = tab(object.value(), out, number, tabWhere); !read) return read;
            continue;
        }
        for (auto field : object.value()) {
            std::string_view key;
            if (auto e = field.unescaped_key().get(key)) return parseError(e);
            ondemand::value state;
            if (auto e = field.value().get(state)) return parseError(e);
            if (key != "state") continue;
            Result<ondemand::object> stateObject = objectOf(state, tabWhere + " \"state\"");
            if (!stateObject) return stateObject.error();
            if (Status read = tab(stateObject.value(), out, number, tabWhere); !read) return read;
        }
    }
    return {};
}

Status Walker::tab(ondemand::object object, std::vector<FirefoxTab>& out, std::size_t number,
                   const std::string& where) {
    FirefoxTab tab;
    tab.number = number;
    entries_.clear();
    std::int64_t index = 0;
    for (auto field : object) {
        std::string_view key;
        if (auto e = field.unescaped_key().get(key)) return parseError(e);
        ondemand::value value;
        if (auto e = field.value().get(value)) return parseError(e);
        if (key == "entries") {
            if (Status read = entries(value, where); !read) return read;
        } else if (key == "index") {
            if (value.get_int64().get(index)) index = 0;
        } else if (key == "pinned") {
            bool pinned = false;
            tab.pinned = !value.get_bool().get(pinned) && pinned;
        } else if (key == "groupId") {
            tab.groupId = textOr(value);
        }
    }
    if (entries_.empty()) {
        ++session_.tabsWithoutEntry;
        return {};
    }
    // As Firefox restores it: no index is the last entry; any other is clamped to the list.
    const std::int64_t count = static_cast<std::int64_t>(entries_.size());
    const std::int64_t chosen = index == 0 ? count : index < 1 ? 1 : index > count ? count : index;
    const Entry& entry = entries_[static_cast<std::size_t>(chosen - 1)];
    if (!entry.url) {
        ++session_.tabsWithoutEntry;
        return {};
    }
    tab.url = *entry.url;
    tab.title = entry.title;
    out.push_back(tab);
    return {};
}

Status Walker::entries(ondemand::value value, const std::string& where) {
    Result<ondemand::array> array = arrayOf(value, where + " \"entries\"");
    if (!array) return array.error();
    entries_.clear();
    for (auto element : array.value()) {
        ondemand::value item;
        if (auto e = element.get(item)) return parseError(e);
        Entry entry;
        ondemand::object object;
        if (!item.get_object().get(object)) {
            for (auto field : object) {
                std::string_view key;
                if (auto e = field.unescaped_key().get(key)) return parseError(e);
                ondemand::value member;
                if (auto e = field.value().get(member)) return parseError(e);
                std::string_view text;
                if (key == "url") entry.url = member.get_string().get(text) ? std::nullopt : std::optional(text);
                else if (key == "title") entry.title = textOr(member);
            }
        }
        entries_.push_back(entry);
    }
    return {};
}

Status Walker::groups(ondemand::value value, std::vector<FirefoxTabGroup>& out) {
    ondemand::array array;
    if (value.get_array().get(array)) return {};
    for (auto element : array) {
        ondemand::value item;
        if (auto e = element.get(item)) return parseError(e);
        ondemand::object object;
        if (item.get_object().get(object)) continue;
        FirefoxTabGroup group;
        for (auto field : object) {
            std::string_view key;
            if (auto e = field.unescaped_key().get(key)) return parseError(e);
            ondemand::value member;
            if (auto e = field.value().get(member)) return parseError(e);
            if (key == "id") group.id = textOr(member);
            else if (key == "name") group.name = textOr(member);
            else if (key == "color") group.color = textOr(member);
        }
        if (!group.id.empty()) out.push_back(group);
    }
    return {};
}

}  // namespace

Result<FirefoxSession> readFirefoxSession(TextBuffer text) {
    const char first = detail::firstSignificantCharacter(text.text());
    if (first == '[') return notSession("the JSON is not an object");
    // Not JSON at all, or a bare value: the reader says which.
    if (first != '{') {
        const Result<Value> parsed = parse(std::move(text));
        return parsed ? notSession("the JSON is not an object") : parsed.error();
    }
    auto storage = std::make_shared<Storage>();
    const std::string_view body = detail::skipByteOrderMark(text.text());
    ondemand::document document;
    if (auto e = storage->parser.iterate(body.data(), body.size(), body.size() + kReadPadding).get(document))
        return parseError(e);
    ondemand::object root;
    if (auto e = document.get_object().get(root)) {
        if (e == simdjson::INCORRECT_TYPE) return notSession("the JSON is not an object");
        return parseError(e);
    }
    FirefoxSession session;
    if (Status read = Walker(session).root(root); !read) return read.error();
    if (Status rest = detail::checkNothingFollows(document); !rest) return rest.error();
    text = TextBuffer();  // the views point into the parser's buffer, not the text
    session.storage = std::move(storage);
    return session;
}

}  // namespace pellora::json
