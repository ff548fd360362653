// SPDX-License-Identifier: MIT
// Errors as values: the core never throws across its API.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace pellora {

// What kind of failure an Error is, for a shell to act on (pellora-convert's exit status,
// the app's report of unreadable files). Messages never depend on it: they are the reason.
enum class ErrorKind {
    NotFound,      // what was asked for is not there: a file, or any session a choice names
    Unreadable,    // a file that exists cannot be read: a folder, no permission, an I/O error, not UTF-8
    Refused,       // the content is not in a shape we read
    OutputFailed,  // the export could not be written
    Usage,         // the command line asks for something that cannot be done
};

// Why something failed, in a few words a user can read ("record 2 has no \"name\""), and
// its kind; `Error{reason}` is a refusal, `Error{reason, kind}` any other kind.
struct Error {
    std::string reason;
    ErrorKind kind = ErrorKind::Refused;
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
    ErrorKind kind() const { return error().kind; }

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
    ErrorKind kind() const { return error_.kind; }

private:
    Error error_;
    bool failed_ = false;
};

using Status = Result<void>;

}  // namespace pellora
