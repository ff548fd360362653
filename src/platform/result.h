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

template <class T>
class Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(Error error) : state_(std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    const std::string& reason() const { return std::get<1>(state_).reason; }

private:
    std::variant<T, Error> state_;
};

// A result with nothing to give back but success or a reason.
class Status {
public:
    Status() = default;
    Status(Error error) : reason_(std::move(error.reason)), failed_(true) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& reason() const { return reason_; }

private:
    std::string reason_;
    bool failed_ = false;
};

}  // namespace pellora
