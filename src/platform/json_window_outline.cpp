// SPDX-License-Identifier: MIT
#include "platform/json_window_outline.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <simdjson.h>

#include "platform/json_reader.h"
#include "platform/json_reader_detail.h"
#include "platform/json_writer.h"

namespace pellora::json {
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
};

struct ValueTree {
    using Node = const Value&;
    using Kept = const Value*;
    static Kept keep(Node node) { return &node; }
    static Node kept(Kept node) { return *node; }
    static bool isArray(Node node) { return node.isArray(); }
    static bool isObject(Node node) { return node.isObject(); }
    static const Array& elements(Node node) { return *node.asArray(); }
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

// Where the parts of a text lie. The parser's tree does not keep it, so the text is stepped
// over again, which needs no checks: the parser has accepted it.
class TextSteps {
public:
    explicit TextSteps(std::string_view text) : text_(text) {}
    std::size_t at() const { return at_; }
    char next() const { return text_[at_]; }
    void pass() { ++at_; }  // over a ':', a ',' or a bracket
    void skipSpace() {
        while (at_ < text_.size() && isSpace(text_[at_])) ++at_;
    }
    // From a string's opening quote to just after its closing one.
    void skipString() {
        const char* const data = text_.data();
        for (++at_;;) {
            const auto* quote = static_cast<const char*>(std::memchr(data + at_, '"', text_.size() - at_));
            const std::size_t end = static_cast<std::size_t>(quote - data);
            std::size_t backslashes = 0;
            while (data[end - 1 - backslashes] == '\\') ++backslashes;
            at_ = end + 1;
            if (backslashes % 2 == 0) return;
        }
    }
    void skipValue() {
        const char first = text_[at_];
        if (first == '"') return skipString();
        if (first != '{' && first != '[') {
            while (at_ < text_.size() && !endsLiteral(text_[at_])) ++at_;
            return;
        }
        for (std::size_t depth = 0;;) {
            const char c = text_[at_];
            if (c == '"') {
                skipString();
                continue;
            }
            ++at_;
            if (c == '{' || c == '[') ++depth;
            else if ((c == '}' || c == ']') && --depth == 0) return;
        }
    }
    // The key of the member that starts here, stepping to its value.
    std::string_view key() {
        const std::size_t begin = at_;
        skipString();
        const std::string_view quoted = text_.substr(begin, at_ - begin);
        skipSpace();
        pass();
        skipSpace();
        const std::string_view inner = quoted.substr(1, quoted.size() - 2);
        if (inner.find('\\') == std::string_view::npos) return inner;
        // An escaped key is rare: read in full, and kept until the next escaped one.
        const Value read = parse("[" + std::string(quoted) + "]").value();
        decodedKey_ = *(*read.asArray())[0].asString();
        return decodedKey_;
    }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
    static bool endsLiteral(char c) { return c == ',' || c == ']' || c == '}' || isSpace(c); }

