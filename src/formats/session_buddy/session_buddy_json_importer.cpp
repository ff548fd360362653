// SPDX-License-Identifier: MIT
#include "formats/session_buddy/session_buddy_json_importer.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "import/outline_builder.h"
#include "platform/json_peek.h"
#include "platform/json_walk.h"
#include "platform/local_time.h"
#include "record/openable_links.h"

namespace pellora::import {
namespace {

namespace ondemand = simdjson::ondemand;
using json::PeekKind;

constexpr std::size_t kLookAt = std::size_t{64} << 10;

// ---- telling the file --------------------------------------------------------------------

bool isOlderSessionType(std::string_view type) { return type == "current" || type == "previous" || type == "saved"; }

// The first tab of the first session that has one, as far as the look reaches.
std::optional<json::Peeked> firstTab(const json::JsonPeek& peek, const std::vector<json::Peeked>& sessions) {
    for (const json::Peeked& session : sessions)
        if (const std::optional<json::Peeked> windows = peek.member(session, "windows"))
            for (const json::Peeked& window : peek.elements(*windows))
                if (const std::optional<json::Peeked> tabs = peek.member(window, "tabs"))
                    for (const json::Peeked& tab : peek.elements(*tabs)) return tab;
    return std::nullopt;
}

bool olderSessions(const json::JsonPeek& peek, const json::Peeked& list) {
    const std::vector<json::Peeked> sessions = peek.elements(list);
    if (sessions.empty()) return false;
    const std::optional<json::Peeked> type = peek.member(sessions[0], "type");
    if (!type || !isOlderSessionType(type->text) || !peek.member(sessions[0], "generated")) return false;
    const std::optional<json::Peeked> tab = firstTab(peek, sessions);
    if (!tab) return false;
    const std::vector<json::PeekedMember> members = peek.members(*tab);
    return std::any_of(members.begin(), members.end(),
                       [](const json::PeekedMember& member) { return member.value.kind != PeekKind::Text; });
}

// ---- the walks ---------------------------------------------------------------------------

// What a list of sessions calls its parts, in the places refusals name and in untitled names.
struct Naming {
    const char* session;
    const char* window;
    const char* tab;
    const char* untitled;  // an untitled session's name before its place
};
constexpr Naming kCollections{"collection", "folder", "link", "Collection "};
constexpr Naming kSessions{"session", "window", "tab", "Session "};
constexpr Naming kHistory{"history", "window", "tab", "History "};

const Naming* namingOf(std::string_view key) {
    if (key == "collections") return &kCollections;
    if (key == "sessions") return &kSessions;
    if (key == "history") return &kHistory;
    return nullptr;
}

// What the first walk notes for the second, which may meet a window's tabs before its title
// and privacy, and a session's windows before its name.
struct WindowHead {
    std::string title;
    bool isPrivate = false;
};
struct Heads {
    std::vector<std::string> sessions;
    std::vector<WindowHead> windows;
    bool sawList = false;
};

// What a session holds beside its windows.
struct SessionHead {
    std::optional<std::string_view> name, title;
    json::Moment created, changed, saved;
};

class Walker {
public:
    // Without a builder the walk checks the text and notes the heads; with one it builds.
    Walker(Heads& heads, OutlineBuilder* builder, ImportCounts& counts)
        : heads_(heads), builder_(builder), counts_(counts) {}

    Status root(ondemand::object root);

private:
    Status session(ondemand::object object);
    Status sessionMember(std::string_view key, ondemand::value value, SessionHead& head);
    Status window(ondemand::object object);
    Status tab(ondemand::object object);
    std::string nameOf(const SessionHead& head) const;

    std::string sessionPlace() const { return naming_->session + (" " + std::to_string(session_)); }
    std::string windowPlace() const { return sessionPlace() + ", " + naming_->window + " " + std::to_string(window_); }
    std::string tabPlace() const { return windowPlace() + ", " + naming_->tab + " " + std::to_string(tab_); }

