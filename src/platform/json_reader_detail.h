// SPDX-License-Identifier: MIT
// The JSON reader's own pieces, shared by its front ends in src/platform (whole values,
// documents, object streams). Not for use outside the platform layer.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include <simdjson.h>

#include "platform/json_value.h"
#include "platform/result.h"

namespace pellora::json::detail {

inline constexpr std::size_t kMaxDepth = 1024;

std::string_view skipByteOrderMark(std::string_view text);
// The text's first character after a byte-order mark and white space; '\0' when none.
char firstSignificantCharacter(std::string_view text);
Error parseError(simdjson::error_code code);

// Builds a value the way parse() does from the parser's tree, or (slow path, for
// numbers the tree refuses) from On-Demand's own texts; `depth` is the nesting level of
// `value` in its whole document (the root's is 1).
Value fromDom(simdjson::dom::element element);
simdjson::error_code buildOnDemand(simdjson::ondemand::value value, std::size_t depth, Value& out);

// Reads one array or object that lies at nesting level `depth` of a larger text, with
// the rules and limits parse() applies to it there. The text is read in place: the
// kReadPadding bytes after it must be readable.
class PartReader {
public:
    explicit PartReader(std::size_t depth);

    // Checks the part; builds its value into `out` when one is given.
    Status read(std::string_view part, Value* out);
    std::size_t depth() const { return depth_; }

private:
    std::size_t depth_;
    simdjson::dom::parser tree_;
    bool ready_;
    std::unique_ptr<simdjson::ondemand::parser> slowPath_;
};

// On-Demand values read at a reader's level: arrays and objects from their own text by
// the reader (its refusal given through `refused`), scalars in place. `out` is built when
// given.
simdjson::error_code readValue(simdjson::ondemand::value value, PartReader& reader, Value* out, Status& refused);

// Checks every element of an array with readValue; counts them and whether all are
// objects. Stops at the first refusal.
struct ElementsFound {
    std::size_t count = 0;
    bool allObjects = true;
};
simdjson::error_code checkElements(simdjson::ondemand::array array, PartReader& reader, ElementsFound& found,
                                   Status& refused);

}  // namespace pellora::json::detail
