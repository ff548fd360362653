// SPDX-License-Identifier: MIT
#include "formats/toby/toby_importer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "import/outline_builder.h"
#include "import/session_normaliser.h"
#include "platform/json_peek.h"
#include "platform/json_walk.h"
#include "record/openable_links.h"

namespace pellora::import {
namespace {

namespace ondemand = simdjson::ondemand;
using json::PeekKind;

constexpr std::size_t kLookAt = std::size_t{64} << 10;

Error otherVersion(std::string_view version) {
    return Error{"Toby's export of version " + std::string(version) + " is not read (versions 3 and 4 are)"};
}

// The export's version, read before anything else so that a file of another version is
// refused for that and not for what it holds.
Result<std::int64_t> versionOf(ondemand::object& root) {
    ondemand::value value;
    if (auto e = root.find_field_unordered("version").get(value)) {
        if (e == simdjson::NO_SUCH_FIELD) return Error{"not a Toby export: it has no \"version\""};
        return json::walkError(e);
    }
    ondemand::json_type type;
    if (auto e = value.type().get(type)) return json::walkError(e);
    if (type == ondemand::json_type::string) {
        std::string_view text;
        if (auto e = value.get_string().get(text)) return json::walkError(e);
        return otherVersion(quotedForReason(text));
    }
    if (type != ondemand::json_type::number) return Error{"Toby's export: \"version\" is not a number"};
    std::int64_t version = 0;
    if (value.get_int64().get(version) || (version != 3 && version != 4)) {
        const std::string_view written = value.raw_json_token();
        return otherVersion(written.substr(0, written.find_last_not_of(" \t\r\n") + 1));
    }
    bool moved = false;
    if (auto e = root.reset().get(moved)) return json::walkError(e);
    return version;
}

// What the first walk notes for the second, which may meet a list's cards before its title,
// and a group's lists before its name.
struct Heads {
    std::vector<std::string> groups;
    std::vector<std::string> lists;
};

class Walker {
public:
    // Without a builder the walk checks the text and notes the heads; with one it builds.
    Walker(std::int64_t version, Heads& heads, OutlineBuilder* builder, ImportCounts& counts)
        : version_(version), heads_(heads), builder_(builder), counts_(counts) {}

    Status root(ondemand::object root);

private:
    Status group(ondemand::object object);
    Status lists(ondemand::value value, std::string_view key);
    Status list(ondemand::object object);
    Status card(ondemand::object object);

    std::string groupPlace() const { return "group " + std::to_string(group_); }
    std::string listPlace() const { return (version_ == 4 ? groupPlace() + ", " : "") + "list " + std::to_string(list_); }
    std::string cardPlace() const { return listPlace() + ", card " + std::to_string(card_); }

