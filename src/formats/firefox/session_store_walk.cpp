// SPDX-License-Identifier: MIT
#include "formats/firefox/session_store_walk.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <simdjson.h>

#include "platform/json_reader.h"
#include "platform/json_reader_detail.h"
#include "platform/json_walk.h"

namespace pellora::json {
namespace {

namespace ondemand = simdjson::ondemand;
using detail::parseError;

// On-Demand reads a value only when asked and skips the rest of an object or array as the
// walk moves on, by counting brackets: nothing below the fields read here is recursed into.
// Keys and texts without escapes are read where they stand in the text, which the session
// keeps; only a text with escapes is unescaped, and kept apart, so that the parser (its
// index of the text and its buffer) goes as soon as the walk is done.
// The windows' lists lie one after another in flat lists, so that a window costs no
// allocation of its own; so do the tabs of closed and saved groups.
using Range = std::size_t[2];

struct Storage {
    TextBuffer text;
    std::deque<std::string> unescaped;  // a deque: the views into its texts stay put
    std::vector<FirefoxTab> tabs;
    std::vector<FirefoxTab> closedTabs;
    std::vector<FirefoxTab> groupTabs;  // the tabs of closed and saved groups
    std::vector<FirefoxTabGroup> groups;
    std::vector<FirefoxTabGroup> closedGroups;
    std::vector<FirefoxTabGroup> savedGroups;
    // Where each closed and saved group's tabs lie in groupTabs while it still grows.
    std::vector<std::array<std::size_t, 2>> closedGroupTabs;
    std::vector<std::array<std::size_t, 2>> savedGroupTabs;
    std::vector<FirefoxWindow> windows;
    std::vector<FirefoxWindow> closedWindows;
};

// Where a window's lists lie in the flat lists while they still grow.
struct Ranges {
    Range tabs, closedTabs, groups, closedGroups;
};

Error notSession(const std::string& what) { return Error{"not a Firefox session: " + what}; }

using json::member;

class Walker {
public:
    explicit Walker(Storage& storage) : storage_(storage) {}

    Status root(ondemand::object root, FirefoxSession& session);

private:
    Status windowList(ondemand::value value, std::vector<FirefoxWindow>& out, std::vector<Ranges>& ranges);
    Status window(ondemand::object object, FirefoxWindow& window, Ranges& ranges);
    Status tabList(ondemand::value value, std::vector<FirefoxTab>& out, Range& range, bool closed);
    Status tab(ondemand::object object, std::vector<FirefoxTab>& out);
    Status entries(ondemand::value value);
    Status groups(ondemand::value value, Range& range);
    Status closedGroupList(ondemand::value value, std::vector<FirefoxTabGroup>& out,
                           std::vector<std::array<std::size_t, 2>>& tabRanges, Range& range);
    Status closedGroup(ondemand::object object, std::vector<FirefoxTabGroup>& out,
                       std::vector<std::array<std::size_t, 2>>& tabRanges);
    std::optional<std::string_view> text(ondemand::value value);
    std::string_view textOr(ondemand::value value) { return text(value).value_or(std::string_view()); }
    static bool isTrue(ondemand::value value) {
        bool flag = false;
        return !value.get_bool().get(flag) && flag;
    }

    // Refusals name the place they stand, built only when one is made.
    std::string windowPlace() const { return std::string(windowList_) + " window " + std::to_string(window_); }
    // A window's "closedGroups", or the session's "savedGroups".
    std::string groupListPlace() const { return (savedGroups_ ? std::string() : windowPlace() + " ") + groupList_; }
    std::string groupPlace() const { return groupListPlace() + " " + std::to_string(group_); }
    std::string tabListPlace() const { return (groupList_ ? groupPlace() : windowPlace()) + " " + tabList_; }
    std::string tabPlace() const { return tabListPlace() + " " + std::to_string(tab_); }

