// SPDX-License-Identifier: MIT
// Reading one array or object of a text at its nesting level, and checking an array's
// elements part by part: what parse() and the object and array streams share.
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include <simdjson.h>

#include "platform/json_reader_detail.h"

namespace pellora::json::detail {

PartReader::PartReader(std::size_t depth)
    // The tree keeps this nesting limit as it grows: the levels above the part count too.
    : depth_(depth), ready_(tree_.allocate(4096, kMaxDepth - (depth - 1)) == simdjson::SUCCESS) {}

Status PartReader::read(std::string_view part, Value* out, bool padded, TextBuffer* owner) {
    if (!ready_) return parseError(simdjson::MEMALLOC);
    growParser(tree_, part.size(), kMaxDepth - (depth_ - 1));
    simdjson::dom::element root;
    auto error = tree_.parse(part.data(), part.size(), /*realloc_if_needed=*/!padded).get(root);
    if (error == simdjson::NUMBER_ERROR || error == simdjson::NUMBER_OUT_OF_RANGE) {
        if (!slowPath_) slowPath_ = std::make_unique<simdjson::ondemand::parser>();
        Result<Value> slow = parseOnDemand(*slowPath_, part, depth_);
        if (!slow) return slow.error();
        if (out) *out = std::move(slow).value();
        return {};
    }
    if (error) return parseError(error);
    if (!root.is_array() && !root.is_object())
        return Error{"not JSON: the top level is not an array or an object"};
    // The parser holds its own copy of every text now: let the input go before the values
    // are built, so that the two are never held at once.
    if (owner) *owner = TextBuffer();
    if (out) *out = fromDom(root);
    return {};
}

namespace {

// An On-Demand value read at the reader's level: an array or object from its own text by
// the reader, a scalar in place. `out` is built when given; `part`, when given, is set to
// the text an array or object was read from (it runs to the token after the value).
Status readValue(simdjson::ondemand::value value, PartReader& reader, Value* out, std::string_view* part) {
    namespace ondemand = simdjson::ondemand;
    ondemand::json_type type;
    if (auto e = value.type().get(type)) return parseError(e);
    std::string_view text;
    if (type == ondemand::json_type::object) {
        ondemand::object object;
        if (auto e = value.get_object().get(object)) return parseError(e);
        if (auto e = object.raw_json().get(text)) return parseError(e);
    } else if (type == ondemand::json_type::array) {
        ondemand::array array;
        if (auto e = value.get_array().get(array)) return parseError(e);
        if (auto e = array.raw_json().get(text)) return parseError(e);
    } else {
        Value scalar;
        if (auto e = buildOnDemand(value, reader.depth(), out ? *out : scalar)) return parseError(e);
        return {};
    }
    if (part) *part = text;
    return reader.read(text, out);
}

}  // namespace

Status checkElements(simdjson::ondemand::array array, PartReader& reader, ElementsFound& found) {
    for (auto item : array) {
        simdjson::ondemand::value element;
        if (auto e = item.get(element)) return parseError(e);
        simdjson::ondemand::json_type type;
        if (auto e = element.type().get(type)) return parseError(e);
        found.allObjects = found.allObjects && type == simdjson::ondemand::json_type::object;
        std::string_view part;
        if (Status read = readValue(element, reader, nullptr, &part); !read) return read;
        if (found.from && found.allObjects) {
            if (found.count == 0) found.objects.next = static_cast<std::uint32_t>(part.data() - found.from);
            found.objects.ends.push_back(static_cast<std::uint32_t>(part.data() + part.size() - found.from));
        } else if (!found.objects.ends.empty()) {
            found.objects = ObjectElements();  // not an array of objects: no places to keep
        }
        ++found.count;
    }
    return {};
}

Result<Value> ObjectElements::take(std::string_view text, PartReader& reader) {
    if (taken == ends.size()) return Error{"no element is left"};
    const std::size_t end = ends[taken];
    Value built;
    if (Status read = reader.read(text.substr(next, end - next), &built); !read) return read.error();
    ++taken;
    // Past the "," (or "]") and the white space after it.
    const std::size_t following = text.find_first_not_of(" \t\r\n", end + 1);
    next = static_cast<std::uint32_t>(following == std::string_view::npos ? text.size() : following);
    return built;
}

}  // namespace pellora::json::detail
