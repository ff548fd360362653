// SPDX-License-Identifier: MIT
// The JSON reader's own pieces, shared by its front ends in src/platform (whole values,
// documents, object and array streams, window outlines). Not for use outside the platform
// layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <simdjson.h>

#include "platform/json_value.h"
#include "platform/result.h"
#include "platform/text_file.h"

namespace pellora::json::detail {

// The deepest nesting read, counted from the whole text's top level (json_reader.h).
inline constexpr std::size_t kMaxDepth = 1024;
// A parser grown beyond this gives its memory back once the document is converted:
// keeping hundreds of megabytes for the next, usually small, document costs more than
// allocating them again.
inline constexpr std::size_t kKeptCapacity = std::size_t{32} << 20;

// In json_reader.cpp:
// The text without its leading byte-order mark, if it has one.
std::string_view skipByteOrderMark(std::string_view text);
// The text's first character after a byte-order mark and white space; '\0' when none.
char firstSignificantCharacter(std::string_view text);
// Grows the parser for `size` bytes, its large buffers advised to use huge pages before
// anything touches them; a failure is left for the parse to report.
void growParser(simdjson::dom::parser& parser, std::size_t size, std::size_t maxDepth = kMaxDepth);

// In json_error_wording.cpp:
// The refusal of a text the parser stopped at, in short words a user reads.
Error parseError(simdjson::error_code code);
// After a document's root has been read: the refusal of any text that follows it.
Status checkNothingFollows(simdjson::ondemand::document& document);

// In json_dom_builder.cpp:
// The value parse() builds of an element of the parser's tree.
Value fromDom(simdjson::dom::element element);

// In json_on_demand_builder.cpp:
// Builds a value the way parse() does from On-Demand's own texts (the slow path, for
// numbers the parser's tree refuses); `depth` is the nesting level of `value` in its
// whole document (the root's is 1).
simdjson::error_code buildOnDemand(simdjson::ondemand::value value, std::size_t depth, Value& out);
// The whole of `text`, an array or object at nesting level `depth`, built by the slow
// path with the checks parse() makes of it.
Result<Value> parseOnDemand(simdjson::ondemand::parser& parser, std::string_view text, std::size_t depth = 1);

// In json_part_reader.cpp:
// Reads one array or object that lies at nesting level `depth` of a text (1: the whole
// text), with the rules and limits parse() applies to it there; any other top level is
// refused. The parser's buffers are kept for the next part.
class PartReader {
public:
    explicit PartReader(std::size_t depth);

    // Checks the part; builds its value into `out` when one is given. `padded`: the
    // kReadPadding bytes after the part are readable (else the parser copies it).
    // `owner`, when given, holds the text and is let go as soon as the parser has its own
    // copy of every text, before the value is built.
    Status read(std::string_view part, Value* out, bool padded = true, TextBuffer* owner = nullptr);
    std::size_t depth() const { return depth_; }
    std::size_t capacity() const { return tree_.capacity(); }

private:
    std::size_t depth_;
    simdjson::dom::parser tree_;
    bool ready_;
    std::unique_ptr<simdjson::ondemand::parser> slowPath_;
};

// The elements of a checked array of objects, each built from its own text when it is
// taken, once the parser's index of the whole text is gone. Element i runs from the end of
// element i - 1 (past its "," and white space) to ends[i]; offsets are from the start of
// the text given to take() (a text On-Demand takes is under 4 GiB).
struct ObjectElements {
    std::vector<std::uint32_t> ends;  // at the "," or "]" after each element
    std::uint32_t next = 0;           // where the element to take next starts
    std::size_t taken = 0;

    Result<Value> take(std::string_view text, PartReader& reader);
};

// Checks every element of an array at the reader's level: arrays and objects from their
// own text by the reader, scalars in place. Counts them and whether all are objects;
// stops at the first refusal, the reader's or the parser's. When `from` is given and all
// elements are objects, where they lie is kept in `objects`, as offsets from `from`.
struct ElementsFound {
    std::size_t count = 0;
    bool allObjects = true;
    const char* from = nullptr;
    ObjectElements objects;
};
Status checkElements(simdjson::ondemand::array array, PartReader& reader, ElementsFound& found);

}  // namespace pellora::json::detail
