// SPDX-License-Identifier: MIT
// The apostrophe that keeps a spreadsheet from taking a CSV cell as a formula, written by
// the CSV style and taken off again by the CSV importer. A cell of apostrophes followed by
// a formula character gets one more, so that taking one off never eats a character that
// the text had: the writer guards '*[=+\-@\t\r], the reader unguards '+[=+\-@\t\r].
#pragma once

#include <cstddef>
#include <string_view>

namespace pellora {

constexpr bool startsFormula(std::string_view text) {
    if (text.empty()) return false;
    switch (text.front()) {
    case '=': case '+': case '-': case '@': case '\t': case '\r': return true;
    default: return false;
    }
}

// Whether the writer prepends an apostrophe to this text.
constexpr bool needsFormulaGuard(std::string_view text) {
    const std::size_t apostrophes = text.find_first_not_of('\'');
    return apostrophes != std::string_view::npos && startsFormula(text.substr(apostrophes));
}

// The text a guarded cell was written from: one leading apostrophe off when the cell is
// guarded; any other cell as it is.
constexpr std::string_view withoutFormulaGuard(std::string_view cell) {
    return cell.starts_with('\'') && needsFormulaGuard(cell.substr(1)) ? cell.substr(1) : cell;
}

}  // namespace pellora
