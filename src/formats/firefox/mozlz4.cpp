// SPDX-License-Identifier: MIT
#include "formats/firefox/mozlz4.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <system_error>

#include <lz4.h>

namespace pellora {
namespace {

std::size_t statedSize(std::string_view container) {
    std::uint32_t size = 0;
    for (std::size_t i = 0; i < 4; ++i)
        size |= std::uint32_t{static_cast<unsigned char>(container[8 + i])} << (8 * i);
    return size;
}

// The checks that need only the header and the container's length.
Status checkHeader(std::string_view header, std::size_t containerSize) {
    const bool cutMagic = header.size() < kMozLz4Magic.size() && kMozLz4Magic.starts_with(header);
    if (!cutMagic && !header.starts_with(kMozLz4Magic))
        return Error{"not a mozLz4 file: it does not start with mozLz40"};
    if (containerSize < kMozLz4HeaderSize) return Error{"the mozLz4 file is shorter than its header"};
    const std::size_t size = statedSize(header);
    if (size > kMozLz4MaxSize)
        return Error{"the mozLz4 file states a size of " + std::to_string(size) + " bytes, above the limit of 1 GiB"};
    const std::size_t block = containerSize - kMozLz4HeaderSize;
    // LZ4_compressBound is what the most incompressible input takes: any longer block is no
    // block of this size (and the decoder takes its length as an int).
    if (block > static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(size))))
        return Error{"the mozLz4 block is longer than its stated size allows"};
    if (size > 0 && block == 0) return Error{"the mozLz4 file ends after its header"};
    return {};
}

// Why a block failed to decode: a block that is sound goes on past the stated size when a
// partial decoding gets a byte further (written into the padding, which `out` has).
Error decodeFailure(std::string_view block, char* out, std::size_t size) {
    const int further = static_cast<int>(size + 1);
    const int partial = LZ4_decompress_safe_partial(block.data(), out, static_cast<int>(block.size()), further, further);
    if (partial == further)
        return Error{"the mozLz4 block decodes past its stated size of " + std::to_string(size) + " bytes"};
    return Error{"the mozLz4 block is truncated or corrupt"};
}

}  // namespace

bool startsLikeMozLz4(std::string_view firstBytes) { return firstBytes.starts_with(kMozLz4Magic); }

Result<TextBuffer> decodeMozLz4(std::string_view container) {
    if (Status header = checkHeader(container, container.size()); !header) return header.error();
    const std::size_t size = statedSize(container);
    const std::string_view block = container.substr(kMozLz4HeaderSize);
    TextBuffer text = TextBuffer::ofSize(size);
    if (size > 0 && text.text().size() != size) return Error{"out of memory decoding the mozLz4 file"};
    const int decoded = LZ4_decompress_safe(block.data(), text.data(), static_cast<int>(block.size()),
                                            static_cast<int>(size));
    if (decoded < 0) return decodeFailure(block, text.data(), size);
    if (static_cast<std::size_t>(decoded) != size)
        return Error{"the mozLz4 block decodes to " + std::to_string(decoded) +
                     " bytes, a size that does not match the " + std::to_string(size) + " it states"};
    return text;
}

Result<TextBuffer> readMozLz4File(const std::filesystem::path& path) {
    Result<std::string> header = readFirstBytes(path, kMozLz4HeaderSize);
    if (!header) return header.error();
    std::error_code error;
    const std::uintmax_t fileSize = std::filesystem::file_size(path, error);
    if (error) return Error{error.message(), ErrorKind::Unreadable};
    const std::size_t containerSize =
        fileSize > SIZE_MAX ? SIZE_MAX : static_cast<std::size_t>(fileSize);
    if (Status checked = checkHeader(header.value(), containerSize); !checked) return checked.error();
    Result<TextBuffer> container = readFileBytes(path);
    if (!container) return container.error();
    return decodeMozLz4(container.value().text());
}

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

}  // namespace pellora