    struct Entry {
        std::optional<std::string_view> url;
        std::string_view title;
    };
    Storage& storage_;
    std::vector<Entry> entries_;  // the tab being read's, kept from one tab to the next
    const char* windowList_ = "";
    std::size_t window_ = 0;
    const char* groupList_ = nullptr;  // while a closed or saved group's tabs are read
    bool savedGroups_ = false;
    std::size_t group_ = 0;
    const char* tabList_ = "";
    std::size_t tab_ = 0;
};

// A text value as it stands in the text, else unescaped and kept; nullopt when it is no text.
std::optional<std::string_view> Walker::text(ondemand::value value) { return json::textView(value, storage_.unescaped); }

// The array or object a value holds, or a refusal naming it (`what`, built only then) as
// not that kind of value.
template <typename Part, typename What>
Result<Part> partOf(ondemand::value value, What what) {
    Part part;
    if (auto e = value.get<Part>().get(part)) {
        constexpr bool list = std::is_same_v<Part, ondemand::array>;
        if (e == simdjson::INCORRECT_TYPE) return notSession(what() + (list ? " is not a list" : " is not an object"));
        return parseError(e);
    }
    return part;
}

template <typename What>
Result<ondemand::array> arrayOf(ondemand::value value, What what) {
    return partOf<ondemand::array>(value, what);
}

template <typename What>
Result<ondemand::object> objectOf(ondemand::value value, What what) {
    return partOf<ondemand::object>(value, what);
}

// Each element of a list that holds only objects, handed to `read` and numbered in `number`
// from 1 as the refusals name them; an element that is no object is refused (`what` names it).
template <typename What, typename Read>
Status eachObject(ondemand::array array, std::size_t& number, What what, Read read) {
    number = 0;
    for (auto element : array) {
        ondemand::value item;
        if (auto e = element.get(item)) return parseError(e);
        ++number;
        Result<ondemand::object> object = objectOf(item, what);
        if (!object) return object.error();
        if (Status done = read(object.value()); !done) return done;
    }
    return {};
}

// The spans of a list's windows, once the flat lists have stopped growing.
template <typename List, typename Bounds>
auto spanOf(const List& list, const Bounds& range) {
    return std::span(list.data() + range[0], range[1] - range[0]);
}

void place(std::vector<FirefoxWindow>& windows, const std::vector<Ranges>& ranges, const Storage& storage) {
    for (std::size_t i = 0; i < windows.size(); ++i) {
        windows[i].tabs = spanOf(storage.tabs, ranges[i].tabs);
        windows[i].closedTabs = spanOf(storage.closedTabs, ranges[i].closedTabs);
        windows[i].groups = spanOf(storage.groups, ranges[i].groups);
        windows[i].closedGroups = spanOf(storage.closedGroups, ranges[i].closedGroups);
    }
}

void placeGroupTabs(std::vector<FirefoxTabGroup>& groups, const std::vector<std::array<std::size_t, 2>>& ranges,
                    const Storage& storage) {
    for (std::size_t i = 0; i < groups.size(); ++i) groups[i].tabs = spanOf(storage.groupTabs, ranges[i]);
}

Status Walker::root(ondemand::object root, FirefoxSession& session) {
    bool sawWindows = false;
    std::vector<Ranges> ranges, closedRanges;
    for (auto field : root) {
        std::string_view key;
        ondemand::value value;
        if (auto e = member(field, key, value)) return parseError(e);
        if (key == "windows" || key == "_closedWindows") {
            const bool open = key == "windows";
            sawWindows = sawWindows || open;
            windowList_ = open ? "\"windows\"" : "\"_closedWindows\"";
            Status read = windowList(value, open ? storage_.windows : storage_.closedWindows, open ? ranges : closedRanges);
            if (!read) return read;
        } else if (key == "savedGroups") {
            groupList_ = "\"savedGroups\"";
            savedGroups_ = true;
            Range range{0, 0};
            Status read = closedGroupList(value, storage_.savedGroups, storage_.savedGroupTabs, range);
            groupList_ = nullptr;
            savedGroups_ = false;
            if (!read) return read;
        } else if (key == "session") {
            ondemand::object object;
            if (value.get_object().get(object)) continue;
            for (auto inner : object) {
                std::string_view name;
                ondemand::value lastUpdate;
                if (auto e = member(inner, name, lastUpdate)) return parseError(e);
                double ms = 0;
                if (name == "lastUpdate" && !lastUpdate.get_double().get(ms) && std::isfinite(ms)) session.lastUpdate = ms;
            }
        }
    }
    if (!sawWindows) return notSession("it has no \"windows\" list");
    place(storage_.windows, ranges, storage_);
    place(storage_.closedWindows, closedRanges, storage_);
    placeGroupTabs(storage_.closedGroups, storage_.closedGroupTabs, storage_);
    placeGroupTabs(storage_.savedGroups, storage_.savedGroupTabs, storage_);
    session.windows = storage_.windows;
    session.closedWindows = storage_.closedWindows;
    session.savedGroups = storage_.savedGroups;
    return {};
}

Status Walker::windowList(ondemand::value value, std::vector<FirefoxWindow>& out, std::vector<Ranges>& ranges) {
    Result<ondemand::array> array = arrayOf(value, [&] { return std::string(windowList_); });
    if (!array) return array.error();
    out.clear();
    ranges.clear();
    return eachObject(array.value(), window_, [&] { return windowPlace(); }, [&](ondemand::object object) {
        FirefoxWindow window;
        window.number = window_;
        Ranges placed{{storage_.tabs.size(), storage_.tabs.size()},
                      {storage_.closedTabs.size(), storage_.closedTabs.size()},
                      {storage_.groups.size(), storage_.groups.size()},
                      {storage_.closedGroups.size(), storage_.closedGroups.size()}};
        if (Status read = this->window(object, window, placed); !read) return read;
        // A window with nothing to show costs nothing, however many there are.
        if (placed.tabs[0] == placed.tabs[1] && placed.closedTabs[0] == placed.closedTabs[1] &&
            placed.closedGroups[0] == placed.closedGroups[1]) {
            storage_.groups.resize(placed.groups[0]);
            return Status();
        }
        out.push_back(window);
        ranges.push_back(placed);
        return Status();
    });
}

Status Walker::window(ondemand::object object, FirefoxWindow& window, Ranges& ranges) {
    for (auto field : object) {
        std::string_view key;
        ondemand::value value;
        if (auto e = member(field, key, value)) return parseError(e);
        if (key == "tabs") {
            tabList_ = "\"tabs\"";
            if (Status read = tabList(value, storage_.tabs, ranges.tabs, false); !read) return read;
        } else if (key == "_closedTabs") {
            tabList_ = "\"_closedTabs\"";
            if (Status read = tabList(value, storage_.closedTabs, ranges.closedTabs, true); !read) return read;
        } else if (key == "groups") {
            if (Status read = groups(value, ranges.groups); !read) return read;
        } else if (key == "closedGroups") {
            groupList_ = "\"closedGroups\"";
            Status read = closedGroupList(value, storage_.closedGroups, storage_.closedGroupTabs, ranges.closedGroups);
            groupList_ = nullptr;
            if (!read) return read;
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

// Open tabs are objects of their own; a closed tab is an object whose "state" is one. Of
// two lists under one key the last counts: it takes the place of the first.
Status Walker::tabList(ondemand::value value, std::vector<FirefoxTab>& out, Range& range, bool closed) {
    Result<ondemand::array> array = arrayOf(value, [&] { return tabListPlace(); });
    if (!array) return array.error();
    out.resize(range[0]);
    Status read = eachObject(array.value(), tab_, [&] { return tabPlace(); }, [&](ondemand::object object) {
        if (!closed) return tab(object, out);
        for (auto field : object) {
            std::string_view key;
            ondemand::value state;
            if (auto e = member(field, key, state)) return Status(parseError(e));
            if (key != "state") continue;
            Result<ondemand::object> stateObject = objectOf(state, [&] { return tabPlace() + " \"state\""; });
            if (!stateObject) return Status(stateObject.error());
            if (Status kept = tab(stateObject.value(), out); !kept) return kept;
        }
        return Status();
    });
    range[1] = out.size();
    return read;
}

Status Walker::tab(ondemand::object object, std::vector<FirefoxTab>& out) {
    FirefoxTab tab;
    tab.number = tab_;
    entries_.clear();
    std::int64_t index = 0;
    for (auto field : object) {
        std::string_view key;
        ondemand::value value;
        if (auto e = member(field, key, value)) return parseError(e);
        if (key == "entries") {
            if (Status read = entries(value); !read) return read;
        } else if (key == "index") {
            if (value.get_int64().get(index)) index = 0;
        } else if (key == "pinned") {
            tab.pinned = isTrue(value);
        } else if (key == "groupId") {
            tab.groupId = textOr(value);
        }
    }
    // As Firefox restores it: no index is the last entry; any other is clamped to the list.
    const std::int64_t count = static_cast<std::int64_t>(entries_.size());
    const std::int64_t chosen = index == 0 ? count : index < 1 ? 1 : index > count ? count : index;
    if (count == 0 || !entries_[static_cast<std::size_t>(chosen - 1)].url) return {};
    const Entry& entry = entries_[static_cast<std::size_t>(chosen - 1)];
    tab.url = *entry.url;
    tab.title = entry.title;
    out.push_back(tab);
    return {};
}

Status Walker::entries(ondemand::value value) {
    Result<ondemand::array> array = arrayOf(value, [&] { return tabPlace() + " \"entries\""; });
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
                ondemand::value text;
                if (auto e = member(field, key, text)) return parseError(e);
                if (key == "url") entry.url = this->text(text);
                else if (key == "title") entry.title = textOr(text);
            }
        }
        entries_.push_back(entry);
    }
    return {};
}

// Groups are kept as far as they can be read: a group the tabs cannot name is no loss.
Status Walker::groups(ondemand::value value, Range& range) {
    storage_.groups.resize(range[0]);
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
            ondemand::value text;
            if (auto e = member(field, key, text)) return parseError(e);
            if (key == "id") group.id = textOr(text);
            else if (key == "name") group.name = textOr(text);
            else if (key == "color") group.color = textOr(text);
            else if (key == "collapsed") group.collapsed = isTrue(text);
        }
        if (!group.id.empty()) storage_.groups.push_back(group);
    }
    range[1] = storage_.groups.size();
    return {};
}

