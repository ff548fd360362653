// SPDX-License-Identifier: MIT
// A look at the start of a JSON text without reading the rest: for telling a document's shape
// by its first members when the text may be hundreds of megabytes. It sees the members of an
// object and the elements of an array that begin within the first `bound` bytes, each with
// the kind of its value; a value that runs past the bound, or that is not written as JSON
// writes it, ends the look at its list (the value itself is still shown). Nothing is checked
// beyond what is looked at, and nothing is unescaped: keys and texts are shown as written.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace pellora::json {

enum class PeekKind { Object, Array, Text, Number, Boolean, Null, Other };

struct Peeked {
    PeekKind kind = PeekKind::Other;
    std::size_t at = 0;     // where the value starts in the text looked at
    std::string_view text;  // a text's characters between its quotes, when they close within the bound
};

struct PeekedMember {
    std::string_view key;
    Peeked value;
};

class JsonPeek {
public:
    // Looks at the first `bound` bytes of `text`, after a byte-order mark.
    JsonPeek(std::string_view text, std::size_t bound);

    // The value at the start (after white space); kind Other when there is none.
    Peeked root() const;
    // The members of an object, and the elements of an array, that begin within the bound, in
    // order; nothing for a value of another kind.
    std::vector<PeekedMember> members(const Peeked& object) const;
    std::vector<Peeked> elements(const Peeked& array) const;
    // The member of an object under `key`, when it is seen: the last of that key, as a JSON
    // reader keeps it. Nothing as well when a key seen is written with an escape, which might
    // spell `key`.
    std::optional<Peeked> member(const Peeked& object, std::string_view key) const;

private:
    std::size_t skipSpace(std::size_t at) const;
    Peeked valueAt(std::size_t at) const;
    std::optional<std::size_t> endOfText(std::size_t at) const;
    std::optional<std::size_t> endOfValue(std::size_t at) const;
    // After a member or element ending at `end`: where the next one starts, if one follows.
    std::optional<std::size_t> nextInList(std::optional<std::size_t> end) const;

    std::string_view text_;
};

}  // namespace pellora::json
