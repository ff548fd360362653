// SPDX-License-Identifier: MIT
#include "formats/chromium_bookmarks/bookmarks_checksum.h"

#include <nettle/md5.h>

#include <cstdint>

namespace pellora::exporting {
namespace {

void update(md5_ctx& context, std::string_view bytes) {
    md5_update(&context, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
}

void appendUnit(std::string& out, std::uint32_t unit) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
}

// The code point of the UTF-8 sequence at `at`, and its length; U+FFFD for a broken one.
std::uint32_t decode(std::string_view text, std::size_t at, std::size_t& length) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(at);
    length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || at + length > text.size()) {
        length = 1;
        return 0xFFFD;
    }
    std::uint32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            length = 1;
            return 0xFFFD;
        }
        point = (point << 6) | (byte(at + i) & 0x3F);
    }
    return point;
}

}  // namespace

struct BookmarksChecksum::State {
    md5_ctx context;
};

BookmarksChecksum::BookmarksChecksum() : state_(std::make_unique<State>()) { md5_init(&state_->context); }
BookmarksChecksum::~BookmarksChecksum() = default;

void BookmarksChecksum::addName(std::string_view name) {
    units_.clear();
    for (std::size_t at = 0, length = 0; at < name.size(); at += length) {
        const std::uint32_t point = decode(name, at, length);
        if (point < 0x10000) {
            appendUnit(units_, point);
        } else {
            appendUnit(units_, 0xD800 + ((point - 0x10000) >> 10));
            appendUnit(units_, 0xDC00 + ((point - 0x10000) & 0x3FF));
        }
    }
    update(state_->context, units_);
}

void BookmarksChecksum::addFolder(std::string_view id, std::string_view name) {
    update(state_->context, id);
    addName(name);
    update(state_->context, "folder");
}

void BookmarksChecksum::addLink(std::string_view id, std::string_view name, std::string_view url) {
    update(state_->context, id);
    addName(name);
    update(state_->context, "url");
    update(state_->context, url);
}

std::string BookmarksChecksum::hex() const {
    md5_ctx copy = state_->context;  // md5_digest starts the context afresh
    std::uint8_t digest[MD5_DIGEST_SIZE];
    md5_digest(&copy, MD5_DIGEST_SIZE, digest);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const std::uint8_t byte : digest) {
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    }
    return out;
}

}  // namespace pellora::exporting