// Closed and saved groups hold their tabs as closed tabs do. A group without a tab that is
// kept costs nothing, however many there are; of two lists under one key the last counts.
Status Walker::closedGroupList(ondemand::value value, std::vector<FirefoxTabGroup>& out,
                               std::vector<std::array<std::size_t, 2>>& tabRanges, Range& range) {
    Result<ondemand::array> array = arrayOf(value, [&] { return groupListPlace(); });
    if (!array) return array.error();
    out.resize(range[0]);
    tabRanges.resize(range[0]);
    Status read = eachObject(array.value(), group_, [&] { return groupPlace(); },
                             [&](ondemand::object object) { return closedGroup(object, out, tabRanges); });
    range[1] = out.size();
    return read;
}

Status Walker::closedGroup(ondemand::object object, std::vector<FirefoxTabGroup>& out,
                           std::vector<std::array<std::size_t, 2>>& tabRanges) {
    FirefoxTabGroup group;
    Range tabs{storage_.groupTabs.size(), storage_.groupTabs.size()};
    for (auto field : object) {
        std::string_view key;
        ondemand::value value;
        if (auto e = member(field, key, value)) return parseError(e);
        if (key == "id") group.id = textOr(value);
        else if (key == "name") group.name = textOr(value);
        else if (key == "color") group.color = textOr(value);
        else if (key == "collapsed") group.collapsed = isTrue(value);
        else if (key == "tabs") {
            tabList_ = "\"tabs\"";
            if (Status read = tabList(value, storage_.groupTabs, tabs, true); !read) return read;
        }
    }
    if (tabs[0] == tabs[1]) return {};
    out.push_back(group);
    tabRanges.push_back({tabs[0], tabs[1]});
    return {};
}

// The parser lives only as long as the walk.
Status walk(Storage& storage, FirefoxSession& session) {
    ondemand::parser parser{simdjson::SIMDJSON_MAXSIZE_BYTES};
    const std::string_view body = detail::skipByteOrderMark(storage.text.text());
    ondemand::document document;
    if (auto e = parser.iterate(body.data(), body.size(), body.size() + kReadPadding).get(document))
        return parseError(e);
    ondemand::object root;
    if (auto e = document.get_object().get(root)) return parseError(e);
    if (Status read = Walker(storage).root(root, session); !read) return read;
    return detail::checkNothingFollows(document);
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
    storage->text = std::move(text);
    FirefoxSession session;
    if (Status read = walk(*storage, session); !read) return read.error();
    session.storage = std::move(storage);
    return session;
}

}  // namespace pellora::json
