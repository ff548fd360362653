// SPDX-License-Identifier: MIT
#include "formats/markdown/markdown_outline_importer.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "formats/markdown/cmark_arena.h"
#include "formats/markdown/markdown_pieces.h"
#include "import/outline_builder.h"
#include "record/openable_links.h"

namespace pellora::import {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool endsMarker(std::string_view text, std::size_t i) {
    return i >= text.size() || isBlank(text[i]) || text[i] == '\n' || text[i] == '\r';
}

// The start of the first line with anything but spaces and tabs on it, past a byte order
// mark; the text's size when there is none.
std::size_t firstFilledLine(std::string_view text) {
    std::size_t line = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    for (std::size_t i = line; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            line = i + 1;
        } else if (!isBlank(text[i])) {
            return line;
        }
    }
    return text.size();
}

// Past a list item's marker ("-", "+", "*", or up to nine digits then "." or ")") and the
// white space after it; `at` itself when no marker is there.
std::size_t pastListMarker(std::string_view text, std::size_t at) {
    std::size_t i = at;
    while (i < text.size() && i - at < 9 && text[i] >= '0' && text[i] <= '9') ++i;
    const std::string_view marks = i > at ? ".)" : "-+*";
    if (i >= text.size() || marks.find(text[i]) == std::string_view::npos) return at;
    ++i;
    if (i >= text.size() || !isBlank(text[i])) return at;
    while (i < text.size() && isBlank(text[i])) ++i;
    return i;
}

