#!/usr/bin/env python3
"""Checks the relative links of the project's documents.

Every inline link `[text](target)` of README.md and docs/*.md whose target is not a URL must
lead to a file or folder that exists, taken from the folder of the document that holds it;
a target with `#anchor` (or an anchor alone, for the same document) must name a heading of
that Markdown file, by the anchor a Markdown renderer gives it: the heading's text in lower
case, without its formatting and punctuation, blanks turned into hyphens, and "-1", "-2"
added to repeats. Links inside code (fenced blocks, indented blocks, `spans`) are text, not
links.

    tools/check_doc_links.py [ROOT]

prints each broken link as "FILE:LINE: target: reason" and ends with exit status 1 when
there is one, else 0. ROOT is the project's folder (default: the folder above this file).
"""

import re
import sys
from pathlib import Path

LINK = re.compile(r"!?\[(?:[^\[\]]|\[[^\[\]]*\])*\]\(\s*<?([^()\s<>]*(?:\([^()\s]*\)[^()\s<>]*)*)>?(?:\s+\"[^\"]*\")?\s*\)")
URL = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")
FENCE = re.compile(r"^ {0,3}(`{3,}|~{3,})")
HEADING = re.compile(r"^ {0,3}(#{1,6})\s+(.*?)(?:\s+#+)?\s*$")
CODE_SPAN = re.compile(r"(`+)(.+?)\1")


def documents(root):
    """README.md and docs/*.md of the project, those that exist."""
    found = [root / "README.md"] if (root / "README.md").is_file() else []
    docs = root / "docs"
    if docs.is_dir():
        found += sorted(p for p in docs.glob("*.md") if p.is_file())
    return found


def prose_lines(text):
    """(line number, line) for every line outside fenced and indented code blocks."""
    fence = None
    previous_blank = True
    in_indented = False
    for number, line in enumerate(text.splitlines(), start=1):
        opening = FENCE.match(line)
        if fence is not None:
            if opening and opening.group(1)[0] == fence[0] and len(opening.group(1)) >= len(fence):
                fence = None
            continue
        if opening:
            fence = opening.group(1)
            continue
        blank = line.strip() == ""
        # An indented block begins after a blank line and goes on while its lines stay
        # indented (or blank); a list item's indented continuation follows no blank line.
        if (line.startswith("    ") or line.startswith("\t")) and (previous_blank or in_indented):
            in_indented = True
            previous_blank = blank
            continue
        if not blank:
            in_indented = False
        previous_blank = blank
        yield number, line


def slug(heading):
    """The anchor a Markdown renderer gives a heading's text."""
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", heading)  # links: their text
    text = re.sub(r"<[^>]+>", "", text)  # inline HTML
    text = text.replace("`", "")
    text = text.strip().lower()
    text = "".join(c for c in text if c.isalnum() or c in " -_")
    return text.replace(" ", "-")


def anchors(path, cache):
    """Every heading anchor of a Markdown file."""
    if path not in cache:
        seen = {}
        names = set()
        for _, line in prose_lines(path.read_text(encoding="utf-8")):
            match = HEADING.match(line)
            if not match:
                continue
            base = slug(match.group(2))
            count = seen.get(base, 0)
            seen[base] = count + 1
            names.add(base if count == 0 else "%s-%d" % (base, count))
        cache[path] = names
    return cache[path]


def links(text):
    """(line number, target) of every inline link outside code."""
    for number, line in prose_lines(text):
        bare = CODE_SPAN.sub(lambda m: " " * len(m.group(0)), line)
        for match in LINK.finditer(bare):
            yield number, match.group(1)


def check(root):
    """The broken links of the project's documents: a list of "FILE:LINE: target: reason"."""
    root = root.resolve()
    problems = []
    cache = {}
    count = 0
    for document in documents(root):
        shown = document.relative_to(root)
        for number, target in links(document.read_text(encoding="utf-8")):
            if URL.match(target):
                continue
            count += 1
            place, _, anchor = target.partition("#")
            where = "%s:%d: %s" % (shown, number, target)
            if place == "" and anchor == "":
                problems.append(where + ": an empty link")
                continue
            destination = (document.parent / place).resolve() if place else document
            if place and not destination.exists():
                problems.append(where + ": no such file")
                continue
            if anchor:
                if destination.is_dir() or destination.suffix.lower() != ".md":
                    problems.append(where + ": an anchor into a file that is not Markdown")
                elif anchor not in anchors(destination, cache):
                    problems.append(where + ": no heading with that anchor")
    return problems, count


def main(argv):
    root = Path(argv[1]) if len(argv) > 1 else Path(__file__).resolve().parent.parent
    if not root.is_dir():
        print("%s: not a folder" % root, file=sys.stderr)
        return 2
    problems, count = check(root)
    for problem in problems:
        print(problem)
    print("%d relative links checked, %d broken" % (count, len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