    std::string_view text_;
    std::size_t at_ = 0;
    std::string decodedKey_;
};

struct Span {
    std::size_t begin = 0, end = 0;
};

// Steps over the array that starts here, calling `element()` with the steps on each element,
// which steps over it; adds where each element lies to `elements`, and gives the array's span.
template <typename Element>
Span stepArray(TextSteps& steps, std::vector<Span>& elements, Element element) {
    const std::size_t begin = steps.at();
    steps.pass();
    steps.skipSpace();
    while (steps.next() != ']') {
        const std::size_t start = steps.at();
        element();
        elements.push_back({start, steps.at()});
        steps.skipSpace();
        if (steps.next() == ',') steps.pass();
        steps.skipSpace();
    }
    steps.pass();
    return {begin, steps.at()};
}

// Writes the array from `text` with only the elements `keep(i)` holds, each by `write(i)`:
// the white space and commas between them stay as they were. At least one is kept.
template <typename Keep, typename Write>
void appendKept(std::string& out, std::string_view text, Span array, std::span<const Span> elements, Keep keep,
                Write write) {
    out.append(text.substr(array.begin, elements.front().begin - array.begin));
    bool any = false;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (!keep(i)) continue;
        if (any) out.append(text.substr(elements[i - 1].end, elements[i].begin - elements[i - 1].end));
        any = true;
        write(i);
    }
    out.append(text.substr(elements.back().end, array.end - elements.back().end));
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

template <typename Tree>
void WindowOutlineReader::Impl::readWindows(typename Tree::Node root) {
    if (!Tree::isArray(root) || !allObjects<Tree>(root)) return;
    for (typename Tree::Node element : Tree::elements(root)) {
        OutlineWindow window;
        std::optional<typename Tree::Kept> tabList;
        Tree::forEachMember(element, [&](std::string_view key, typename Tree::Node value) {
            if (key == "title") window.title = Tree::text(value).value_or(std::string_view());
            else if (key == "tabs") tabList = Tree::keep(value);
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

void WindowOutlineReader::writeWithout(std::span<const std::uint8_t> leftOut, Retitle retitle, std::string& out) const {
    const Impl& impl = *impl_;
    const std::string_view text(impl.padded.data(), impl.padded.size() - kReadPadding);
    // How many tabs each window keeps; a window that keeps some but not all is cut.
    std::vector<std::size_t> left(impl.windows.size());
    bool anyLeft = false;
    for (std::size_t w = 0; w < impl.windows.size(); ++w) {
        const std::span<const std::uint8_t> marks = leftOut.subspan(impl.firstTabs[w], impl.windows[w].tabs.size());
        left[w] = static_cast<std::size_t>(std::count(marks.begin(), marks.end(), 0));
        anyLeft = anyLeft || left[w] > 0 || marks.empty();
    }
    out.clear();
    if (!anyLeft) {
        out = "[]";
        return;
    }
    const auto cut = [&](std::size_t w) { return left[w] > 0 && left[w] < impl.windows[w].tabs.size(); };

    // Where the windows lie, and in those that are cut, their list of tabs (the last member of
    // that name, as the outline reads it), each tab, and their last "title".
    struct Cut {
        Span tabs, title;
        std::size_t firstTab = 0, tabCount = 0;
    };
    std::vector<Span> windowSpans, tabSpans;
    std::vector<Cut> cuts(impl.windows.size());
    TextSteps steps(text);
    steps.skipSpace();
    std::size_t w = 0;
    const Span windows = stepArray(steps, windowSpans, [&] {
        if (!cut(w)) {
            steps.skipValue();
            ++w;
            return;
        }
        Cut& window = cuts[w++];
        steps.pass();
        steps.skipSpace();
        while (steps.next() != '}') {
            const std::string_view key = steps.key();
            if (key == "tabs" && steps.next() == '[') {
                if (window.tabs.end > 0) tabSpans.resize(window.firstTab);  // a later list of that name counts
                else window.firstTab = tabSpans.size();
                window.tabs = stepArray(steps, tabSpans, [&] { steps.skipValue(); });
                window.tabCount = tabSpans.size() - window.firstTab;
            } else {
                const std::size_t begin = steps.at();
                steps.skipValue();
                if (key == "title") window.title = {begin, steps.at()};
            }
            steps.skipSpace();
            if (steps.next() == ',') steps.pass();
            steps.skipSpace();
        }
        steps.pass();
    });

    out.reserve(text.size());
    const auto appendSpan = [&](Span span) { out.append(text.substr(span.begin, span.end - span.begin)); };
    const auto keepWindow = [&](std::size_t i) { return left[i] > 0 || impl.windows[i].tabs.empty(); };
    appendKept(out, text, windows, windowSpans, keepWindow, [&](std::size_t i) {
        const Cut& window = cuts[i];
        const std::span<const std::uint8_t> marks = leftOut.subspan(impl.firstTabs[i], impl.windows[i].tabs.size());
        // Were the stepping ever to find other tabs than the outline, the window stays whole.
        if (!cut(i) || window.tabCount != marks.size()) return appendSpan(windowSpans[i]);
        const std::span<const Span> tabs = std::span<const Span>(tabSpans).subspan(window.firstTab, marks.size());
        // The window's own bytes, with its tabs, and its title when retitled, put in their place.
        std::size_t at = windowSpans[i].begin;
        const auto replace = [&](Span part, auto write) {
            appendSpan({at, part.begin});
            write();
            at = part.end;
        };
        const auto writeTabs = [&] {
            appendKept(out, text, window.tabs, tabs, [&](std::size_t t) { return marks[t] == 0; },
                       [&](std::size_t t) { appendSpan(tabs[t]); });
        };
        const auto writeTitle = [&] { appendQuoted(out, retitle(left[i])); };
        const bool retitled = retitle && window.title.end > 0;
        if (retitled && window.title.begin < window.tabs.begin) replace(window.title, writeTitle);
        replace(window.tabs, writeTabs);
        if (retitled && window.title.begin > window.tabs.begin) replace(window.title, writeTitle);
        appendSpan({at, windowSpans[i].end});
    });
}

}  // namespace pellora::json
