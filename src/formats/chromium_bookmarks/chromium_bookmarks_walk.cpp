// SPDX-License-Identifier: MIT
#include "formats/chromium_bookmarks/chromium_bookmarks_walk.h"

#include <array>
#include <charconv>
#include <string>
#include <vector>

#include "platform/json_object_stream.h"
#include "platform/json_reader.h"
#include "platform/json_walk.h"

namespace pellora::import::chromium {
namespace {

namespace ondemand = simdjson::ondemand;

constexpr std::array<std::string_view, 3> kRoots{"bookmark_bar", "other", "synced"};
// Folders are read by recursion: deeper than this is refused rather than risking the stack
// (a folder is two levels of JSON, and the JSON reader takes 1024).
constexpr std::size_t kMaxFolderDepth = 512;

struct Storage {
    json::WalkTexts texts;
    std::vector<Node> nodes;
    std::size_t barRoom = 0;
};

Error notBookmarks(const std::string& what) { return Error{"not a Chromium bookmarks file: " + what}; }

// A decimal text of microseconds, as Chromium writes its times.
std::optional<double> microseconds(std::optional<std::string_view> text) {
    std::uint64_t value = 0;
    if (!text) return std::nullopt;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
    return static_cast<double>(value);
}

class Walker {
public:
    explicit Walker(Storage& storage) : s_(storage) {}

    Status root(ondemand::object root);

private:
    Status roots(ondemand::value value);
    Status node(ondemand::value value, std::vector<Node>& out);
    Status children(ondemand::value value, std::vector<Node>& out);
    Status typed(simdjson::error_code code, const char* kind, std::string_view member = {}) const;

    // "bookmark_bar" item 2.1: the place of the node being read.
    std::string place() const {
        std::string out = "\"" + std::string(root_) + "\"";
        for (std::size_t i = 0; i < path_.size(); ++i) out += (i ? "." : " item ") + std::to_string(path_[i]);
        return out;
    }

