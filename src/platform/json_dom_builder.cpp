// SPDX-License-Identifier: MIT
// Values built from the parser's tree, the path every document takes unless a number
// stops the parser.
#include <string>
#include <utility>

#include <simdjson.h>

#include "platform/json_numbers.h"
#include "platform/json_object_builder.h"
#include "platform/json_reader_detail.h"

namespace pellora::json::detail {

Value fromDom(simdjson::dom::element element) {
    using simdjson::dom::element_type;
    switch (element.type()) {
        case element_type::ARRAY: {
            simdjson::dom::array array = element.get_array().value_unsafe();
            Array out;
            out.reserve(array.size());
            for (simdjson::dom::element child : array) out.push_back(fromDom(child));
            return Value(std::move(out));
        }
        case element_type::OBJECT: {
            simdjson::dom::object object = element.get_object().value_unsafe();
            ObjectBuilder out(object.size());
            for (simdjson::dom::key_value_pair field : object) out.add(field.key, fromDom(field.value));
            return Value(out.take());
        }
        case element_type::INT64:
            return Value(Number{std::to_string(element.get_int64().value_unsafe())});
        case element_type::UINT64:
            return Value(Number{std::to_string(element.get_uint64().value_unsafe())});
        case element_type::DOUBLE:
            return Value(Number{formatDouble(element.get_double().value_unsafe())});
        case element_type::STRING:
            return Value(std::string(element.get_string().value_unsafe()));
        case element_type::BOOL:
            return Value(element.get_bool().value_unsafe());
        case element_type::NULL_VALUE:
            break;
    }
    return Value();
}

}  // namespace pellora::json::detail
