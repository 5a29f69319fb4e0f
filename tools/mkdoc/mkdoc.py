#!/usr/bin/python3
"""Renders a help or info document from Markdown to PDF at build time.

    mkdoc.py --input help.md --output help.pdf --stylesheet style.css
             [--paper letter|a4] [--lang en] [--set KEY=VALUE]...

Python-Markdown turns the source into HTML and WeasyPrint lays that out in
pages from the stylesheet: page size, page numbers, the contents list with
its page numbers ([TOC] in the source), PDF bookmarks for the headings,
pictures, and which blocks stay together.

Every @KEY@ in the source is replaced by VALUE; a placeholder left over is an
error, so a misspelt key cannot end up in a delivered document. So is a link
to an anchor that no heading has, a picture that cannot be loaded, a line of
a code block too long for the page, and any warning from WeasyPrint.
"""

import argparse
import logging
import os
import re
import sys
import tempfile
import xml.etree.ElementTree as etree

import markdown
from markdown.extensions import Extension
from markdown.treeprocessors import Treeprocessor

# A code block's line of more characters would run past the right margin on
# either paper (the stylesheet's monospaced size, the narrower A4 text width).
MAX_CODE_LINE = 78

PAPER = {"letter": "letter", "a4": "A4"}


class Failure(Exception):
    pass


class Blocks(Treeprocessor):
    """Marks what the stylesheet keeps together, and checks code blocks."""

    KEPT_WITH_LEAD_IN = {"ul", "ol", "pre", "table", "dl", "p"}

    def run(self, root):
        parents = {child: parent for parent in root.iter() for child in parent}
        # A table written without column titles (an empty header row) loses that row.
        for table in root.iter("table"):
            head = table.find("thead")
            if head is not None and not "".join(head.itertext()).strip():
                table.remove(head)
        for p in list(root.iter("p")):
            children = list(p)
            text = "".join(p.itertext()).strip()
            # A paragraph that is a picture alone becomes a figure; its title
            # is the caption.
            if len(children) == 1 and children[0].tag == "img" and not text:
                img = children[0]
                p.tag = "figure"
                caption = img.get("title")
                if caption:
                    del img.attrib["title"]
                    figcaption = etree.SubElement(p, "figcaption")
                    figcaption.text = caption
                continue
            # "... as follows:" stays on the page of what it introduces.
            parent = parents.get(p)
            if text.endswith(":") and parent is not None:
                siblings = list(parent)
                at = siblings.index(p)
                if at + 1 < len(siblings) and siblings[at + 1].tag in self.KEPT_WITH_LEAD_IN:
                    p.set("class", (p.get("class", "") + " lead-in").strip())
        # An example and the sentence that explains it, which goes on from the
        # command in lower case ("prints one line ..."), share a page.
        for parent in list(root.iter()):
            children = list(parent)
            for at in range(len(children) - 1):
                pre, p = children[at], children[at + 1]
                if pre.tag != "pre" or p.tag != "p":
                    continue
                lead = (p.text or "").lstrip()
                if not (lead[:1].islower() or (not lead and len(p) and p[0].tag == "code")):
                    continue
                example = etree.Element("div", {"class": "example"})
                parent.insert(list(parent).index(pre), example)
                parent.remove(pre)
                parent.remove(p)
                example.append(pre)
                example.append(p)
        for pre in root.iter("pre"):
            for line in "".join(pre.itertext()).split("\n"):
                if len(line) > MAX_CODE_LINE:
                    raise Failure(f"code line longer than {MAX_CODE_LINE} characters: {line}")


class BlocksExtension(Extension):
    def extendMarkdown(self, md):
        # After the inline patterns (priority 20), before the contents list (5).
        md.treeprocessors.register(Blocks(md), "quenrow_blocks", 8)


def substitute(text, assignments, source):
    for assignment in assignments:
        key, eq, value = assignment.partition("=")
        if not eq or not key:
            raise Failure(f"bad --set {assignment}")
        text = text.replace(f"@{key}@", value)
    left = re.search(r"@[A-Z_]+@", text)
    if left:
        raise Failure(f"{source}: no value for {left.group(0)}")
    return text


