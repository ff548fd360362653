// SPDX-License-Identifier: MIT
// Building JSON values for test fixtures.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "platform/json_value.h"

namespace pellora::json {

// Builds an object from key/value pairs in the given order.
inline Value makeObject(std::initializer_list<std::pair<std::string_view, Value>> members) {
    Object object;
    object.reserve(members.size());
    for (const auto& [key, value] : members) object.push_back(Member{std::string(key), value});
    return Value(std::move(object));
}

}  // namespace pellora::json
