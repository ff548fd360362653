// SPDX-License-Identifier: MIT
#include "record/window_outline.h"

#include <string>
#include <vector>

#include <simdjson.h>

#include "platform/json_reader.h"
#include "platform/json_reader_detail.h"

namespace pellora::record {

using json::Value;
using json::parse;
using json::Array;
using json::Member;
namespace detail = json::detail;

namespace {

// The two trees an outline is read from, seen through the same few questions, so that one
// reading serves both: the parser's tree, and the values of a text read in full.
struct DomTree {
    using Node = simdjson::dom::element;
    using Kept = Node;  // a node held beyond the call that gave it
    static Kept keep(Node node) { return node; }
    static Node kept(Kept node) { return node; }
    static bool isArray(Node node) { return node.is_array(); }
    static bool isObject(Node node) { return node.is_object(); }
    static simdjson::dom::array elements(Node node) { return simdjson::dom::array(node); }
    static std::size_t size(Node node) { return simdjson::dom::array(node).size(); }
    template <typename Visit>
    static void forEachMember(Node node, Visit visit) {
        for (const simdjson::dom::key_value_pair field : simdjson::dom::object(node)) visit(field.key, field.value);
    }
    static std::optional<std::string_view> text(Node node) {
        if (!node.is_string()) return std::nullopt;
        return std::string_view(node);
    }
    static std::optional<bool> flag(Node node) {
        if (!node.is_bool()) return std::nullopt;
        return bool(node);
    }
    static std::optional<std::uint64_t> wholeNumber(Node node) {
        if (!node.is_uint64()) return std::nullopt;
        return std::uint64_t(node);
    }
};

struct ValueTree {
    using Node = const Value&;
    using Kept = const Value*;
    static Kept keep(Node node) { return &node; }
    static Node kept(Kept node) { return *node; }
    static bool isArray(Node node) { return node.isArray(); }
    static bool isObject(Node node) { return node.isObject(); }
    static const Array& elements(Node node) { return *node.asArray(); }
    static std::size_t size(Node node) { return node.asArray()->size(); }
    template <typename Visit>
    static void forEachMember(Node node, Visit visit) {
        for (const Member& member : *node.asObject()) visit(std::string_view(member.key), member.value);
    }
    static std::optional<std::string_view> text(Node node) {
        if (!node.isString()) return std::nullopt;
        return std::string_view(*node.asString());
    }
    static std::optional<bool> flag(Node node) {
        if (!node.isBool()) return std::nullopt;
        return *node.asBool();
    }
    // Only a text the parser's tree refused is read in full: its whole numbers are digits.
    static std::optional<std::uint64_t> wholeNumber(Node node) {
        const json::Number* number = node.asNumber();
        if (!number || number->text.empty() || number->text.size() > 19 ||
            number->text.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        return std::stoull(number->text);
    }
};

template <typename Tree>
bool allObjects(typename Tree::Node array) {
    for (typename Tree::Node element : Tree::elements(array))
        if (!Tree::isObject(element)) return false;
    return true;
}

// Every occurrence of a key is taken in turn, so the last one counts, as in a full reading.
template <typename Tree>
OutlineTab readTab(typename Tree::Node tab) {
    OutlineTab out;
    Tree::forEachMember(tab, [&](std::string_view key, typename Tree::Node value) {
        if (key == "url") out.url = Tree::text(value);
        else if (key == "title") out.title = Tree::text(value).value_or(std::string_view());
        else if (key == "isPinned") out.pinned = Tree::flag(value);
        else if (key == "isPrivate") out.isPrivate = Tree::flag(value);
        else if (key == "isActive") out.active = Tree::flag(value);
    });
    return out;
}

template <typename Tree>
OutlineGroup readGroup(typename Tree::Node group) {
    OutlineGroup out;
    Tree::forEachMember(group, [&](std::string_view key, typename Tree::Node value) {
        if (key == "name") out.name = Tree::text(value).value_or(std::string_view());
        else if (key == "color") out.color = Tree::text(value).value_or(std::string_view());
        else if (key == "collapsed") out.collapsed = Tree::flag(value).value_or(false);
    });
    return out;
}

}  // namespace

struct WindowOutlineReader::Impl {
    simdjson::dom::parser parser{simdjson::SIMDJSON_MAXSIZE_BYTES};
    std::string padded;           // the text with the parser's padding after it
    std::optional<Value> whole;   // a text the parser's tree refuses, read in full
    std::vector<OutlineWindow> windows;
    std::vector<OutlineTab> tabs;
    std::vector<std::size_t> firstTabs;  // where each window's tabs start in `tabs`

