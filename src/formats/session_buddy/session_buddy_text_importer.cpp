// SPDX-License-Identifier: MIT
#include "formats/session_buddy/session_buddy_text_importer.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "import/outline_builder.h"
#include "import/session_normaliser.h"
#include "platform/json_writer.h"
#include "platform/line_breaks.h"
#include "record/openable_links.h"

namespace pellora::import {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kLookAt = std::size_t{64} << 10;
// How often, in bytes read, the text read so far goes back to the system.
constexpr std::size_t kReleaseEvery = std::size_t{4} << 20;
// The most a tab's record and a window's record write besides their texts (as link lines').
constexpr std::size_t kTabRecordBytes = 80;
constexpr std::size_t kWindowRecordBytes = 128;

enum class Kind { Blank, Address, Text };

struct Line {
    bool exists = false;
    std::size_t number = 0;  // from 1
    std::size_t start = 0;   // where it starts in the text
    std::size_t indent = 0;  // its leading spaces and tabs
    std::string_view content;  // without them and without trailing white space
    Kind kind = Kind::Blank;
};

// An address a tab can open, or a bookmarklet or saved query (left out and counted), with no
// white space anywhere: a title such as "Re:Zero" or "Note: buy milk" is none.
bool isAddress(std::string_view content) {
    if (content.find_first_of(" \t") != std::string_view::npos || !record::schemeOf(content)) return false;
    return record::startsWithTabAddress(content) || record::noTabCanOpen(content);
}

// The text's lines, front to back, with one line of look ahead.
class Lines {
public:
    explicit Lines(std::string_view text) : text_(text), breaks_(text) {
        if (text_.starts_with(kByteOrderMark)) at_ = kByteOrderMark.size();
        advance();
    }

    const Line& peek() const { return next_; }
    Line take() {
        Line line = next_;
        advance();
        return line;
    }
    // The next line that is not blank (one that does not exist at the end).
    Line takeFilled() {
        while (next_.exists && next_.kind == Kind::Blank) advance();
        return take();
    }

private:
    void advance();

    std::string_view text_;
    LineBreaks breaks_;
    std::size_t at_ = 0;
    std::size_t number_ = 0;
    Line next_;
};

void Lines::advance() {
    next_ = Line();
    if (at_ >= text_.size()) return;
    const std::size_t end = breaks_.nextLineStart(at_);
    std::string_view line = text_.substr(at_, end - at_);
    next_.exists = true;
    next_.number = ++number_;
    next_.start = at_;
    at_ = end;
    const std::size_t indent = line.find_first_not_of(" \t\r\n");
    if (indent == std::string_view::npos) return;
    next_.indent = indent;
    next_.content = line.substr(indent, line.find_last_not_of(" \t\r\n") + 1 - indent);
    next_.kind = isAddress(next_.content) ? Kind::Address : Kind::Text;
}

// How the outline is laid out: its levels, and the indent of each. One level: names and
// links at the margin; two: names, then links; three: collections, folders, links.
struct Form {
    std::size_t levels = 1;
    std::array<std::size_t, 3> indents{};
};

// Whether `line` starts a link: an address, or a title with its address next, at its indent.
bool startsLink(const Line& line, const Lines& lines) {
    if (line.kind == Kind::Address) return true;
    const Line& next = lines.peek();
    return line.kind == Kind::Text && next.kind == Kind::Address && next.indent == line.indent;
}

// The form, told by the text's first lines within its first 64 KiB (so that telling a large
// text of another shape costs nothing like its size); nothing when they are in none.
std::optional<Form> formOf(std::string_view text) {
    Lines lines(text.substr(0, kLookAt));
    const Line first = lines.takeFilled();
    if (!first.exists || first.indent > 0 || first.kind != Kind::Text || first.content.starts_with('{') ||
        first.content.starts_with('['))
        return std::nullopt;
    if (lines.peek().kind == Kind::Address && lines.peek().indent == 0) return Form{};  // a pair
    const Line next = lines.takeFilled();
    if (!next.exists) return std::nullopt;
    if (next.indent == 0) {
        // A name: a blank line after it, then a link.
        if (next.number == first.number + 1 || !startsLink(next, lines)) return std::nullopt;
        return Form{};
    }
    if (startsLink(next, lines)) return Form{2, {0, next.indent}};
    if (next.kind != Kind::Text) return std::nullopt;
    const Line deeper = lines.takeFilled();
    if (!deeper.exists || deeper.indent <= next.indent || !startsLink(deeper, lines)) return std::nullopt;
    return Form{3, {0, next.indent, deeper.indent}};
}

// One walk over the lines by the form: without a builder it checks them, with one it builds.
class Walk {
public:
    Walk(std::string_view text, const Form& form, OutlineBuilder* builder, ImportCounts& counts)
        : lines_(text), form_(form), builder_(builder), counts_(counts) {}

