// SPDX-License-Identifier: MIT
#include "select/window_cut.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/json_reader.h"
#include "platform/json_writer.h"

namespace pellora::select {
namespace {

struct Span {
    std::size_t begin = 0, end = 0;
};

void appendSpan(std::string& out, std::string_view text, Span span) {
    out.append(text.substr(span.begin, span.end - span.begin));
}

// Where the parts of a text lie. The outline's reading does not keep it, so the text is
// stepped over again, which needs no checks: the parser has accepted it.
class TextSteps {
public:
    explicit TextSteps(std::string_view text) : text_(text) {}
    std::size_t at() const { return at_; }
    char next() const { return text_[at_]; }
    void pass() { ++at_; }  // over a ':', a ',' or a bracket
    void skipSpace() {
        while (at_ < text_.size() && isSpace(text_[at_])) ++at_;
    }
    // Over the white space and the comma, if any, after an element or a member.
    void skipSeparator() {
        skipSpace();
        if (next() == ',') pass();
        skipSpace();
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
        const json::Value read = json::parse("[" + std::string(quoted) + "]").value();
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
        steps.skipSeparator();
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

// One window of the outline: where its marks start, how many tabs it has and how many of
// them it keeps.
struct Tally {
    std::size_t firstTab = 0, tabs = 0, left = 0;
    bool kept() const { return left > 0 || tabs == 0; }   // not emptied by the cut
    bool cut() const { return left > 0 && left < tabs; }  // loses some of its tabs, not all
};

std::vector<Tally> tallyWindows(std::span<const record::OutlineWindow> windows, std::span<const std::uint8_t> leftOut) {
    std::vector<Tally> tallies(windows.size());
    std::size_t firstTab = 0;
    for (std::size_t w = 0; w < windows.size(); ++w) {
        Tally& window = tallies[w];
        window.firstTab = firstTab;
        window.tabs = windows[w].tabs.size();
        const std::span<const std::uint8_t> marks = leftOut.subspan(firstTab, window.tabs);
        window.left = static_cast<std::size_t>(std::count(marks.begin(), marks.end(), 0));
        firstTab += window.tabs;
    }
    return tallies;
}

// Where a cut window's parts lie: its list of tabs (the last member of that name, as the
// outline reads it), its last "title", and its tabs among the layout's tab spans.
struct WindowParts {
    Span tabs, title;
    std::size_t firstTab = 0, tabCount = 0;
};

// Where the windows lie in the text, and the parts of those that are cut.
struct Layout {
    Span array;
    std::vector<Span> windows;
    std::vector<Span> tabs;          // of the cut windows, window after window
    std::vector<WindowParts> parts;  // for each window; found for the cut ones
};

// Steps over the window object that starts here, finding its parts.
void findParts(TextSteps& steps, WindowParts& window, std::vector<Span>& tabSpans) {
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
        steps.skipSeparator();
    }
    steps.pass();
}

Layout findLayout(std::string_view text, std::span<const Tally> tallies) {
    Layout layout;
    layout.parts.resize(tallies.size());
    TextSteps steps(text);
    steps.skipSpace();
    std::size_t w = 0;
    layout.array = stepArray(steps, layout.windows, [&] {
        if (tallies[w].cut()) findParts(steps, layout.parts[w], layout.tabs);
        else steps.skipValue();
        ++w;
    });
    return layout;
}

// Copies the text from `at` to the title, then `title` in its place; gives where the copy
// goes on.
std::size_t replaceTitle(std::string& out, std::string_view text, std::size_t at, Span old, std::string_view title) {
    appendSpan(out, text, {at, old.begin});
    json::appendQuoted(out, title);
    return old.end;
}

// A kept window: its own bytes, with only its kept tabs and, when retitled, its new title
// in place of the old ones.
void appendWindow(std::string& out, std::string_view text, const Layout& layout, std::size_t w, const Tally& tally,
                  std::span<const std::uint8_t> leftOut, Retitle retitle) {
    const Span window = layout.windows[w];
    const WindowParts& parts = layout.parts[w];
    // Were the stepping ever to find other tabs than the outline, the window stays whole.
    if (!tally.cut() || parts.tabCount != tally.tabs) return appendSpan(out, text, window);
    const std::span<const std::uint8_t> marks = leftOut.subspan(tally.firstTab, tally.tabs);
    const std::span<const Span> tabs = std::span<const Span>(layout.tabs).subspan(parts.firstTab, tally.tabs);
    const bool retitled = retitle && parts.title.end > 0;
    std::size_t at = window.begin;
    if (retitled && parts.title.begin < parts.tabs.begin) at = replaceTitle(out, text, at, parts.title, retitle(tally.left));
    appendSpan(out, text, {at, parts.tabs.begin});
    appendKept(out, text, parts.tabs, tabs, [&](std::size_t t) { return marks[t] == 0; },
               [&](std::size_t t) { appendSpan(out, text, tabs[t]); });
    at = parts.tabs.end;
    if (retitled && parts.title.begin > parts.tabs.begin) at = replaceTitle(out, text, at, parts.title, retitle(tally.left));
    appendSpan(out, text, {at, window.end});
}

}  // namespace

void cutTabs(std::string_view text, std::span<const record::OutlineWindow> windows,
             std::span<const std::uint8_t> leftOut, Retitle retitle, std::string& out) {
    const std::vector<Tally> tallies = tallyWindows(windows, leftOut);
    out.clear();
    if (std::none_of(tallies.begin(), tallies.end(), [](const Tally& window) { return window.kept(); })) {
        out = "[]";
        return;
    }
    const Layout layout = findLayout(text, tallies);
    out.reserve(text.size());
    appendKept(out, text, layout.array, layout.windows, [&](std::size_t w) { return tallies[w].kept(); },
               [&](std::size_t w) { appendWindow(out, text, layout, w, tallies[w], leftOut, retitle); });
}

}  // namespace pellora::select
