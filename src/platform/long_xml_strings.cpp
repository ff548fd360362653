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
constexpr std::size_t kLong = 4096;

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

// Where the markup that starts at `at` ("<" ...) ends; npos when it does not.
std::size_t markupEnd(std::string_view xml, std::size_t at) {
    const std::string_view rest = xml.substr(at);
    auto after = [&](std::string_view close, std::size_t skip) {
        const std::size_t end = xml.find(close, at + skip);
        return end == std::string_view::npos ? end : end + close.size();
    };
    if (rest.starts_with("<!--")) return after("-->", 4);
    if (rest.starts_with("<![CDATA[")) return after("]]>", 9);
    if (rest.starts_with("<?")) return after("?>", 2);
    return after(">", 1);
}

}  // namespace

std::optional<LongXmlStrings> LongXmlStrings::extract(char* data, std::size_t size) {
    const std::string_view xml(data, size);
    // Entities declared in the document could stand anywhere: such a file is libplist's.
    if (xml.find("<!ENTITY") != std::string_view::npos) return std::nullopt;

    LongXmlStrings strings;
    std::size_t copied = 0;
    for (std::size_t at = xml.find('<'); at != std::string_view::npos; at = xml.find('<', at)) {
        if (!xml.substr(at).starts_with(kOpen)) {
            at = markupEnd(xml, at);
            if (at == std::string_view::npos) break;
            continue;
        }
        const std::size_t begin = at + kOpen.size();
        const std::size_t end = xml.find('<', begin);
        if (end == std::string_view::npos) break;
        at = end;
        const std::string_view content = xml.substr(begin, end - begin);
        if (content.size() < kLong || !xml.substr(end).starts_with(kClose) || !onlyNamedEntities(content))
            continue;

        if (strings.texts_.empty()) {
            strings.marker_ = "pellora-long-string-" + makeRandomUuid() + "-";
            strings.skeleton_.reserve(std::min<std::size_t>(size, 1 << 20));
        }
        strings.skeleton_.append(xml.substr(copied, begin - copied));
        strings.skeleton_ += strings.marker_;
        strings.skeleton_ += std::to_string(strings.texts_.size());
        copied = end;
        strings.texts_.emplace_back(data + begin, decodeInPlace(data + begin, content.size()));
    }
    if (strings.texts_.empty()) return std::nullopt;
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
