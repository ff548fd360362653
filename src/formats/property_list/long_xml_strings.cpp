// SPDX-License-Identifier: MIT
#include "formats/property_list/long_xml_strings.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>

#include "formats/property_list/xml_markup_scanner.h"
#include "platform/uuid.h"

namespace pellora {
namespace {

constexpr std::string_view kOpen = "<string>";
constexpr std::string_view kClose = "</string>";
// Fuzz builds lower this, so that their short inputs take this route too.
#ifndef PELLORA_LONG_XML_STRING_BYTES
#define PELLORA_LONG_XML_STRING_BYTES 4096
#endif
constexpr std::size_t kLong = PELLORA_LONG_XML_STRING_BYTES;

constexpr std::pair<std::string_view, char> kEntities[] = {
    {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};

const std::pair<std::string_view, char>* entityAt(std::string_view text) {
    const auto* entity = std::find_if(std::begin(kEntities), std::end(kEntities),
                                      [&](const auto& e) { return text.starts_with(e.first); });
    return entity == std::end(kEntities) ? nullptr : entity;
}

bool onlyNamedEntities(std::string_view content) {
    for (std::size_t at = content.find('&'); at != std::string_view::npos; at = content.find('&', at + 1))
        if (!entityAt(content.substr(at))) return false;
    return true;
}

// Decodes the named entities of [text, text + size) in place; the decoded size.
std::size_t decodeInPlace(char* text, std::size_t size) {
    const std::string_view content(text, size);
    char* out = text;
    std::size_t from = 0;
    for (std::size_t at = content.find('&'); at != std::string_view::npos; at = content.find('&', from)) {
        std::memmove(out, text + from, at - from);
        out += at - from;
        const auto* entity = entityAt(content.substr(at));
        *out++ = entity->second;
        from = at + entity->first.size();
    }
    std::memmove(out, text + from, size - from);
    out += size - from;
    return static_cast<std::size_t>(out - text);
}

// Whether a reader that skips quoted texts could end the item elsewhere than this scan
// (libplist skips them in some markup), or the item is a declaration other than the
// document type: a document libplist may read otherwise is left to it whole.
bool mustGiveUp(std::string_view xml, const xml::MarkupItem& item) {
    if (!item.closed() || !item.plain) return true;
    return item.kind == xml::MarkupKind::Declaration && !xml.substr(item.begin).starts_with("<!DOCTYPE");
}

}  // namespace

std::optional<LongXmlStrings> LongXmlStrings::extract(char* data, std::size_t size) {
    const std::string_view xml(data, size);
    // The whole document is scanned before any text is touched: a scan that gives up
    // leaves the bytes as they were.
    std::vector<std::pair<std::size_t, std::size_t>> found;  // [begin, end) of each text
    xml::MarkupScanner scanner(xml);
    while (const std::optional<xml::MarkupItem> item = scanner.next()) {
        if (mustGiveUp(xml, *item)) return std::nullopt;
        if (!xml.substr(item->begin).starts_with(kOpen)) continue;
        const std::size_t begin = item->end;
        const std::size_t end = xml.find('<', begin);
        if (end == std::string_view::npos) return std::nullopt;
        const std::string_view content = xml.substr(begin, end - begin);
        if (content.size() >= kLong && xml.substr(end).starts_with(kClose) && onlyNamedEntities(content))
            found.emplace_back(begin, end);
    }
    if (found.empty()) return std::nullopt;

    LongXmlStrings strings;
    strings.marker_ = "pellora-long-string-" + makeRandomUuid() + "-";
    std::size_t copied = 0;
    for (const auto& [begin, end] : found) {
        strings.skeleton_.append(xml.substr(copied, begin - copied));
        strings.skeleton_ += strings.marker_;
        strings.skeleton_ += std::to_string(strings.texts_.size());
        copied = end;
        strings.texts_.emplace_back(data + begin, decodeInPlace(data + begin, end - begin));
    }
    strings.skeleton_.append(xml.substr(copied));
    return strings;
}

std::string_view LongXmlStrings::resolve(std::string_view nodeText) const {
    if (!nodeText.starts_with(marker_) || marker_.empty()) return nodeText;
    const std::string_view number = nodeText.substr(marker_.size());
    std::size_t index = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), index);
    if (ec != std::errc() || end != number.data() + number.size() || index >= texts_.size()) return nodeText;
    return texts_[index];
}

}  // namespace pellora
