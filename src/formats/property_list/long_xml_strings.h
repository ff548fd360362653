// SPDX-License-Identifier: MIT
// The long texts of an XML property list, read in the file's own buffer instead of by
// libplist.
//
// libplist holds the document and every text it reads from it at once, and decodes the
// entities of a text by moving the rest of the text once per entity (quadratic). A
// <string> element of 4 KiB or more whose markup is at most the five named entities is
// decoded here, in place, and replaced in a small copy of the document (the skeleton)
// by a placeholder that libplist reads instead; the placeholder resolves to the decoded
// text. Strings inside comments, CDATA sections and processing instructions are left
// alone, and so is any string that holds other markup (character references, say):
// libplist reads those, with the same result. A document whose markup a reader that
// skips quoted texts could end elsewhere (an internal DTD subset, an unpaired quote, a
// processing instruction not ended by its first ">") is left to libplist whole.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pellora {

class LongXmlStrings {
public:
    // Decodes the long strings of the XML in [xml, xml + size) in place (the bytes
    // change); nothing when there is none.
    static std::optional<LongXmlStrings> extract(char* xml, std::size_t size);

    // The document with every long string replaced by its placeholder.
    const std::string& skeleton() const { return skeleton_; }
    void dropSkeleton() { std::string().swap(skeleton_); }

    // The text a string node stands for: the long string its placeholder names (inside
    // the buffer given to extract()), or the node's own text.
    std::string_view resolve(std::string_view nodeText) const;

private:
    std::string skeleton_;
    std::string marker_;  // every placeholder: this, then the text's index
    std::vector<std::string_view> texts_;
};

}  // namespace pellora
