// SPDX-License-Identifier: MIT
#include "export/mozlz4_container.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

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
    // Left uninitialised: only the pages that the compressed bytes reach are ever touched.
    const std::unique_ptr<char[]> block(new (std::nothrow) char[kMozLz4HeaderSize + static_cast<std::size_t>(bound)]);
    if (!block) return Error{"not enough memory to compress the Firefox session", ErrorKind::OutputFailed};
    std::copy(kMozLz4Magic.begin(), kMozLz4Magic.end(), block.get());
    const auto count = static_cast<std::uint32_t>(size);
    for (std::size_t i = 0; i < 4; ++i) block[kMozLz4Magic.size() + i] = static_cast<char>((count >> (8 * i)) & 0xFF);
    const int written = LZ4_compress_default(text.data(), block.get() + kMozLz4HeaderSize, size, bound);
    if (written <= 0) return Error{"LZ4 could not compress the Firefox session", ErrorKind::OutputFailed};
    std::string().swap(text);  // the text goes before the compressed bytes are copied out
    text.assign(block.get(), kMozLz4HeaderSize + static_cast<std::size_t>(written));
    return {};
}

}  // namespace pellora::exporting
