// SPDX-License-Identifier: MIT
// Writes the texts of the table of export styles as a C++ source for lupdate: the labels and
// summaries in the context the buttons look them up in, the file types in the save
// dialog's. The core marks no text for translation; the build makes this source from the
// table, so that the translations follow the table without a hand-kept copy of it.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "formats/export_styles.h"

namespace {

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + '"';
}

void printText(std::string_view context, std::string_view text) {
    std::printf("    QT_TRANSLATE_NOOP(\"%.*s\", %s),\n", static_cast<int>(context.size()), context.data(),
                quoted(text).c_str());
}

}  // namespace

int main() {
    using pellora::exporting::ExportStyleInfo;
    std::printf("// Made by pellora-style-texts from the table of export styles: do not edit.\n"
                "#include <QtGlobal>\n\n"
                "[[maybe_unused]] static const char* const kExportStyleTexts[] = {\n");
    std::vector<std::string_view> fileTypes;
    for (const ExportStyleInfo& info : pellora::exporting::kExportStyles) {
        printText("ExportStyle", info.label);
        printText("ExportStyle", info.summary);
        bool seen = false;
        for (std::string_view type : fileTypes) seen = seen || type == info.fileType;
        if (!seen) fileTypes.push_back(info.fileType);
    }
    for (std::string_view type : fileTypes) printText("SaveDialog", type);
    std::printf("};\n");
    return 0;
}
