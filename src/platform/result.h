// SPDX-License-Identifier: MIT
// Errors as values: the core never throws across its API.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace pellora {

// Why something failed, in a few words a user can read ("record 2 has no \"name\"").
struct Error {
    std::string reason;
};

// A value or the error that stopped it, in the manner of std::expected: ok() tells which,
// value() and error() give it. A failure passes up as `return other.error();`.
template <class T = void>
class Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(Error error) : state_(std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    const Error& error() const { return std::get<1>(state_); }
    const std::string& reason() const { return error().reason; }

private:
    std::variant<T, Error> state_;
};

// Success with nothing to give back, or the error.
template <>
class Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)), failed_(true) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return error_; }
    const std::string& reason() const { return error_.reason; }

private:
    Error error_;
    bool failed_ = false;
};

using Status = Result<void>;

}  // namespace pellora