// Appends what a reader sees of the node's inline content.
void appendPlainText(cmark_node* node, std::string& out) {
    cmark_node* only = cmark_node_first_child(node);
    if (only && !cmark_node_next(only) && cmark_node_get_type(only) == CMARK_NODE_TEXT) {
        out += cmark_node_get_literal(only);  // most links and headings: no walk needed
        return;
    }
    cmark_iter* iter = cmark_iter_new(node);
    for (cmark_event_type event; (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
        if (event != CMARK_EVENT_ENTER) continue;
        cmark_node* inner = cmark_iter_get_node(iter);
        switch (cmark_node_get_type(inner)) {
        case CMARK_NODE_TEXT:
        case CMARK_NODE_CODE: out += cmark_node_get_literal(inner); break;
        case CMARK_NODE_SOFTBREAK: out += ' '; break;
        case CMARK_NODE_LINEBREAK: out += '\n'; break;
        default: break;
        }
    }
    cmark_iter_free(iter);
}

// GitHub's extensions that a link list uses: tables, and links made of bare addresses.
// cmark-gfm registers them once for the whole process.
struct Extensions {
    cmark_syntax_extension* table;
    cmark_syntax_extension* autolink;
};

const Extensions& extensions() {
    static const Extensions found = [] {
        cmark_gfm_core_extensions_ensure_registered();
        return Extensions{cmark_find_syntax_extension("table"), cmark_find_syntax_extension("autolink")};
    }();
    return found;
}

// Sessions, windows and tab groups as the headings open them. A window's groups show only
// after its heading and first tabs, so a window becomes the parts of its browser window at
// its first group (record/tab_groups.h).
class OutlineShape {
public:
    explicit OutlineShape(OutlineBuilder& builder) : builder_(builder) {}

    void startSession(std::string name) {
        builder_.startSession(std::move(name));
        windows_ = 0;
        window_.reset();
        inParts_ = groupOpen_ = stretchNext_ = false;
    }
    void startWindow(std::string title) {
        builder_.startWindow(std::move(title));
        window_ = windows_++;
        inParts_ = groupOpen_ = stretchNext_ = false;
    }
    void startGroup(std::string name) {
        const std::uint64_t window = currentWindow();
        if (!inParts_) builder_.continueAsWindowPart(window);
        builder_.startGroup(window, {std::move(name), {}, false});
        inParts_ = groupOpen_ = true;
        stretchNext_ = false;
    }
    // A thematic break ends the open group: the tabs after it are outside any.
    void endGroup() {
        stretchNext_ = groupOpen_;
        groupOpen_ = false;
    }
    void addTab(std::string_view url, std::string_view title) {
        const std::uint64_t window = currentWindow();
        if (stretchNext_) builder_.startWindowPart(window);
        stretchNext_ = false;
        builder_.addTab({url, title});
    }

private:
    // Tabs and groups before any window heading are the session's first window, untitled.
    std::uint64_t currentWindow() {
        if (!window_) window_ = windows_++;
        return *window_;
    }

    OutlineBuilder& builder_;
    std::uint64_t windows_ = 0;              // windows of the session so far
    std::optional<std::uint64_t> window_;    // the open window's number in its session
    bool inParts_ = false;                   // the open window holds groups
    bool groupOpen_ = false;
    bool stretchNext_ = false;               // a group ended: the next tab starts a stretch
};

// Parses pieces and reads them into the builder; the state that outlives one piece is the
// shape's and the builder's. With an arena, each piece's tree is let go at once.
class OutlineReader {
public:
    OutlineReader(OutlineBuilder& builder, CmarkArena* arena, ImportCounts& counts)
        : shape_(builder), arena_(arena), counts_(counts) {}

    void read(std::string_view piece) {
        cmark_parser* parser =
            cmark_parser_new_with_mem(CMARK_OPT_DEFAULT, arena_ ? arena_->allocator() : cmark_get_default_mem_allocator());
        for (cmark_syntax_extension* extension : {extensions().table, extensions().autolink})
            if (extension) cmark_parser_attach_syntax_extension(parser, extension);
        cmark_parser_feed(parser, piece.data(), piece.size());
        cmark_node* document = cmark_parser_finish(parser);
        cmark_parser_free(parser);
        walk(document);
        // The arena lets the tree go at once; a walk to free each node would only cost time.
        if (arena_)
            arena_->reset();
        else
            cmark_node_free(document);
    }

private:
    void walk(cmark_node* document) {
        cmark_iter* iter = cmark_iter_new(document);
        std::size_t within = 0;  // the list items and table nodes open around the node
        for (cmark_event_type event; (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
            cmark_node* node = cmark_iter_get_node(iter);
            const cmark_node_type type = cmark_node_get_type(node);
            if (type == CMARK_NODE_ITEM || cmark_node_get_syntax_extension(node) == extensions().table) {
                event == CMARK_EVENT_ENTER ? ++within : --within;
            } else if (event != CMARK_EVENT_ENTER) {
                continue;
            } else if (cmark_node_parent(node) == document && type == CMARK_NODE_HEADING) {
                if (startsPart(node)) cmark_iter_reset(iter, node, CMARK_EVENT_EXIT);
            } else if (cmark_node_parent(node) == document && type == CMARK_NODE_THEMATIC_BREAK) {
                shape_.endGroup();
            } else if (type == CMARK_NODE_LINK && within > 0) {
                addTab(node);
                cmark_iter_reset(iter, node, CMARK_EVENT_EXIT);
            }
        }
        cmark_iter_free(iter);
    }

    const std::string& textOf(cmark_node* node) {
        text_.clear();
        appendPlainText(node, text_);
        return text_;
    }

    // A session for "#", a window for "##", a tab group for "###"; deeper headings are read
    // as text.
    bool startsPart(cmark_node* heading) {
        const int level = cmark_node_get_heading_level(heading);
        if (level == 1) shape_.startSession(textOf(heading));
        if (level == 2) shape_.startWindow(textOf(heading));
        if (level == 3) shape_.startGroup(textOf(heading));
        return level <= 3;
    }

    void addTab(cmark_node* link) {
        const char* url = cmark_node_get_url(link);
        const std::string_view address = url ? url : "";
        if (record::noTabCanOpen(address)) {
            ++counts_.linksLeftOut;
            return;
        }
        shape_.addTab(address, textOf(link));
    }

    OutlineShape shape_;
    CmarkArena* arena_;
    ImportCounts& counts_;
    std::string text_;
};

// The size of YAML front matter at the very start (after a byte order mark), as Jekyll, Hugo
// and pandoc read it: a line "---" that no blank line follows, up to a line "---" or "...",
// white space after either allowed; 0 when the text starts otherwise or the block is not closed.
std::size_t frontMatterSize(std::string_view text) {
    std::size_t at = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    for (std::size_t lines = 1; at < text.size(); ++lines) {
        const std::size_t end = text.find('\n', at);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        std::string_view line = text.substr(at, next - at);
        line = line.substr(0, line.find_last_not_of(" \t\r\n") + 1);
        at = next;
        if (lines == 1 && line != "---") return 0;
        if (lines == 2 && line.empty()) return 0;  // a thematic break, then a blank line
        if (lines > 1 && (line == "---" || line == "...")) return at;
    }
    return 0;
}

}  // namespace

bool startsLikeMarkdownOutline(std::string_view text) {
    const std::size_t line = firstFilledLine(text);
    std::size_t i = line;
    while (i < text.size() && i - line < 3 && text[i] == ' ') ++i;
    if (i >= text.size() || text[i] == '\t') return false;
    if (text[i] == '#') {
        std::size_t hashes = 0;
        while (i + hashes < text.size() && text[i + hashes] == '#') ++hashes;
        return hashes <= 6 && endsMarker(text, i + hashes);
    }
    const std::size_t content = pastListMarker(text, i);
    return content != i && content < text.size() && text[content] == '[';
}

Status readMarkdownOutline(std::string_view text, ImportContext& context,
                           std::size_t pieceBytes) {
    text.remove_prefix(frontMatterSize(text));
    OutlineBuilder builder(context.sink, std::string(context.inputName));
    // Whole when something may reach across a cut: correct before small. A whole text's
    // tree is freed node by node, as the arena would hold every buffer cmark grows.
    const bool inPieces = canReadInPieces(text);
    CmarkArena arena;
    OutlineReader reader(builder, inPieces ? &arena : nullptr, context.counts);
    MarkdownPieces pieces(text, inPieces ? pieceBytes : std::numeric_limits<std::size_t>::max());
    for (std::string_view piece = pieces.next(); !piece.empty(); piece = pieces.next()) {
        if (piece.size() > kLargestMarkdownPiece + pieceBytes)
            return Error{"the Markdown text holds more than 32 MiB without a heading or list item line to read it "
                         "up to (or, holding code blocks, HTML blocks or link definitions, is read whole): too "
                         "large to read"};
        reader.read(piece);
    }
    return builder.finish();
}

Status importMarkdownOutline(TextBuffer text, ImportContext& context) {
    return readMarkdownOutline(text.text(), context);
}

}  // namespace pellora::import
