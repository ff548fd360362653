// SPDX-License-Identifier: MIT
// Bookmark files: the Netscape bookmark HTML that browsers export and import, read as
// folders holding links and folders (<DT><H3>name</H3><DL>...</DL>, <DT><A HREF=...>text</A>).
//
// The rule:
//  * Our own export: a top-level folder named "Pellora sessions" holds a folder per session,
//    which holds a folder per window (a window even without links), which holds a link per
//    tab. It reads back to the same session names, window titles, tab titles and addresses.
//  * Any other top-level folder is a session named by that folder, of the windows of the
//    folders under it (itself included): each folder that holds links is a window named
//    by that folder's own name, however deeply it is nested (not by its path). Windows come
//    in the order of their first links; our export's empty windows, at their headings.
//    A top-level folder without links anywhere under it gives no session.
//  * Links outside any folder (and directly in "Pellora sessions") form one session, last,
//    of one window, both named after the input.
//  * Links that no tab can open (record/openable_links.h: bookmarklets, place: queries,
//    HREF="" and relative addresses) are left out and counted as links left out; an <A>
//    without HREF is left out uncounted. Separators, descriptions and every attribute but
//    HREF are ignored.
//  * A link's text is its tab's title, exactly as written, entities decoded (&#13; is a
//    carriage return); a link without text has no title.
//  * A page that is no bookmark file - without the bookmark file's doctype and without a
//    <DT> item in a <DL> list anywhere - fails with "not a bookmark file: no bookmark list
//    found"; a file without a link kept, with "no links found".
//  * The text is read in the character set that a <META> near its start declares
//    (declared_charset.h; libxml2 decodes it), else as UTF-8, which it then must be.
// Nothing is fetched or printed while reading. Folders may nest to any depth; but markup that
// would make libxml2 search deep stacks of open elements over and over (end tags without
// start tags far inside nested lists) is refused past a cost in proportion to its size.
#pragma once

#include <filesystem>
#include <string_view>

#include "import/import_context.h"
#include "platform/result.h"
#include "platform/text_file.h"

namespace pellora::import {

// For input whose extension does not decide: after white space (and a byte order mark) the
// first bytes start with the bookmark file doctype, letter case aside, or start with markup
// that opens a <DL> list holding a <DT> item within the first 4 KiB.
bool startsLikeBookmarkFile(std::string_view firstBytes);

// The file's bytes, in the character set it declares. The input's name names the session of
// the links outside any folder.
Status importBookmarkFile(TextBuffer bytes, ImportContext& context);

// The same for a file, read here.
Status readBookmarkFile(const std::filesystem::path& path, ImportContext& context);

}  // namespace pellora::import
