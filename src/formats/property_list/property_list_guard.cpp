// SPDX-License-Identifier: MIT
#include "formats/property_list/property_list_guard.h"

#include <algorithm>
#include <limits>
#include <string>
#include <unordered_map>

#include "formats/property_list/xml_markup_scanner.h"
#include "platform/text_file.h"

namespace pellora::plist_guard {
namespace {

constexpr std::string_view kBinaryMagic = "bplist00";
constexpr std::size_t kTrailerSize = 32;

std::uint64_t readBigEndian(std::string_view bytes, std::uint64_t at, unsigned size) {
    std::uint64_t value = 0;
    for (unsigned i = 0; i < size; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(at) + i]);
    return value;
}

std::string objectName(std::uint64_t index) { return "object " + std::to_string(index); }

// libplist asserts (and so aborts) on a key or text that holds a NUL character.
// ASCII text holds bytes below 0x80 only; UTF-8 text must be valid UTF-8.
bool isValidText(unsigned type, std::string_view bytes) {
    if (type == 0x7) return isValidUtf8(bytes);
    return std::none_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

Error holdsNul(std::uint64_t index) {
    return Error{"the property list holds a text with a NUL character (" + objectName(index) + ")"};
}

// Walks the object graph of a binary property list from its root, once per object:
// what each object expands to is remembered, so shared references cost nothing here.
class BinaryWalker {
public:
    BinaryWalker(std::string_view bytes, const Limits& limits) : bytes_(bytes), limits_(limits) {}

    Status run() {
        if (bytes_.size() < kBinaryMagic.size() + kTrailerSize)
            return Error{"the binary property list is truncated (no room for its trailer)"};
        const std::uint64_t trailer = bytes_.size() - kTrailerSize;
        offsetSize_ = static_cast<unsigned char>(bytes_[trailer + 6]);
        refSize_ = static_cast<unsigned char>(bytes_[trailer + 7]);
        objectCount_ = readBigEndian(bytes_, trailer + 8, 8);
        const std::uint64_t root = readBigEndian(bytes_, trailer + 16, 8);
        tableStart_ = readBigEndian(bytes_, trailer + 24, 8);
        objectsEnd_ = trailer;

        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8)
            return Error{"the binary property list is damaged (its trailer gives impossible sizes)"};
        if (objectCount_ == 0 || root >= objectCount_)
            return Error{"the binary property list is damaged (its root object does not exist)"};
        if (tableStart_ < kBinaryMagic.size() || tableStart_ > trailer ||
            objectCount_ > (trailer - tableStart_) / offsetSize_)
            return Error{"the binary property list is truncated or damaged (its offset table "
                         "does not fit in the file)"};

        Totals totals;
        if (Status s = visit(root, 1, totals); !s) return s;
        return {};
    }

private:
    enum class State : unsigned char { Visiting, Done };
    struct Totals {
        std::uint64_t objects = 0;
        std::uint64_t bytes = 0;
        std::uint32_t height = 0;  // container levels, 0 for a scalar
    };
    struct Memo {
        State state = State::Visiting;
        Totals totals;
    };

    // One object's place and extent, read from its marker.
    struct Object {
        bool container = false;
        std::uint64_t refsAt = 0;     // containers: where the references begin
        std::uint64_t refCount = 0;   // containers: how many references follow
        std::uint64_t textBytes = 0;  // scalars: bytes it becomes when read
    };

    static Error damaged(std::uint64_t index) {
        return Error{"the binary property list is truncated or damaged (" + objectName(index) +
                     " does not fit in the file)"};
    }

    // The count of a data, text or container object: in its marker, or (0xF) in an integer
    // object right after it, which `at` then steps over.
    Result<std::uint64_t> readCount(std::uint64_t index, unsigned info, std::uint64_t& at) const {
        if (info != 0x0F) return std::uint64_t{info};
        if (at >= objectsEnd_) return damaged(index);
        const auto sizeMarker = static_cast<unsigned char>(bytes_[at]);
        const unsigned width = 1u << (sizeMarker & 0x0F);
        if ((sizeMarker >> 4) != 0x1 || width > 8) return damaged(index);
        if (width > objectsEnd_ - at - 1) return damaged(index);
        const std::uint64_t count = readBigEndian(bytes_, at + 1, width);
        at += 1 + width;
        return count;
    }

    // An ASCII (0x5), UTF-8 (0x7) or UTF-16 (0x6) text of `count` characters at `at`.
    Status checkText(std::uint64_t index, unsigned type, std::uint64_t at, std::uint64_t count, Object& object) const {
        const std::uint64_t room = objectsEnd_ - at;
        if (type == 0x6) {  // up to three UTF-8 bytes for each unit
            if (count > room / 2) return damaged(index);
            object.textBytes = count * 3;
            for (std::uint64_t unit = 0; unit < count; ++unit)
                if (bytes_[at + 2 * unit] == 0 && bytes_[at + 2 * unit + 1] == 0) return holdsNul(index);
            return {};
        }
        object.textBytes = count;
        if (count > room) return damaged(index);
        if (bytes_.substr(at, count).find('\0') != std::string_view::npos) return holdsNul(index);
        if (!isValidText(type, bytes_.substr(at, count)))
            return Error{"the binary property list is not valid (" + objectName(index) +
                         (type == 0x5 ? " is ASCII text with a byte of 0x80 or more)" : " is not valid UTF-8)")};
        return {};
    }

    Status locate(std::uint64_t index, Object& object) const {
        const std::uint64_t offset = readBigEndian(bytes_, tableStart_ + index * offsetSize_, offsetSize_);
        if (offset < kBinaryMagic.size() || offset >= objectsEnd_)
            return Error{"the binary property list is truncated or damaged (" + objectName(index) +
                         " lies outside the file)"};
        const auto marker = static_cast<unsigned char>(bytes_[offset]);
        const unsigned type = marker >> 4;
        const unsigned info = marker & 0x0F;
        std::uint64_t at = offset + 1;
        const bool counted = type == 0x4 || type == 0x5 || type == 0x6 || type == 0x7 ||
                             type == 0xA || type == 0xC || type == 0xD;
        std::uint64_t count = info;
        if (counted) {
            Result<std::uint64_t> read = readCount(index, info, at);
            if (!read) return read.error();
            count = read.value();
        }
        const auto payload = [&](std::uint64_t length) -> Status {
            return length > objectsEnd_ - at ? Status(damaged(index)) : Status();
        };
        switch (type) {
        case 0x0:  // null, booleans, fill
            return {};
        case 0x1:  // integer
        case 0x2:  // real
            if (info > 4) return damaged(index);
            return payload(std::uint64_t{1} << info);
        case 0x3:  // date
            return payload(8);
        case 0x4:  // data
            object.textBytes = count;
            return payload(count);
        case 0x5:  // ASCII text
        case 0x6:  // UTF-16 text
        case 0x7:  // UTF-8 text
            return checkText(index, type, at, count, object);
        case 0x8:  // UID
            return payload(info + 1);
        case 0xA:  // array
        case 0xC:  // set
        case 0xD:  // dictionary: keys, then values
            object.container = true;
            object.refsAt = at;
            object.refCount = type == 0xD ? count * 2 : count;
            if (count > (objectsEnd_ - at) / refSize_ / (type == 0xD ? 2 : 1)) return damaged(index);
            return {};
        default:
            return Error{"the binary property list is damaged (" + objectName(index) + " has an unknown type)"};
        }
    }

    Status checkTotals(const Totals& totals, std::uint32_t level) const {
        if (totals.objects > limits_.maxObjects)
            return Error{"the property list expands to more than " + std::to_string(limits_.maxObjects) +
                         " objects (shared references)"};
        if (totals.bytes > limits_.maxExpandedBytes)
            return Error{"the property list expands to more than " +
                         std::to_string(limits_.maxExpandedBytes >> 20) + " MiB of text and data"};
        if (totals.height > 0 && level - 1 + totals.height > limits_.maxDepth)
            return Error{"the property list is nested deeper than " + std::to_string(limits_.maxDepth) +
                         " levels"};
        return {};
    }

    // `level`: 1 for the root, one more for each container above the object.
    Status visit(std::uint64_t index, std::uint32_t level, Totals& out) {
        if (auto found = memo_.find(index); found != memo_.end()) {
            if (found->second.state == State::Visiting)
                return Error{"the binary property list is damaged (" + objectName(index) +
                             " contains itself)"};
            out = found->second.totals;
            return checkTotals(out, level);
        }

        Object object;
        if (Status s = locate(index, object); !s) return s;
        Totals totals;
        totals.objects = 1;
        totals.bytes = object.textBytes;
        if (object.container) {
            if (level > limits_.maxDepth)
                return Error{"the property list is nested deeper than " +
                             std::to_string(limits_.maxDepth) + " levels"};
            memo_.emplace(index, Memo{});
            for (std::uint64_t i = 0; i < object.refCount; ++i) {
                const std::uint64_t child = readBigEndian(bytes_, object.refsAt + i * refSize_, refSize_);
                if (child >= objectCount_)
                    return Error{"the binary property list is damaged (" + objectName(index) +
                                 " refers to an object that does not exist)"};
                Totals inner;
                if (Status s = visit(child, level + 1, inner); !s) return s;
                totals.objects += inner.objects;
                totals.bytes += inner.bytes;
                totals.height = std::max(totals.height, inner.height + 1);
                if (Status s = checkTotals(totals, level); !s) return s;
            }
            totals.height = std::max<std::uint32_t>(totals.height, 1);
        }
        if (Status s = checkTotals(totals, level); !s) return s;
        memo_[index] = Memo{State::Done, totals};
        out = totals;
        return {};
    }

    std::string_view bytes_;
    const Limits& limits_;
    unsigned offsetSize_ = 0;
    unsigned refSize_ = 0;
    std::uint64_t objectCount_ = 0;
    std::uint64_t tableStart_ = 0;
    std::uint64_t objectsEnd_ = 0;
    std::unordered_map<std::uint64_t, Memo> memo_;
};

}  // namespace