    Storage& s_;
    std::string_view root_;
    std::vector<std::size_t> path_;
    std::array<std::vector<Node>, kRoots.size()> rootNodes_;
};

// A value that is not of the kind wanted is refused by its place; a parser's refusal as such.
Status Walker::typed(simdjson::error_code code, const char* kind, std::string_view member) const {
    if (code == simdjson::SUCCESS) return {};
    if (code != simdjson::INCORRECT_TYPE) return json::walkError(code);
    const std::string what = member.empty() ? place() : place() + ": \"" + std::string(member) + "\"";
    return notBookmarks(what + " is not " + kind);
}

Status Walker::root(ondemand::object root) {
    bool sawRoots = false, sawVersion = false;
    for (auto field : root) {
        std::string_view key;
        ondemand::value value;
        if (auto e = json::member(field, key, value)) return json::walkError(e);
        if (key == "version") {
            sawVersion = true;
            if (json::numberOf(value) != 1.0) return notBookmarks("\"version\" is not 1");
        } else if (key == "roots") {
            sawRoots = true;
            if (Status read = roots(value); !read) return read;
        }
    }
    if (!sawVersion) return notBookmarks("it has no \"version\"");
    if (!sawRoots) return notBookmarks("it has no \"roots\"");
    // The bar usually holds most: its list becomes the whole without a copy.
    s_.nodes = std::move(rootNodes_[0]);
    for (std::size_t r = 1; r < kRoots.size(); ++r) {
        const std::size_t offset = s_.nodes.size();
        for (Node& node : rootNodes_[r]) {
            if (node.folder) node.end += offset;
            s_.nodes.push_back(node);
        }
        rootNodes_[r] = {};
    }
    return {};
}

Status Walker::roots(ondemand::value value) {
    ondemand::object object;
    if (auto e = value.get_object().get(object))
        return e == simdjson::INCORRECT_TYPE ? Status(notBookmarks("\"roots\" is not an object")) : json::walkError(e);
    std::array<bool, kRoots.size()> seen{};
    for (auto field : object) {
        std::string_view key;
        ondemand::value folder;
        if (auto e = json::member(field, key, folder)) return json::walkError(e);
        for (std::size_t r = 0; r < kRoots.size(); ++r) {
            if (key != kRoots[r]) continue;
            seen[r] = true;
            root_ = kRoots[r];
            rootNodes_[r].clear();
            if (r == 0) rootNodes_[r].reserve(s_.barRoom);
            if (Status read = node(folder, rootNodes_[r]); !read) return read;
            // The root itself is no folder of the user's.
            rootNodes_[r].erase(rootNodes_[r].begin());
            for (Node& n : rootNodes_[r]) n.end -= n.folder ? 1 : 0;
        }
    }
    for (std::size_t r = 0; r < 2; ++r)
        if (!seen[r]) return notBookmarks("\"roots\" has no \"" + std::string(kRoots[r]) + "\"");
    return {};
}

Status Walker::node(ondemand::value value, std::vector<Node>& out) {
    ondemand::object object;
    if (Status ok = typed(value.get_object().get(object), "an object"); !ok) return ok;
    const std::size_t me = out.size();
    out.emplace_back();
    std::optional<std::string_view> type, url;
    bool sawChildren = false;
    for (auto field : object) {
        std::string_view key;
        ondemand::value member;
        if (auto e = json::member(field, key, member)) return json::walkError(e);
        if (key == "type") {
            type = json::textView(member, s_.texts);
        } else if (key == "name") {
            const std::optional<std::string_view> name = json::textView(member, s_.texts);
            if (!name) return notBookmarks(place() + ": \"name\" is not text");
            out[me].name = *name;
        } else if (key == "url") {
            url = json::textView(member, s_.texts);
            if (!url) return notBookmarks(place() + ": \"url\" is not text");
        } else if (key == "date_added") {
            out[me].added = microseconds(json::textView(member, s_.texts));
        } else if (key == "children") {
            sawChildren = true;
            out.resize(me + 1);
            if (Status read = children(member, out); !read) return read;
        }
    }
    if (type == "url") {
        if (!url) return notBookmarks(place() + " is a link without \"url\"");
        out.resize(me + 1);
        out[me].url = *url;
        return {};
    }
    if (type != "folder") return notBookmarks(place() + ": \"type\" is neither \"url\" nor \"folder\"");
    if (!sawChildren) return notBookmarks(place() + " is a folder without \"children\"");
    out[me].folder = true;
    out[me].end = out.size();
    return {};
}

Status Walker::children(ondemand::value value, std::vector<Node>& out) {
    ondemand::array array;
    if (Status ok = typed(value.get_array().get(array), "a list", "children"); !ok) return ok;
    if (path_.size() >= kMaxFolderDepth) return notBookmarks(place() + ": folders nested too deeply");
    path_.push_back(0);
    for (auto element : array) {
        ondemand::value child;
        if (auto e = element.get(child)) return json::walkError(e);
        ++path_.back();
        if (Status read = node(child, out); !read) return read;
    }
    path_.pop_back();
    return {};
}

Status walk(Storage& storage) {
    return json::walkWhole<ondemand::object>(storage.texts.text,
                                          [&](ondemand::object root) { return Walker(storage).root(root); });
}

}  // namespace

Result<Bookmarks> readBookmarks(TextBuffer text) {
    if (!json::startsWithObject(text.text())) {
        // Not JSON at all, an array or a bare value: the reader says which.
        const Result<json::Value> parsed = json::parse(std::move(text));
        return parsed ? notBookmarks("the JSON is not an object") : parsed.error();
    }
    auto storage = std::make_shared<Storage>();
    storage->texts.text = std::move(text);
    // Room for more nodes than any file holds (a node takes well over 64 bytes of text), in
    // the list of the bar, which usually holds them: only what is filled takes memory, and the
    // list is never copied to grow while the text and the parser's index are held beside it.
    storage->barRoom = storage->texts.text.text().size() / 64;
    if (Status read = walk(*storage); !read) return read.error();
    return Bookmarks{storage->nodes, std::move(storage)};
}

}  // namespace pellora::import::chromium
