// SPDX-License-Identifier: MIT
// unwrapStoredJson against a plain model of its rule: every backslash-quote, left to right
// and without overlap, becomes a quote; then the first and the last character go (whole
// UTF-8 characters, not bytes); fewer than two characters give the empty text.
#include <string>
#include <vector>

#include "formats/property_list/property_list_importer.h"
#include "fuzz_support.h"
#include "platform/text_file.h"

using namespace pellora;

namespace {

std::string model(std::string_view text) {
    std::string replaced;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '"') {
            replaced.push_back('"');
            ++i;
        } else {
            replaced.push_back(text[i]);
        }
    }
    // Start offsets of the characters (the input is valid UTF-8 here).
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < replaced.size(); ++i)
        if ((static_cast<unsigned char>(replaced[i]) & 0xC0) != 0x80) starts.push_back(i);
    if (starts.size() < 2) return {};
    return replaced.substr(starts[1], starts.back() - starts[1]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz::asText(data, size));
    const std::string unwrapped(import::unwrapStoredJson(text));
    fuzz::require(unwrapped.size() <= text.size(), "unwrapping made the text longer");
    if (isValidUtf8(text)) {
        fuzz::require(isValidUtf8(unwrapped), "unwrapping valid UTF-8 gave invalid UTF-8");
        fuzz::require(unwrapped == model(text), "unwrapping differs from its rule");
    }
    return 0;
}