bool isBinaryPropertyList(std::string_view bytes) { return bytes.starts_with(kBinaryMagic); }

Status checkBinaryPropertyList(std::string_view bytes, const Limits& limits) {
    return BinaryWalker(bytes, limits).run();
}

Status checkXmlPropertyList(std::string_view bytes, const Limits& limits) {
    if (bytes.find('\0') != std::string_view::npos)
        return Error{"the property list holds a NUL character"};
    if (!isValidUtf8(bytes)) return Error{"the property list is not valid UTF-8 text"};
    const std::string tooDeep =
        "the property list is nested deeper than " + std::to_string(limits.maxDepth) + " levels";
    std::uint64_t depth = 0;
    std::uint64_t elements = 0;
    xml::MarkupScanner scanner(bytes);
    // An unclosed item ends the scan: the reader refuses such text.
    for (std::optional<xml::MarkupItem> item; (item = scanner.next()) && item->closed();) {
        if (item->kind == xml::MarkupKind::EndTag) {
            if (depth > 0) --depth;
        } else if (item->kind == xml::MarkupKind::StartTag) {
            if (++elements > limits.maxObjects)
                return Error{"the property list holds more than " + std::to_string(limits.maxObjects) +
                             " elements"};
            if (!scanner.isEmptyElement(*item) && ++depth > limits.maxDepth) return Error{tooDeep};
        }
    }
    return {};
}

Status checkPropertyList(std::string_view bytes, const Limits& limits) {
    const std::uint64_t maxBytes =
        std::min<std::uint64_t>(limits.maxFileBytes, std::numeric_limits<std::uint32_t>::max());
    if (bytes.size() > maxBytes)
        return Error{"the property list is larger than " + std::to_string(maxBytes >> 20) + " MiB"};
    return isBinaryPropertyList(bytes) ? checkBinaryPropertyList(bytes, limits)
                                       : checkXmlPropertyList(bytes, limits);
}

Limits limitsForFileOf(std::uint64_t fileBytes) {
    Limits limits;
    limits.maxObjects = std::max(limits.maxObjects, fileBytes);
    // A UTF-16 text of n bytes is counted as up to 3n/2 bytes of UTF-8.
    limits.maxExpandedBytes = std::max(limits.maxExpandedBytes, fileBytes / 2 * 3 + 2);
    return limits;
}

}  // namespace pellora::plist_guard
