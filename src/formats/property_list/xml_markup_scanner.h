// SPDX-License-Identifier: MIT
// The markup of an XML text, item by item, as both the property-list guard and the long
// XML text reader see it: they must agree on where each item (and so each text) ends.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace pellora::xml {

enum class MarkupKind {
    Comment,                // <!-- ... -->
    CData,                  // <![CDATA[ ... ]]>
    ProcessingInstruction,  // <? ... ?>
    Declaration,            // <!DOCTYPE ...>, <!ENTITY ...>: up to the first ">"
    EndTag,                 // </name>: up to the first ">"
    StartTag,               // <name ...>: up to the first ">" outside quoted attribute values
};

struct MarkupItem {
    static constexpr std::size_t kUnclosed = std::string_view::npos;

    MarkupKind kind;
    std::size_t begin;  // at its "<"
    std::size_t end;    // just past its closing ">"; kUnclosed when nothing closes it
    // Ends at its first ">", with its quotes in pairs before it and (a declaration) no
    // internal subset ("[" outside quotes): a reader that skips quoted texts, or one
    // that does not, ends it at the same place.
    bool plain;

    bool closed() const { return end != kUnclosed; }
};

// The item of `xml` that starts at `at` (a "<").
MarkupItem markupAt(std::string_view xml, std::size_t at);

// The items of a text in order; the text between them is not markup.
class MarkupScanner {
public:
    explicit MarkupScanner(std::string_view xml) : xml_(xml) {}

    // The next item; none at the end of the text, or after an unclosed item.
    std::optional<MarkupItem> next();

    // Whether a closed start tag ends with "/>" (an element without content).
    bool isEmptyElement(const MarkupItem& item) const {
        return item.kind == MarkupKind::StartTag && item.closed() && xml_[item.end - 2] == '/';
    }

private:
    std::string_view xml_;
    std::size_t at_ = 0;
};

}  // namespace pellora::xml
