// SPDX-License-Identifier: MIT
// Helpers shared by the fuzz targets.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "import/session_sink.h"
#include "platform/json_value.h"
#include "support/scratch_folder.h"

// libFuzzer's entry point, which each fuzz target defines.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace pellora::fuzz {

// Stops the run with a message: libFuzzer records the input that got here.
[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "property violated: %s\n", what);
    std::abort();
}

inline void require(bool condition, const char* what) {
    if (!condition) fail(what);
}

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The value with every object's members in ascending key order, at every level, so that
// values written with sorted keys compare equal to the values they were written from.
inline json::Value sortedKeys(const json::Value& value) {
    if (const json::Array* items = value.asArray()) {
        json::Array out;
        out.reserve(items->size());
        for (const json::Value& item : *items) out.push_back(sortedKeys(item));
        return json::Value(std::move(out));
    }
    if (const json::Object* members = value.asObject()) {
        json::Object out;
        out.reserve(members->size());
        for (const json::Member& m : *members) out.push_back({m.key, sortedKeys(m.value)});
        std::stable_sort(out.begin(), out.end(),
                         [](const json::Member& a, const json::Member& b) { return a.key < b.key; });
        return json::Value(std::move(out));
    }
    return value;
}

}  // namespace pellora::fuzz
