// SPDX-License-Identifier: MIT
#include "formats/property_list/stored_json.h"

#include <cstring>
#include <utility>

#include "platform/json_reader.h"

namespace pellora::import {
namespace {

// The byte length of the UTF-8 character that starts at `at`; 1 for a stray byte.
std::size_t characterLengthAt(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3
                             : (lead >> 3) == 0x1E ? 4 : 1;
    if (length > text.size() - at) return 1;
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 1;
    return length;
}

// The byte length of the UTF-8 character that ends the (non-empty) text.
std::size_t lastCharacterLength(std::string_view text) {
    std::size_t start = text.size() - 1;
    while (start > 0 && text.size() - start < 4 &&
           (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        --start;
    const std::size_t length = text.size() - start;
    return characterLengthAt(text, start) == length ? length : 1;
}

}  // namespace

std::size_t unwrapStoredJsonInto(std::string_view text, char* out) {
    char* o = out;
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t slash = text.find('\\', from);
        const std::size_t end = slash == std::string_view::npos || slash + 1 >= text.size() ? text.size() : slash;
        std::memmove(o, text.data() + from, end - from);  // `out` may be the text's own start
        o += end - from;
        if (end == text.size()) break;
        if (text[slash + 1] == '"') {
            *o++ = '"';
            from = slash + 2;
        } else {
            *o++ = '\\';
            from = slash + 1;
        }
    }
    const std::string_view unwrapped(out, static_cast<std::size_t>(o - out));
    if (unwrapped.empty()) return 0;
    const std::size_t first = characterLengthAt(unwrapped, 0);
    if (first >= unwrapped.size()) return 0;  // a single character
    const std::size_t last = lastCharacterLength(unwrapped.substr(first));
    const std::size_t size = unwrapped.size() - first - last;
    std::memmove(out, out + first, size);
    return size;
}

TextBuffer unwrappedStoredJson(std::string_view text) {
    TextBuffer unwrapped = TextBuffer::ofSize(text.size());
    if (unwrapped.text().size() != text.size()) return TextBuffer();
    unwrapped.truncate(unwrapStoredJsonInto(text, unwrapped.data()));
    return unwrapped;
}

json::Value parseStoredObject(TextBuffer unwrapped) {
    Result<json::Value> parsed = json::parse(std::move(unwrapped));
    if (parsed && parsed.value().isObject()) return std::move(parsed).value();
    return json::Value(json::Object{});
}

std::string unwrapStoredJson(std::string_view text) {
    std::string out;
    // Room for the JSON reader's padding, so that it can parse the text in place.
    out.reserve(text.size() + json::kReadPadding);
    out.resize(text.size());
    out.resize(unwrapStoredJsonInto(text, out.data()));
    return out;
}

json::Value readStoredObject(std::string_view text) { return parseStoredObject(unwrappedStoredJson(text)); }

}  // namespace pellora::import