    Heads& heads_;
    OutlineBuilder* builder_;
    ImportCounts& counts_;
    const Naming* naming_ = &kCollections;
    std::size_t session_ = 0, window_ = 0, tab_ = 0;      // places in their lists, from 1
    std::size_t nextSession_ = 0, nextWindow_ = 0;         // the heads the second walk takes
    bool private_ = false;                                 // the window being built
};

Status Walker::root(ondemand::object root) {
    const auto noPlace = [] { return std::string(); };
    return json::eachMember(root, [&](std::string_view key, ondemand::value value) {
        naming_ = namingOf(key);
        if (!naming_) return Status();
        heads_.sawList = true;
        return json::eachObject(value, key, noPlace, session_, [&] { return sessionPlace(); },
                                [&](ondemand::object object) { return session(object); });
    });
}

Status Walker::session(ondemand::object object) {
    if (builder_) builder_->startSession(heads_.sessions[nextSession_++]);
    SessionHead head;
    Status read = json::eachMember(object, [&](std::string_view key, ondemand::value value) {
        return sessionMember(key, value, head);
    });
    if (!read) return read;
    if (!builder_) heads_.sessions.push_back(nameOf(head));
    return {};
}

Status Walker::sessionMember(std::string_view key, ondemand::value value, SessionHead& head) {
    const auto where = [&] { return sessionPlace(); };
    if (key == "folders" || key == "windows")
        return json::eachObject(value, key, where, window_, [&] { return windowPlace(); },
                                [&](ondemand::object object) { return window(object); });
    if (builder_) return {};
    if (key == "name") return json::readText(value, key, where, head.name);
    if (key == "title") return json::readText(value, key, where, head.title);
    // A history entry's id is the moment it was saved; a collection's is a text of letters.
    if (key == "created" || (key == "id" && naming_ == &kHistory)) return json::readMoment(value, key, where, head.created);
    if (key == "modified" || key == "updated") return json::readMoment(value, key, where, head.changed);
    if (key == "generated") return json::readMoment(value, key, where, head.saved);
    return {};
}

std::string Walker::nameOf(const SessionHead& head) const {
    if (head.name && !head.name->empty()) return std::string(*head.name);
    if (head.title && !head.title->empty()) return std::string(*head.title);
    const std::string prefix = naming_ == &kHistory ? naming_->untitled : "";
    for (const json::Moment* moment : {&head.created, &head.changed, &head.saved})
        if (const std::optional<std::time_t> seconds = moment->seconds()) return prefix + formatLocalDateTime(*seconds);
    return naming_->untitled + std::to_string(session_);
}

Status Walker::window(ondemand::object object) {
    if (builder_) {
        const WindowHead& head = heads_.windows[nextWindow_++];
        if (head.title.empty()) builder_->startUntitledWindow();
        else builder_->startWindow(head.title);
        private_ = head.isPrivate;
    }
    const auto where = [&] { return windowPlace(); };
    std::optional<std::string_view> name, title;
    bool incognito = false;
    Status read = json::eachMember(object, [&](std::string_view key, ondemand::value value) {
        if (key == "links" || key == "tabs")
            return json::eachObject(value, key, where, tab_, [&] { return tabPlace(); },
                                    [&](ondemand::object tab) { return this->tab(tab); });
        if (builder_) return Status();
        if (key == "name") return json::readText(value, key, where, name);
        if (key == "title") return json::readText(value, key, where, title);
        if (key == "incognito") return json::readFlag(value, key, where, incognito);
        return Status();
    });
    if (!read) return read;
    if (!builder_) heads_.windows.push_back({std::string(name && !name->empty() ? *name : title.value_or("")), incognito});
    return {};
}

Status Walker::tab(ondemand::object object) {
    const auto where = [&] { return tabPlace(); };
    std::optional<std::string_view> url, title;
    bool pinned = false, active = false;
    Status read = json::eachMember(object, [&](std::string_view key, ondemand::value value) {
        if (key == "url") return json::readText(value, key, where, url);
        if (key == "title") return json::readText(value, key, where, title);
        if (key == "pinned") return json::readFlag(value, key, where, pinned);
        if (key == "active") return json::readFlag(value, key, where, active);
        return Status();
    });
    if (!read) return read;
    if (!url) return Error{tabPlace() + " has no \"url\""};
    if (!builder_) return {};
    if (record::noTabCanOpen(*url)) {
        ++counts_.linksLeftOut;
        return {};
    }
    builder_->addTab({.url = *url, .title = title.value_or(""), .pinned = pinned, .isPrivate = private_, .active = active});
    return {};
}

// The first walk: the whole text checked, the heads noted.
Status check(json::WalkedText& text, Heads& heads, ImportCounts& counts) {
    Result<ondemand::object> root = text.walk();
    if (!root) return root.error();
    if (Status read = Walker(heads, nullptr, counts).root(root.value()); !read) return read;
    if (Status end = text.checkEnd(); !end) return end;
    if (!heads.sawList) return Error{"not a Session Buddy file: it has no \"collections\" or \"sessions\" list"};
    return {};
}

}  // namespace

bool startsLikeSessionBuddyJson(std::string_view text) {
    const json::JsonPeek peek(text, kLookAt);
    const json::Peeked root = peek.root();
    // A key written with an escape might spell "sessions": such a root is left alone.
    for (const json::PeekedMember& member : peek.members(root))
        if (member.key.find('\\') != std::string_view::npos) return false;
    if (const std::optional<json::Peeked> sessions = peek.member(root, "sessions")) return olderSessions(peek, *sessions);
    const std::optional<json::Peeked> collections = peek.member(root, "collections");
    return collections && collections->kind == PeekKind::Array;
}

Status importSessionBuddyJson(TextBuffer text, ImportContext& context) {
    Result<std::unique_ptr<json::WalkedText>> opened =
        json::WalkedText::open(text.text(), "not a Session Buddy file: the JSON is not an object");
    if (!opened) return opened.error();
    json::WalkedText& walked = *opened.value();
    Heads heads;
    if (Status checked = check(walked, heads, context.counts); !checked) return checked;

    OutlineBuilder builder(context.sink, std::string(context.inputName));
    Result<ondemand::object> root = walked.walk();
    if (!root) return root.error();
    if (Status built = Walker(heads, &builder, context.counts).root(root.value()); !built) return built;
    return builder.finish();
}

}  // namespace pellora::import
