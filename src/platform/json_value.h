// SPDX-License-Identifier: MIT
// A JSON value: null, boolean, number, text, array or object.
// Objects keep their members in file order; numbers keep their JSON text so that
// every valid number is written back with the same value, however large.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace pellora::json {

class Value;
struct Member;
using Array = std::vector<Value>;
using Object = std::vector<Member>;

// A number as JSON text, e.g. "-12", "1.5e400".
struct Number {
    std::string text;
    friend bool operator==(const Number&, const Number&) = default;
};

class Value {
public:
    enum class Kind { Null, Boolean, Number, String, Array, Object };

    // Defined after Member: the variant's constructors need Member complete.
    Value();
    Value(std::nullptr_t);
    Value(bool b);
    Value(Number n);
    Value(std::int64_t i);
    Value(int i);
    Value(std::string s);
    Value(std::string_view s);
    Value(const char* s);
    Value(Array a);
    Value(Object o);

    Kind kind() const { return static_cast<Kind>(data_.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isBool() const { return kind() == Kind::Boolean; }
    bool isNumber() const { return kind() == Kind::Number; }
    bool isString() const { return kind() == Kind::String; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isObject() const { return kind() == Kind::Object; }

    // Each gives nullptr when the value is of another kind.
    const bool* asBool() const { return std::get_if<bool>(&data_); }
    const Number* asNumber() const { return std::get_if<Number>(&data_); }
    const std::string* asString() const { return std::get_if<std::string>(&data_); }
    std::string* asString() { return std::get_if<std::string>(&data_); }
    const Array* asArray() const { return std::get_if<Array>(&data_); }
    Array* asArray() { return std::get_if<Array>(&data_); }
    const Object* asObject() const { return std::get_if<Object>(&data_); }
    Object* asObject() { return std::get_if<Object>(&data_); }

    // The member's value, or nullptr when this is no object or has no such member.
    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);

    friend bool operator==(const Value& a, const Value& b);

private:
    std::variant<std::nullptr_t, bool, Number, std::string, Array, Object> data_;
};

struct Member {
    std::string key;
    Value value;
    friend bool operator==(const Member&, const Member&) = default;
};

inline Value::Value() = default;
inline Value::Value(std::nullptr_t) {}
inline Value::Value(bool b) : data_(b) {}
inline Value::Value(Number n) : data_(std::move(n)) {}
inline Value::Value(int i) : Value(static_cast<std::int64_t>(i)) {}
inline Value::Value(std::string s) : data_(std::move(s)) {}
inline Value::Value(std::string_view s) : data_(std::string(s)) {}
inline Value::Value(const char* s) : data_(std::string(s)) {}

// True when the value is an array whose every element is an object (the empty array too).
bool isArrayOfObjects(const Value& value);

}  // namespace pellora::json
