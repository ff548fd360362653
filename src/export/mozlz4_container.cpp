// SPDX-License-Identifier: MIT
#include "export/mozlz4_container.h"

#include <cstdint>

#include <lz4.h>

namespace pellora::exporting {

std::size_t mozLz4TextLimit() { return LZ4_MAX_INPUT_SIZE; }

Status sealInMozLz4(std::string& text) {
    if (text.size() > mozLz4TextLimit())
        return Error{"a Firefox session holds at most " + std::to_string(mozLz4TextLimit()) +
                         " bytes of JSON; this export has " + std::to_string(text.size()),
                     ErrorKind::OutputFailed};
    const int size = static_cast<int>(text.size());
    const int bound = LZ4_compressBound(size);
    std::string sealed;
    sealed.resize(kMozLz4HeaderSize + static_cast<std::size_t>(bound));
    sealed.replace(0, kMozLz4Magic.size(), kMozLz4Magic);
    const auto count = static_cast<std::uint32_t>(size);
    for (std::size_t i = 0; i < 4; ++i) sealed[kMozLz4Magic.size() + i] = static_cast<char>((count >> (8 * i)) & 0xFF);
    const int written = LZ4_compress_default(text.data(), sealed.data() + kMozLz4HeaderSize, size, bound);
    if (written <= 0) return Error{"LZ4 could not compress the Firefox session", ErrorKind::OutputFailed};
    std::string().swap(text);  // the text goes before the compressed bytes are trimmed
    sealed.resize(kMozLz4HeaderSize + static_cast<std::size_t>(written));
    text = std::move(sealed);
    return {};
}

}  // namespace pellora::exporting
