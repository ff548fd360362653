// SPDX-License-Identifier: MIT
#include "platform/base64.h"

#include <array>
#include <cstdint>

namespace pellora {
namespace {

constexpr std::uint8_t kInvalid = 0xFF;

constexpr std::array<std::uint8_t, 256> kDecode = [] {
    std::array<std::uint8_t, 256> table{};
    table.fill(kInvalid);
    constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::uint8_t i = 0; i < 64; ++i) table[static_cast<unsigned char>(alphabet[i])] = i;
    return table;
}();

constexpr std::size_t decodedBound(std::string_view text) { return text.size() / 4 * 3; }

// Decodes into `out` (room for decodedBound bytes); the number of bytes written.
std::optional<std::size_t> decodeInto(std::string_view text, char* out) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;

    char* o = out;
    const std::size_t body = text.size() - padding;
    std::size_t i = 0;
    for (; i + 4 <= body; i += 4) {
        const std::uint8_t a = kDecode[static_cast<unsigned char>(text[i])];
        const std::uint8_t b = kDecode[static_cast<unsigned char>(text[i + 1])];
        const std::uint8_t c = kDecode[static_cast<unsigned char>(text[i + 2])];
        const std::uint8_t d = kDecode[static_cast<unsigned char>(text[i + 3])];
        if ((a | b | c | d) & 0x80) return std::nullopt;
        const std::uint32_t group = (a << 18) | (b << 12) | (c << 6) | d;
        *o++ = static_cast<char>(group >> 16);
        *o++ = static_cast<char>(group >> 8);
        *o++ = static_cast<char>(group);
    }
    if (padding > 0) {
        const std::uint8_t a = kDecode[static_cast<unsigned char>(text[i])];
        const std::uint8_t b = kDecode[static_cast<unsigned char>(text[i + 1])];
        const std::uint8_t c = padding == 1 ? kDecode[static_cast<unsigned char>(text[i + 2])] : 0;
        if ((a | b | c) & 0x80) return std::nullopt;
        // The bits of the last character that no byte takes must be zero, as in the
        // canonical form: "YR==" is not another way to write "a".
        if ((padding == 2 ? b & 0x0F : c & 0x03) != 0) return std::nullopt;
        const std::uint32_t group = (a << 18) | (b << 12) | (c << 6);
        *o++ = static_cast<char>(group >> 16);
        if (padding == 1) *o++ = static_cast<char>(group >> 8);
    }
    return static_cast<std::size_t>(o - out);
}

}  // namespace

std::optional<std::string> decodeBase64(std::string_view text) {
    std::string out(decodedBound(text), '\0');
    const std::optional<std::size_t> size = decodeInto(text, out.data());
    if (!size) return std::nullopt;
    out.resize(*size);
    return out;
}

bool decodeBase64InPlace(TextBuffer& buffer, std::size_t from) {
    // Every four characters read give three bytes written, so the writing never
    // overtakes the reading.
    const std::optional<std::size_t> size = decodeInto(buffer.text().substr(from), buffer.data());
    if (!size) return false;
    buffer.truncate(*size);
    return true;
}

}  // namespace pellora