    template <typename Tree>
    void readWindows(typename Tree::Node root);
    void clear();
};

void WindowOutlineReader::Impl::clear() {
    windows.clear();
    tabs.clear();
    firstTabs.clear();
    whole.reset();
}

// How many tabs the windows' tab lists hold, so that room for them is made at once.
template <typename Tree>
std::size_t tabsBound(typename Tree::Node root) {
    std::size_t count = 0;
    for (typename Tree::Node element : Tree::elements(root))
        Tree::forEachMember(element, [&](std::string_view key, typename Tree::Node value) {
            if (key == "tabs" && Tree::isArray(value)) count += Tree::size(value);
        });
    return count;
}

template <typename Tree>
void WindowOutlineReader::Impl::readWindows(typename Tree::Node root) {
    if (!Tree::isArray(root) || !allObjects<Tree>(root)) return;
    tabs.reserve(tabsBound<Tree>(root));
    for (typename Tree::Node element : Tree::elements(root)) {
        OutlineWindow window;
        std::optional<typename Tree::Kept> tabList;
        Tree::forEachMember(element, [&](std::string_view key, typename Tree::Node value) {
            if (key == "title") window.title = Tree::text(value).value_or(std::string_view());
            else if (key == "tabs") tabList = Tree::keep(value);
            else if (key == "browserWindow") window.browserWindow = Tree::wholeNumber(value);
            else if (key == "tabGroup") window.group = Tree::isObject(value) ? std::optional(readGroup<Tree>(value)) : std::nullopt;
        });
        firstTabs.push_back(tabs.size());
        window.hasTabList = tabList && Tree::isArray(Tree::kept(*tabList)) && allObjects<Tree>(Tree::kept(*tabList));
        if (window.hasTabList)
            for (typename Tree::Node tab : Tree::elements(Tree::kept(*tabList))) tabs.push_back(readTab<Tree>(tab));
        windows.push_back(window);
    }
    // The tabs are all in place now: no later growth can move them from under a window.
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const std::size_t end = i + 1 < windows.size() ? firstTabs[i + 1] : tabs.size();
        windows[i].tabs = std::span<const OutlineTab>(tabs).subspan(firstTabs[i], end - firstTabs[i]);
    }
}

WindowOutlineReader::WindowOutlineReader() : impl_(std::make_unique<Impl>()) {}
WindowOutlineReader::~WindowOutlineReader() = default;

std::span<const OutlineWindow> WindowOutlineReader::read(std::string_view windowsText) {
    Impl& impl = *impl_;
    impl.clear();
    const std::string_view body = detail::skipByteOrderMark(windowsText);
    if (impl.parser.capacity() > detail::kKeptCapacity && body.size() <= detail::kKeptCapacity)
        impl.parser = simdjson::dom::parser(simdjson::SIMDJSON_MAXSIZE_BYTES);
    // Reserved first: an append past the text's own size would copy it into a buffer twice its size.
    impl.padded.clear();
    impl.padded.reserve(body.size() + kReadPadding);
    impl.padded.assign(body);
    impl.padded.append(kReadPadding, '\0');
    // The same depth limit and checks as a full reading: what the tree refuses, that refuses
    // too, except numbers beyond the tree's range, which the full reading takes.
    simdjson::dom::element root;
    if (!impl.parser.parse(impl.padded.data(), body.size(), false).get(root)) {
        impl.readWindows<DomTree>(root);
    } else if (Result<Value> read = parse(windowsText); read) {
        impl.whole = std::move(read).value();
        impl.readWindows<ValueTree>(*impl.whole);
    }
    return impl.windows;
}

std::string_view WindowOutlineReader::text() const {
    const std::string& padded = impl_->padded;
    if (padded.empty()) return {};
    return {padded.data(), padded.size() - kReadPadding};
}

}  // namespace pellora::record