AUTHORS = {"en": "the Quenrow developers", "de": "die Quenrow-Entwickler"}


def to_html(text, lang):
    md = markdown.Markdown(
        extensions=["extra", "sane_lists", "toc", BlocksExtension()],
        extension_configs={"toc": {"toc_depth": "2-2", "title": None}},
    )
    body = md.convert(text)
    # The contents list does not list itself.
    body = re.sub(r'<li><a href="#contents">[^<]*</a></li>\s*', "", body)
    title_match = re.search(r"<h1[^>]*>(.*?)</h1>", body, re.S)
    if not title_match:
        raise Failure("the document has no title (a first-level heading)")
    title = re.sub(r"<[^>]+>", "", title_match.group(1)).replace("&nbsp;", " ").strip()
    ids = set(re.findall(r'\bid="([^"]+)"', body))
    for target in re.findall(r'href="#([^"]*)"', body):
        if target not in ids:
            raise Failure(f"link to #{target}, which no heading or element has")
    # The PDF's author, in the document's language.
    author = AUTHORS.get(lang.split("-")[0], AUTHORS["en"])
    html = (
        f'<!DOCTYPE html>\n<html lang="{lang}">\n<head>\n<meta charset="utf-8">\n'
        f"<title>{title}</title>\n"
        f'<meta name="author" content="{author}">\n'
        f"</head>\n<body>\n{body}\n</body>\n</html>\n"
    )
    return html


def render(html, base, stylesheet, paper, output):
    # WeasyPrint is imported here so that --html runs without it.
    from weasyprint import CSS, HTML

    problems = []

    class Collect(logging.Handler):
        def emit(self, record):
            problems.append(record.getMessage())

    logger = logging.getLogger("weasyprint")
    logger.addHandler(Collect(level=logging.WARNING))
    logging.getLogger("weasyprint.progress").propagate = False

    sheets = [CSS(filename=stylesheet), CSS(string=f"@page {{ size: {PAPER[paper]}; }}")]
    document = HTML(string=html, base_url=base).render(stylesheets=sheets)
    if problems:
        raise Failure("; ".join(problems))
    # Written aside and moved into place: a failed run leaves no half document.
    folder = os.path.dirname(os.path.abspath(output))
    fd, temporary = tempfile.mkstemp(prefix=".mkdoc-", suffix=".pdf", dir=folder)
    os.close(fd)
    try:
        document.write_pdf(temporary)
        if problems:
            raise Failure("; ".join(problems))
        os.chmod(temporary, 0o644)
        os.replace(temporary, output)
    except BaseException:
        os.unlink(temporary)
        raise


def main():
    parser = argparse.ArgumentParser(description="Markdown to PDF for the help and info documents.")
    parser.add_argument("--input", required=True, help="Markdown source")
    parser.add_argument("--output", required=True, help="PDF to write")
    parser.add_argument("--stylesheet", required=True, help="CSS for the pages")
    parser.add_argument("--paper", choices=sorted(PAPER), default="a4")
    parser.add_argument("--lang", default="en", help="the document's language, e.g. en or de")
    parser.add_argument("--set", action="append", default=[], metavar="KEY=VALUE", help="replace @KEY@ by VALUE")
    parser.add_argument("--html", action="store_true", help="write the HTML instead of the PDF")
    args = parser.parse_args()
    try:
        with open(args.input, encoding="utf-8") as f:
            text = substitute(f.read(), args.set, args.input)
        html = to_html(text, args.lang)
        if args.html:
            with open(args.output, "w", encoding="utf-8") as f:
                f.write(html)
            return 0
        base = os.path.dirname(os.path.abspath(args.input)) + os.sep
        render(html, base, args.stylesheet, args.paper, args.output)
    except (Failure, OSError) as e:
        print(f"mkdoc: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
