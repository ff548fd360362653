// SPDX-License-Identifier: MIT
// Collecting an object's members as the JSON reader's builders read them. Not for use
// outside the JSON reader.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/json_value.h"

namespace pellora::json::detail {

// Up to this many members a repeated key is looked for one by one; past it, in an index.
inline constexpr std::size_t kLinearDuplicateScan = 16;

// Collects an object's members in file order; a repeated key overwrites the earlier value.
class ObjectBuilder {
public:
    explicit ObjectBuilder(std::size_t expected) { members_.reserve(expected); }

    void add(std::string_view key, Value value) {
        if (std::size_t* at = existing(key)) {
            members_[*at].value = std::move(value);
            return;
        }
        if (!index_.empty() || members_.size() >= kLinearDuplicateScan) {
            if (index_.empty())
                for (std::size_t i = 0; i < members_.size(); ++i) index_.emplace(members_[i].key, i);
        }
        members_.push_back(Member{std::string(key), std::move(value)});
        if (!index_.empty()) index_.emplace(members_.back().key, members_.size() - 1);
    }

    Object take() { return std::move(members_); }

private:
    std::size_t* existing(std::string_view key) {
        if (!index_.empty()) {
            auto it = index_.find(std::string(key));
            return it == index_.end() ? nullptr : &it->second;
        }
        for (std::size_t i = 0; i < members_.size(); ++i)
            if (members_[i].key == key) {
                scratch_ = i;
                return &scratch_;
            }
        return nullptr;
    }

    Object members_;
    std::unordered_map<std::string, std::size_t> index_;
    std::size_t scratch_ = 0;
};

}  // namespace pellora::json::detail
