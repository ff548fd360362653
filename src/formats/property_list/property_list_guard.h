// SPDX-License-Identifier: MIT
// Checks made on a property list's bytes before libplist reads them.
//
// libplist 2.2 has no limits of its own: a binary property list whose objects share
// references is expanded into a tree (40 levels of a 244-byte file never finish),
// a cycle of references never ends, and nesting of some 100,000 levels overflows the
// stack. These checks walk the binary object graph (or scan the XML nesting) without
// expanding it and refuse such a file with a reason.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/result.h"

namespace pellora::plist_guard {

struct Limits {
    // Containers inside containers (binary), or elements inside elements (XML).
    std::uint32_t maxDepth = 512;
    // Objects after every shared reference has been expanded (XML: elements).
    std::uint64_t maxObjects = 4'000'000;
    // Bytes of texts and data after every shared reference has been expanded.
    std::uint64_t maxExpandedBytes = 256ull << 20;
    // The file itself: libplist takes lengths below 4 GiB.
    std::uint64_t maxFileBytes = (4ull << 30) - 1;
};

// True when the bytes begin as a binary property list ("bplist00"), which is how
// libplist decides between its binary and its XML reader.
bool isBinaryPropertyList(std::string_view bytes);

// The binary form: trailer, offset table and every object reachable from the root are
// checked to lie inside the file; no reference cycle; depth and expanded size bounded;
// ASCII texts hold no byte of 0x80 or more, UTF-8 texts are valid UTF-8.
Status checkBinaryPropertyList(std::string_view bytes, const Limits& limits = {});

// The XML form: valid UTF-8 text; element nesting and element count bounded.
Status checkXmlPropertyList(std::string_view bytes, const Limits& limits = {});

// The file size, then the check for the form the bytes are in.
Status checkPropertyList(std::string_view bytes, const Limits& limits = {});

// The limits for a file of this size: a list without shared references holds no more
// objects than it has bytes, and no more text than its bytes give as UTF-8 (UTF-16 grows
// by half), so a large honest file always passes.
Limits limitsForFileOf(std::uint64_t fileBytes);

}  // namespace pellora::plist_guard
