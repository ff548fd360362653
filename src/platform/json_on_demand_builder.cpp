// SPDX-License-Identifier: MIT
// The slow path for documents whose numbers the DOM parser refuses (beyond 64 bits, or
// beyond double range): On-Demand hands us each number's own text.
#include <optional>
#include <string>
#include <utility>

#include <simdjson.h>

#include "platform/json_numbers.h"
#include "platform/json_object_builder.h"
#include "platform/json_reader_detail.h"

namespace pellora::json::detail {

namespace ondemand = simdjson::ondemand;

namespace {

// Turns an On-Demand value into a Value tree by mutual recursion: buildOnDemand looks at the type
// and hands arrays to buildArray, objects to buildObject and the rest to buildScalar, and the
// first two call it again one level deeper for each child. On-Demand reads forward through the
// text, so each child is consumed before the loop goes on to the next. An error code ends the walk
// and travels up unchanged to parseOnDemand, which starts the walk on a text and puts the code
// into words with parseError.
simdjson::error_code buildArray(ondemand::value value, std::size_t depth, Value& out) {
    ondemand::array array;
    if (auto e = value.get_array().get(array)) return e;
    Array items;
    for (auto item : array) {
        ondemand::value child;
        if (auto e = item.get(child)) return e;
        items.emplace_back();
        if (auto e = buildOnDemand(child, depth + 1, items.back())) return e;
    }
    out = Value(std::move(items));
    return simdjson::SUCCESS;
}

simdjson::error_code buildObject(ondemand::value value, std::size_t depth, Value& out) {
    ondemand::object object;
    if (auto e = value.get_object().get(object)) return e;
    ObjectBuilder members(0);
    for (auto field : object) {
        std::string_view key;
        if (auto e = field.unescaped_key().get(key)) return e;
        std::string ownedKey(key);
        ondemand::value child;
        if (auto e = field.value().get(child)) return e;
        Value built;
        if (auto e = buildOnDemand(child, depth + 1, built)) return e;
        // Added only once its value is built, so a value that a repeated key replaces is still
        // checked: in {"a":01,"a":2} the first "a" refuses the text.
        members.add(ownedKey, std::move(built));
    }
    out = Value(members.take());
    return simdjson::SUCCESS;
}

// A number, text, boolean or null.
simdjson::error_code buildScalar(ondemand::value value, ondemand::json_type type, Value& out) {
    switch (type) {
        case ondemand::json_type::number: {
            // type() goes by the first character alone, so the whole token is checked here: "01"
            // is typed as a number, gives nullopt and is refused.
            std::optional<Number> number = numberFromToken(value.raw_json_token());
            if (!number) return simdjson::NUMBER_ERROR;
            out = Value(std::move(*number));
            return simdjson::SUCCESS;
        }
        case ondemand::json_type::string: {
            std::string_view s;
            if (auto e = value.get_string().get(s)) return e;
            out = Value(std::string(s));
            return simdjson::SUCCESS;
        }
        case ondemand::json_type::boolean: {
            bool b;
            if (auto e = value.get_bool().get(b)) return e;
            out = Value(b);
            return simdjson::SUCCESS;
        }
        case ondemand::json_type::null: {
            bool isNull = false;
            if (auto e = value.is_null().get(isNull)) return e;
            if (!isNull) return simdjson::N_ATOM_ERROR;
            out = Value();
            return simdjson::SUCCESS;
        }
        default: break;
    }
    return simdjson::INCORRECT_TYPE;
}

}  // namespace

simdjson::error_code buildOnDemand(ondemand::value value, std::size_t depth, Value& out) {
    // Scalars count as a level as well: an empty array at level kMaxDepth passes, while a number
    // inside it is at kMaxDepth + 1 and is refused. Checking before anything is opened also bounds
    // the recursion.
    if (depth > kMaxDepth) return simdjson::DEPTH_ERROR;
    ondemand::json_type type;
    if (auto e = value.type().get(type)) return e;
    if (type == ondemand::json_type::array) return buildArray(value, depth, out);
    if (type == ondemand::json_type::object) return buildObject(value, depth, out);
    return buildScalar(value, type, out);
}

Result<Value> parseOnDemand(ondemand::parser& parser, std::string_view text, std::size_t depth) {
    // simdjson reads some bytes past the end of its input, and a plain view promises none, hence
    // the padded copy. It must outlive `document`; the Value built has its own strings and may
    // leave.
    simdjson::padded_string padded(text);
    ondemand::document document;
    if (auto e = parser.iterate(padded).get(document)) return parseError(e);
    ondemand::json_type type;
    if (auto e = document.type().get(type)) return parseError(e);
    if (type != ondemand::json_type::array && type != ondemand::json_type::object)
        return Error{"not JSON: the top level is not an array or an object"};
    ondemand::value root;
    if (auto e = document.get_value().get(root)) return parseError(e);
    Value out;
    if (auto e = buildOnDemand(root, depth, out)) return parseError(e);
    if (Status end = checkNothingFollows(document); !end) return end.error();
    return out;
}

}  // namespace pellora::json::detail
