// SPDX-License-Identifier: MIT
// Link lines: a tab a line, as the links style writes them (link_lines_style.h) and as
// people keep lists of addresses. A line is "address | title", split at its first " | ",
// or an address alone (no title). A line ends at LF, CR LF or a lone CR, which are not
// part of it. A line that holds neither address nor title - nothing but spaces and tabs,
// with or without a bare " | " among them - is blank: it ends a group of lines. Each group
// is an untitled window; the whole input is one session, named after the input. Addresses
// and titles are taken byte for byte, white space included, so that the links style reads
// back exactly; link lines carry no session names, window titles or tab flags. A line whose
// address no tab can open (record/openable_links.h) is left out and counted. A leading byte
// order mark is no part of the first line.
#pragma once

#include <string_view>

#include "import/import_context.h"
#include "platform/result.h"
#include "platform/text_file.h"

namespace pellora::import {

// Whether the text looks like link lines: after a byte order mark and white space, its first
// line starts with an address that a tab can open - a scheme of two characters or more
// (RFC 3986: a letter, then letters, digits, "+", "-" or ".") and "//" after its colon
// ("https://", "file:///"), or a scheme that goes without (about:, blob:, data:, mailto:,
// magnet:, news:, sms:, tel:, view-source:) - then something other than white space. So a
// drive ("C:\Users"), "Re:meeting" or "Title: x" is not, nor is JSON. A base64 data:
// address ("data:image/jpeg;base64,", in any letter case) is taken for a damaged
// data-URL backup, not for a link.
bool startsLikeLinkLines(std::string_view text);

// One session named after the input; fails with "no links found" when no line holds a link,
// and then delivers nothing. The text's pages go back to the system as they are read.
Status importLinkLines(TextBuffer text, ImportContext& context);

}  // namespace pellora::import
