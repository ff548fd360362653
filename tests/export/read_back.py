#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Reads an export back with a parser that someone else wrote and compares what it finds
with what the test expects.

    read_back.py bookmarks FILE EXPECTED.json
    read_back.py markdown FILE EXPECTED.json CMARK
    read_back.py csv FILE EXPECTED.json

bookmarks: Python's html.parser; every folder and link, nested as the parser sees it.
markdown:  cmark's XML rendering (`cmark -t xml`: its HTML rendering percent-encodes link
           destinations), read with xml.etree: every heading, link text and destination.
csv:       Python's csv module: every field; and the rows written again by Python's csv
           writer (minimal quoting, CR LF) must be the file's bytes.

EXPECTED.json holds {"sessions": [{"name", "windows": [{"title", "links": [[text,
address], ...]}]}]} for bookmarks and markdown, {"rows": [[field, ...], ...]} for csv.
Exit status: 0 when everything came back exactly, 1 with the differences on standard
error, 2 when the arguments or files are wrong.
"""

import csv
import html.parser
import io
import json
import re
import subprocess
import sys
import xml.etree.ElementTree as ET


class ReadBackError(Exception):
    pass


# ---- bookmarks -------------------------------------------------------------------------

class BookmarkReader(html.parser.HTMLParser):
    """The folder tree of a bookmark file, and whatever in it is out of place."""

    TAGS = {"meta", "title", "h1", "dl", "p", "dt", "h3", "a"}
    TEXT_TAGS = {"title", "h1", "h3", "a"}

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.root = []        # the items of the top list
        self.lists = []       # the lists open now, innermost last
        self.folder = None    # the folder whose list comes next
        self.inside = None    # (tag, attributes) of the text element open now
        self.text = []
        self.doctype = None
        self.heads = {}       # "title" and "h1" texts
        self.charset_declared = False
        self.problems = []

    def handle_decl(self, decl):
        self.doctype = decl

    def handle_starttag(self, tag, attrs):
        if tag not in self.TAGS:
            self.problems.append(f"unexpected element <{tag}> {attrs}")
            return
        if self.inside:
            self.problems.append(f"<{tag}> inside <{self.inside[0]}>")
            return
        if tag == "meta":
            values = dict(attrs)
            self.charset_declared = (values.get("http-equiv", "").lower() == "content-type"
                                     and "charset=utf-8" in values.get("content", "").lower())
        elif tag == "dl":
            if self.folder is not None:
                self.lists.append(self.folder["items"])
                self.folder = None
            elif not self.lists and not self.root:
                self.lists.append(self.root)
            else:
                self.problems.append("a list that belongs to no folder")
                self.lists.append([])
        elif tag in self.TEXT_TAGS:
            if self.folder is not None:
                self.problems.append(f"folder {self.folder['name']!r} has no list before <{tag}>")
                self.folder = None
            self.inside = (tag, attrs)
            self.text = []

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)

    def handle_endtag(self, tag):
        if tag not in self.TAGS:
            self.problems.append(f"unexpected end tag </{tag}>")
            return
        if tag == "dl":
            if not self.lists:
                self.problems.append("</DL> without a list")
            else:
                self.lists.pop()
            return
        if not self.inside or self.inside[0] != tag:
            if tag in self.TEXT_TAGS:
                self.problems.append(f"</{tag}> without its start")
            return
        attrs = self.inside[1]
        text = "".join(self.text)
        self.inside = None
        if tag in ("title", "h1"):
            self.heads[tag] = text
            return
        if not self.lists:
            self.problems.append(f"<{tag}> {text!r} outside every list")
            return
        if tag == "h3":
            if attrs:
                self.problems.append(f"folder {text!r} has attributes {attrs}")
            self.folder = {"name": text, "items": []}
            self.lists[-1].append(self.folder)
        else:
            names = [name for name, _ in attrs]
            if names != ["href"]:
                self.problems.append(f"link {text!r} has attributes {attrs}, not HREF alone")
            self.lists[-1].append({"text": text, "href": dict(attrs).get("href")})

    def handle_data(self, data):
        if self.inside:
            self.text.append(data)
        elif data.strip():
            self.problems.append(f"text outside every element: {data!r}")

    def handle_comment(self, data):
        self.problems.append(f"comment {data!r}")

    def handle_pi(self, data):
        self.problems.append(f"processing instruction {data!r}")


def folders(items, where, problems):
    out = []
    for item in items:
        if "items" in item:
            out.append(item)
        else:
            problems.append(f"{where}: a link {item!r} where a folder belongs")
    return out


def read_bookmarks(path):
    with open(path, encoding="utf-8", newline="") as f:
        text = f.read()
    reader = BookmarkReader()
    reader.feed(text)
    reader.close()
    problems = reader.problems
    if reader.doctype != "DOCTYPE NETSCAPE-Bookmark-file-1":
        problems.append(f"document type {reader.doctype!r}")
    if not reader.charset_declared:
        problems.append("no META declaring charset=UTF-8")
    if reader.heads != {"title": "Bookmarks", "h1": "Bookmarks"}:
        problems.append(f"TITLE and H1 are {reader.heads!r}")
    if reader.lists or reader.folder is not None or reader.inside:
        problems.append("the document ends inside a list or folder")
    top = folders(reader.root, "top list", problems)
    if len(top) != 1 or top[0]["name"] != "Pellora sessions":
        problems.append(f"the top list holds {[f['name'] for f in top]!r}, not the one folder 'Pellora sessions'")
        return {"sessions": []}, problems
    sessions = []
    for s, session in enumerate(folders(top[0]["items"], "top folder", problems)):
        windows = []
        for w, window in enumerate(folders(session["items"], f"session {s + 1}", problems)):
            links = []
            for item in window["items"]:
                if "items" in item:
                    problems.append(f"session {s + 1}, window {w + 1}: a folder {item['name']!r} among the links")
                else:
                    links.append([item["text"], item["href"]])
            windows.append({"title": window["name"], "links": links})
        sessions.append({"name": session["name"], "windows": windows})
    return {"sessions": sessions}, problems


# ---- markdown --------------------------------------------------------------------------

NS = "{http://commonmark.org/xml/1.0}"

# cmark's XML writer puts U+FFFD for the characters that XML 1.0 cannot hold; the expected
# texts get the same, so that what the Markdown parser did to them is still compared.
NOT_IN_XML = re.compile("[\x00-\x08\x0b\x0c\x0e-\x1f\ufffe\uffff]")


def xml_safe(value):
    if isinstance(value, str):
        return NOT_IN_XML.sub("\ufffd", value)
    if isinstance(value, list):
        return [xml_safe(v) for v in value]
    if isinstance(value, dict):
        return {k: xml_safe(v) for k, v in value.items()}
    return value


def inline_text(node, where, problems):
    """The text of a heading or link, which must hold nothing but text."""
    parts = []
    for child in node:
        kind = child.tag.removeprefix(NS)
        if kind == "text":
            parts.append(child.text or "")
        else:
            problems.append(f"{where}: {kind} inside: {ET.tostring(child, encoding='unicode')!r}")
    return "".join(parts)


def read_markdown(path, cmark):
    rendered = subprocess.run([cmark, "-t", "xml", path], check=True, stdout=subprocess.PIPE).stdout
    # An XML parser turns a raw CR into LF, and a raw LF or tab inside an attribute value into
    # a space: write them as references first. cmark escapes every quote in text, so each
    # "..." is an attribute value.
    rendered = rendered.replace(b"\r", b"&#13;")
    rendered = re.sub(rb'"[^"]*"', lambda m: m.group(0).replace(b"\n", b"&#10;").replace(b"\t", b"&#9;"),
                      rendered)
    document = ET.fromstring(rendered)
    problems = []
    sessions = []
    for block in document:
        kind = block.tag.removeprefix(NS)
        if kind == "heading" and block.get("level") == "1":
            sessions.append({"name": inline_text(block, f"heading of session {len(sessions) + 1}", problems),
                             "windows": []})
        elif kind == "heading" and block.get("level") == "2" and sessions:
            windows = sessions[-1]["windows"]
            where = f"session {len(sessions)}, heading of window {len(windows) + 1}"
            windows.append({"title": inline_text(block, where, problems), "links": []})
        elif kind == "list" and block.get("type") == "bullet" and sessions and sessions[-1]["windows"]:
            links = sessions[-1]["windows"][-1]["links"]
            for item in block:
                where = f"session {len(sessions)}, window {len(sessions[-1]['windows'])}, link {len(links) + 1}"
                paragraphs = list(item)
                paragraph = len(paragraphs) == 1 and paragraphs[0].tag == NS + "paragraph"
                found = list(paragraphs[0]) if paragraph else []
                if len(found) != 1 or found[0].tag.removeprefix(NS) != "link":
                    problems.append(f"{where}: the item is not one link: {ET.tostring(item, encoding='unicode')!r}")
                    continue
                link = found[0]
                if link.get("title"):
                    problems.append(f"{where}: a link title {link.get('title')!r}")
                links.append([inline_text(link, where, problems), link.get("destination", "")])
        else:
            problems.append(f"out of place: {ET.tostring(block, encoding='unicode')[:200]!r}")
    return {"sessions": sessions}, problems


# ---- csv -------------------------------------------------------------------------------

def read_csv(path):
    with open(path, encoding="utf-8", newline="") as f:
        text = f.read()
    rows = list(csv.reader(io.StringIO(text, newline=""), strict=True))
    problems = []
    again = io.StringIO(newline="")
    csv.writer(again, lineterminator="\r\n").writerows(rows)
    if again.getvalue() != text:
        problems.append("the file is not what Python's csv writer makes of its rows (minimal quoting, CR LF):\n"
                        f"  file:  {text[:2000]!r}\n  again: {again.getvalue()[:2000]!r}")
    return {"rows": rows}, problems


# ---- comparing -------------------------------------------------------------------------

def differences(got, want, where, out):
    if isinstance(want, list) and isinstance(got, list):
        if len(got) != len(want):
            out.append(f"{where}: {len(got)} items, expected {len(want)}")
        for i, (g, w) in enumerate(zip(got, want)):
            differences(g, w, f"{where}[{i}]", out)
    elif isinstance(want, dict) and isinstance(got, dict):
        for key in sorted(set(got) | set(want)):
            differences(got.get(key), want.get(key), f"{where}.{key}", out)
    elif got != want:
        out.append(f"{where}: got {got!r}, expected {want!r}")


def main(argv):
    if len(argv) < 4 or argv[1] not in ("bookmarks", "markdown", "csv") or (argv[1] == "markdown") != (len(argv) == 5):
        print(__doc__, file=sys.stderr)
        return 2
    style, path, expected_path = argv[1:4]
    try:
        with open(expected_path, encoding="utf-8") as f:
            expected = json.load(f)
        if style == "bookmarks":
            got, problems = read_bookmarks(path)
        elif style == "markdown":
            got, problems = read_markdown(path, argv[4])
            expected = xml_safe(expected)
        else:
            got, problems = read_csv(path)
    except (OSError, ValueError, subprocess.CalledProcessError, ET.ParseError, csv.Error) as error:
        print(f"read_back.py: {error}", file=sys.stderr)
        return 2 if isinstance(error, OSError) else 1
    differences(got, expected, style, problems)
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        return 1
    print(f"{style}: everything read back", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
