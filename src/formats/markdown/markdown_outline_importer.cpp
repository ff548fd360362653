// SPDX-License-Identifier: MIT
#include "formats/markdown/markdown_outline_importer.h"

#include <cmark.h>

#include <limits>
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

// Parses pieces and reads them into the builder; the state that outlives one piece is the
// builder's. With an arena, each piece's tree is let go at once.
class OutlineReader {
public:
    OutlineReader(OutlineBuilder& builder, CmarkArena* arena, ImportCounts& counts)
        : builder_(builder), arena_(arena), counts_(counts) {}

    void read(std::string_view piece) {
        cmark_parser* parser =
            cmark_parser_new_with_mem(CMARK_OPT_DEFAULT, arena_ ? arena_->allocator() : cmark_get_default_mem_allocator());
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
        std::size_t items = 0;  // the list items open around the node
        for (cmark_event_type event; (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
            cmark_node* node = cmark_iter_get_node(iter);
            const cmark_node_type type = cmark_node_get_type(node);
            if (type == CMARK_NODE_ITEM) {
                event == CMARK_EVENT_ENTER ? ++items : --items;
            } else if (event != CMARK_EVENT_ENTER) {
                continue;
            } else if (type == CMARK_NODE_HEADING && cmark_node_parent(node) == document) {
                if (startsPart(node)) cmark_iter_reset(iter, node, CMARK_EVENT_EXIT);
            } else if (type == CMARK_NODE_LINK && items > 0) {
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

    // A session for "#", a window for "##"; deeper headings are read as text.
    bool startsPart(cmark_node* heading) {
        const int level = cmark_node_get_heading_level(heading);
        if (level == 1) builder_.startSession(textOf(heading));
        if (level == 2) builder_.startWindow(textOf(heading));
        return level <= 2;
    }

    void addTab(cmark_node* link) {
        const char* url = cmark_node_get_url(link);
        if (record::noTabCanOpen(url ? url : "")) {
            ++counts_.linksLeftOut;
            return;
        }
        builder_.addTab({url, textOf(link)});
    }

    OutlineBuilder& builder_;
    CmarkArena* arena_;
    ImportCounts& counts_;
    std::string text_;
};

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
