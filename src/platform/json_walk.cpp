// SPDX-License-Identifier: MIT
#include "platform/json_walk.h"

#include <cmath>

#include "platform/json_reader_detail.h"

namespace pellora::json {
namespace {

// The text between a raw key's quotes when it holds no escape; none when it does.
std::optional<std::string_view> plainKey(const char* raw) {
    for (std::size_t i = 0;; ++i) {
        if (raw[i] == '"') return std::string_view(raw, i);
        if (raw[i] == '\\') return std::nullopt;
    }
}

}  // namespace

simdjson::error_code member(simdjson::simdjson_result<simdjson::ondemand::field>& field, std::string_view& key,
                            simdjson::ondemand::value& value) {
    if (auto e = field.error()) return e;
    simdjson::ondemand::field& f = field.value_unsafe();
    if (std::optional<std::string_view> plain = plainKey(f.key().raw())) key = *plain;
    else if (auto e = f.unescaped_key().get(key)) return e;
    value = f.value();
    return simdjson::SUCCESS;
}

// The token runs on to the next one, over any space after the closing quote.
std::optional<std::string_view> textView(simdjson::ondemand::value value, WalkTexts& texts) {
    const std::string_view token = value.raw_json_token();
    if (token.empty() || token.front() != '"') return std::nullopt;
    const std::string_view inner = token.substr(1, token.rfind('"') - 1);
    if (inner.find('\\') == std::string_view::npos) return inner;
    std::string_view unescaped;
    if (value.get_string().get(unescaped)) return std::nullopt;
    return texts.unescaped.emplace_back(unescaped);
}

std::optional<double> numberOf(simdjson::ondemand::value value) {
    double number = 0;
    if (value.get_double().get(number) || !std::isfinite(number)) return std::nullopt;
    return number;
}

bool isTrue(simdjson::ondemand::value value) {
    bool flag = false;
    return !value.get_bool().get(flag) && flag;
}

Error walkError(simdjson::error_code code) { return detail::parseError(code); }

std::string_view walkBody(const TextBuffer& text) { return detail::skipByteOrderMark(text.text()); }

Status walkEnd(simdjson::ondemand::document& document) { return detail::checkNothingFollows(document); }

}  // namespace pellora::json
