// SPDX-License-Identifier: MIT
#include "platform/json_value.h"

#include <algorithm>

namespace pellora::json {

// Turns integers, lists and member lists into values and looks members up by a scan in stored
// order, where the first match counts. An integer is held as its decimal text.
Value::Value(std::int64_t i) : data_(Number{std::to_string(i)}) {}
Value::Value(Array a) : data_(std::move(a)) {}
Value::Value(Object o) : data_(std::move(o)) {}

const Value* Value::find(std::string_view key) const {
    const Object* object = asObject();
    if (!object) return nullptr;
    for (const Member& m : *object)
        if (m.key == key) return &m.value;
    return nullptr;
}

Value* Value::find(std::string_view key) {
    return const_cast<Value*>(std::as_const(*this).find(key));
}

// Numbers compare by their text, so 1 and 1.0 differ; objects need the same members in the same
// order.
bool operator==(const Value& a, const Value& b) { return a.data_ == b.data_; }

bool isArrayOfObjects(const Value& value) {
    const Array* array = value.asArray();
    return array && std::all_of(array->begin(), array->end(),
                                [](const Value& v) { return v.isObject(); });
}

}  // namespace pellora::json
