// SPDX-License-Identifier: MIT
#include "platform/long_xml_strings.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>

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

constexpr std::size_t kGiveUp = std::string_view::npos;

// Where the markup that starts at `at` ("<" ...) ends; kGiveUp when it does not, or when
// a reader that skips quoted texts could end it elsewhere: libplist skips them in some
// markup, and a document it reads otherwise than this scan is left to it whole.
std::size_t markupEnd(std::string_view xml, std::size_t at) {
    const std::string_view rest = xml.substr(at);
    auto after = [&](std::string_view close, std::size_t skip) {
        const std::size_t end = xml.find(close, at + skip);
        return end == std::string_view::npos ? kGiveUp : end + close.size();
    };
    if (rest.starts_with("<!--")) return after("-->", 4);
    if (rest.starts_with("<![CDATA[")) return after("]]>", 9);
    if (rest.starts_with("<!") && !rest.starts_with("<!DOCTYPE")) return kGiveUp;  // <!ENTITY, say
    const std::size_t end = xml.find('>', at + 1);
    if (end == std::string_view::npos) return kGiveUp;
    const std::string_view markup = xml.substr(at, end - at);
    if (rest.starts_with("<?") && !markup.ends_with('?')) return kGiveUp;  // "?>" ends it
    // Quotes in pairs, and no internal DTD subset.
    for (std::size_t i = 0; i < markup.size(); ++i) {
        if (markup[i] == '[' && rest.starts_with("<!")) return kGiveUp;
        if (markup[i] != '"' && markup[i] != '\'') continue;
        i = markup.find(markup[i], i + 1);
        if (i == std::string_view::npos) return kGiveUp;
    }
    return end + 1;
}

}  // namespace

std::optional<LongXmlStrings> LongXmlStrings::extract(char* data, std::size_t size) {
    const std::string_view xml(data, size);
    // The whole document is scanned before any text is touched: a scan that gives up
    // leaves the bytes as they were.
    std::vector<std::pair<std::size_t, std::size_t>> found;  // [begin, end) of each text
    for (std::size_t at = xml.find('<'); at != std::string_view::npos; at = xml.find('<', at)) {
        if (!xml.substr(at).starts_with(kOpen)) {
            at = markupEnd(xml, at);
            if (at == kGiveUp) return std::nullopt;
            continue;
        }
        const std::size_t begin = at + kOpen.size();
        const std::size_t end = xml.find('<', begin);
        if (end == std::string_view::npos) return std::nullopt;
        at = end;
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