    // `text`, when given, is what the lines are read from: its pages go back as they are read.
    Status run(TextBuffer* text);

private:
    struct Name {
        bool open = false;
        Line line;
        bool hasLinks = false;
    };

    Status line(const Line& line);
    Status openName(const Line& line, Name& name);
    Status close(Name& name);
    Status link(const Line& line);
    void add(std::string_view url, std::string_view title);
    // The window names' level, and where a line stands among the levels (levels: none).
    std::size_t windowLevel() const { return form_.levels == 3 ? 1 : 0; }
    std::size_t levelOf(const Line& line) const {
        const auto end = form_.indents.begin() + static_cast<std::ptrdiff_t>(form_.levels);
        return static_cast<std::size_t>(std::find(form_.indents.begin(), end, line.indent) - form_.indents.begin());
    }

    Lines lines_;
    Form form_;
    OutlineBuilder* builder_;
    ImportCounts& counts_;
    Name session_, window_;
};

Error fault(const Line& line, const std::string& what) { return Error{"line " + std::to_string(line.number) + ": " + what}; }

Status Walk::run(TextBuffer* text) {
    std::size_t released = 0;
    while (lines_.peek().exists) {
        const Line next = lines_.take();
        if (text && next.start - released >= kReleaseEvery) text->releaseBefore(released = next.start);
        if (next.kind == Kind::Blank) continue;
        if (Status read = line(next); !read) return read;
    }
    if (Status closed = close(window_); !closed) return closed;
    return close(session_);
}

Status Walk::line(const Line& line) {
    const std::size_t level = levelOf(line);
    if (level >= form_.levels) return fault(line, "its indent matches no level of the outline");
    if (level + 1 < form_.levels) {
        if (line.kind == Kind::Address) return fault(line, "an address where a name belongs");
        return openName(line, level == 0 && form_.levels == 3 ? session_ : window_);
    }
    if (form_.levels == 1 && !startsLink(line, lines_)) {
        // At the margin of pairs and named groups, a name stands alone between blank lines.
        if (lines_.peek().exists && lines_.peek().kind != Kind::Blank)
            return fault(line, quotedForReason(line.content) + " is followed neither by its address nor by a blank line");
        return openName(line, window_);
    }
    if (form_.levels == 3 && !window_.open) return fault(line, "a link outside any folder");
    return link(line);
}

Status Walk::openName(const Line& line, Name& name) {
    if (Status closed = close(window_); !closed) return closed;
    if (&name == &session_) {
        if (Status closed = close(session_); !closed) return closed;
        if (builder_) builder_->startSession(std::string(line.content));
    } else if (builder_) {
        builder_->startWindow(std::string(line.content));
    }
    name = {true, line, false};
    return {};
}

Status Walk::close(Name& name) {
    if (name.open && !name.hasLinks)
        return fault(name.line, "the name " + quotedForReason(name.line.content) + " has no links under it");
    name.open = false;
    return {};
}

Status Walk::link(const Line& line) {
    if (line.kind == Kind::Address) {
        add(line.content, {});
        return {};
    }
    const Line& next = lines_.peek();
    if (next.kind != Kind::Address || next.indent != line.indent)
        return fault(line, "the title " + quotedForReason(line.content) + " is not followed by its address");
    const Line address = lines_.take();
    add(address.content, line.content);
    return {};
}

void Walk::add(std::string_view url, std::string_view title) {
    session_.hasLinks = window_.hasLinks = true;
    if (!builder_) return;
    if (record::noTabCanOpen(url)) ++counts_.linksLeftOut;
    else builder_->addTab({url, title});
}

// A bound on the windows text of a single session of the whole text, so that it is reserved
// once: every byte quoted, a tab's most for every line, a window's for every other line (a
// name takes a line and a blank one).
std::size_t windowsTextBound(std::string_view text) {
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) +
                              static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r')) + 1;
    return json::quotedSize(text) + lines * kTabRecordBytes + (lines / 2 + 1) * kWindowRecordBytes;
}

}  // namespace

bool startsLikeSessionBuddyText(std::string_view text) { return formOf(text).has_value(); }

Status importSessionBuddyText(TextBuffer text, ImportContext& context) {
    const std::optional<Form> form = formOf(text.text());
    if (!form) return Error{"not a Session Buddy text: its first lines are no title and address, or name and links"};
    if (Status checked = Walk(text.text(), *form, nullptr, context.counts).run(nullptr); !checked) return checked;
    OutlineBuilder builder(context.sink, std::string(context.inputName));
    if (form->levels < 3) builder.reserveWindowsText(windowsTextBound(text.text()));
    if (Status built = Walk(text.text(), *form, &builder, context.counts).run(&text); !built) return built;
    return builder.finish();
}

}  // namespace pellora::import