    std::int64_t version_;
    Heads& heads_;
    OutlineBuilder* builder_;
    ImportCounts& counts_;
    std::size_t group_ = 0, list_ = 0, card_ = 0;  // places in their lists, from 1
    std::size_t nextGroup_ = 0, nextList_ = 0;     // the heads the second walk takes
};

Status Walker::root(ondemand::object root) {
    bool found = false;
    const std::string_view wanted = version_ == 3 ? "lists" : "groups";
    Status read = json::eachMember(root, [&](std::string_view key, ondemand::value value) {
        if (key != wanted) return Status();
        found = true;
        if (version_ == 3) return lists(value, key);
        return json::eachObject(value, key, [] { return std::string(); }, group_, [&] { return groupPlace(); },
                                [&](ondemand::object object) { return group(object); });
    });
    if (!read) return read;
    if (!found) return Error{"Toby's export of version " + std::to_string(version_) + " has no \"" + std::string(wanted) + "\""};
    return {};
}

Status Walker::group(ondemand::object object) {
    if (builder_) builder_->startSession(heads_.groups[nextGroup_++]);
    const auto where = [&] { return groupPlace(); };
    std::optional<std::string_view> name;
    Status read = json::eachMember(object, [&](std::string_view key, ondemand::value value) {
        if (key == "lists") return lists(value, key);
        if (key == "name" && !builder_) return json::readText(value, key, where, name);
        return Status();
    });
    if (!read) return read;
    if (!builder_) heads_.groups.push_back(name && !name->empty() ? std::string(*name) : "Group " + std::to_string(group_));
    return {};
}

Status Walker::lists(ondemand::value value, std::string_view key) {
    const auto where = [&] { return version_ == 4 ? groupPlace() : std::string(); };
    return json::eachObject(value, key, where, list_, [&] { return listPlace(); },
                            [&](ondemand::object object) { return list(object); });
}

Status Walker::list(ondemand::object object) {
    if (builder_) {
        const std::string& title = heads_.lists[nextList_++];
        if (title.empty()) builder_->startUntitledWindow();
        else builder_->startWindow(title);
    }
    const auto where = [&] { return listPlace(); };
    std::optional<std::string_view> title;
    Status read = json::eachMember(object, [&](std::string_view key, ondemand::value value) {
        if (key == "cards")
            return json::eachObject(value, key, where, card_, [&] { return cardPlace(); },
                                    [&](ondemand::object card) { return this->card(card); });
        if (key == "title" && !builder_) return json::readText(value, key, where, title);
        return Status();
    });
    if (!read) return read;
    if (!builder_) heads_.lists.emplace_back(title.value_or(""));
    return {};
}

Status Walker::card(ondemand::object object) {
    const auto where = [&] { return cardPlace(); };
    std::optional<std::string_view> url, title, customTitle;
    Status read = json::eachMember(object, [&](std::string_view key, ondemand::value value) {
        if (key == "url") return json::readText(value, key, where, url);
        if (key == "title") return json::readText(value, key, where, title);
        if (key == "customTitle") return json::readText(value, key, where, customTitle);
        return Status();
    });
    if (!read) return read;
    if (!url) return Error{cardPlace() + " has no \"url\""};
    if (!builder_) return {};
    if (record::noTabCanOpen(*url)) {
        ++counts_.linksLeftOut;
        return {};
    }
    builder_->addTab({.url = *url, .title = customTitle && !customTitle->empty() ? *customTitle : title.value_or("")});
    return {};
}

// One walk: the root from the start, its version first.
Status walkOnce(json::WalkedText& text, Heads& heads, OutlineBuilder* builder, ImportCounts& counts) {
    Result<ondemand::object> root = text.walk();
    if (!root) return root.error();
    const Result<std::int64_t> version = versionOf(root.value());
    if (!version) return version.error();
    if (Status read = Walker(version.value(), heads, builder, counts).root(root.value()); !read) return read;
    return builder ? Status() : text.checkEnd();
}

}  // namespace

bool startsLikeTobyExport(std::string_view text) {
    const json::JsonPeek peek(text, kLookAt);
    bool version = false, lists = false;
    for (const json::PeekedMember& member : peek.members(peek.root())) {
        // A key written with an escape might spell "sessions".
        if (member.key == "sessions" || member.key.find('\\') != std::string_view::npos) return false;
        version = version || member.key == "version";
        lists = lists || ((member.key == "lists" || member.key == "groups") && member.value.kind == PeekKind::Array);
    }
    return version && lists;
}

Status importTobyExport(TextBuffer text, ImportContext& context) {
    Result<std::unique_ptr<json::WalkedText>> opened =
        json::WalkedText::open(text.text(), "not a Toby export: the JSON is not an object");
    if (!opened) return opened.error();
    Heads heads;
    if (Status checked = walkOnce(*opened.value(), heads, nullptr, context.counts); !checked) return checked;
    OutlineBuilder builder(context.sink, std::string(context.inputName));
    if (Status built = walkOnce(*opened.value(), heads, &builder, context.counts); !built) return built;
    return builder.finish();
}

}  // namespace pellora::import
