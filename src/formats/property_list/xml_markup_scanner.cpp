// SPDX-License-Identifier: MIT
#include "formats/property_list/xml_markup_scanner.h"

namespace pellora::xml {
namespace {

MarkupKind kindAt(std::string_view rest) {
    if (rest.starts_with("<!--")) return MarkupKind::Comment;
    if (rest.starts_with("<![CDATA[")) return MarkupKind::CData;
    if (rest.starts_with("<?")) return MarkupKind::ProcessingInstruction;
    if (rest.starts_with("<!")) return MarkupKind::Declaration;
    if (rest.starts_with("</")) return MarkupKind::EndTag;
    return MarkupKind::StartTag;
}

// Just past `close`, searched from `from`; kUnclosed when it never comes.
std::size_t pastNext(std::string_view xml, std::string_view close, std::size_t from) {
    const std::size_t at = xml.find(close, from);
    return at == std::string_view::npos ? MarkupItem::kUnclosed : at + close.size();
}

// Just past the first ">" after `from` outside a quoted text; kUnclosed when none.
std::size_t pastUnquotedClose(std::string_view xml, std::size_t from) {
    char quote = 0;
    for (std::size_t j = from; j < xml.size(); ++j) {
        const char c = xml[j];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return j + 1;
        }
    }
    return MarkupItem::kUnclosed;
}

// Whether the markup up to its first ">" has its quotes in pairs and, when
// `subsetEndsIt`, no "[" outside them.
bool isPlain(std::string_view markup, bool subsetEndsIt) {
    for (std::size_t i = 0; i < markup.size(); ++i) {
        if (markup[i] == '[' && subsetEndsIt) return false;
        if (markup[i] != '"' && markup[i] != '\'') continue;
        i = markup.find(markup[i], i + 1);
        if (i == std::string_view::npos) return false;
    }
    return true;
}

}  // namespace

MarkupItem markupAt(std::string_view xml, std::size_t at) {
    MarkupItem item{kindAt(xml.substr(at)), at, MarkupItem::kUnclosed, true};
    switch (item.kind) {
        case MarkupKind::Comment: item.end = pastNext(xml, "-->", at + 4); return item;
        case MarkupKind::CData: item.end = pastNext(xml, "]]>", at + 9); return item;
        case MarkupKind::ProcessingInstruction: item.end = pastNext(xml, "?>", at + 1); break;
        case MarkupKind::Declaration:
        case MarkupKind::EndTag: item.end = pastNext(xml, ">", at + 1); break;
        case MarkupKind::StartTag: item.end = pastUnquotedClose(xml, at + 1); break;
    }
    const std::size_t firstClose = xml.find('>', at + 1);
    if (firstClose == std::string_view::npos) {
        item.plain = false;
        return item;
    }
    const std::string_view markup = xml.substr(at, firstClose - at);
    item.plain = isPlain(markup, item.kind == MarkupKind::Declaration) &&
                 (item.kind != MarkupKind::ProcessingInstruction || markup.ends_with('?'));
    return item;
}

std::optional<MarkupItem> MarkupScanner::next() {
    if (at_ == MarkupItem::kUnclosed) return std::nullopt;
    const std::size_t open = xml_.find('<', at_);
    if (open == std::string_view::npos) {
        at_ = MarkupItem::kUnclosed;
        return std::nullopt;
    }
    const MarkupItem item = markupAt(xml_, open);
    at_ = item.end;
    return item;
}

}  // namespace pellora::xml
