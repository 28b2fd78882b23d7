#!/usr/bin/env python3
"""Builds Velkin.pdf, the plug-in's help file, from docs/manual.md.

The Markdown is the small subset manual.md uses: "% " title lines, "#" and "##" headings,
paragraphs, "-" and "1." lists, pipe tables, ![](picture) lines, **bold**, *italic* and `code`.
It becomes groff ms (with the spdf macros for PDF bookmarks and a table of contents), which
pdfroff turns into a PDF. Pictures are converted to EPS here (ImageMagick only writes the raw
pixels; its security policy forbids PostScript output).

Needs: python3, groff (ms, tbl, pdfroff), ghostscript, ImageMagick. Debian: groff ghostscript
imagemagick. Usage: docs/make_manual.py [output.pdf]   (default: Velkin.pdf at the repo root)
"""

import os
import re
import subprocess
import sys
import tempfile

DOCS = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(DOCS)


def escape(text):
    """Plain text to troff text: backslashes, and dots or quotes that would start a request."""
    text = text.replace("\\", "\\e")
    text = text.replace("—", "\\(em").replace("–", "\\(en")
    return text


def inline(text):
    """Markdown emphasis and code spans to troff font changes."""
    out = []
    pos = 0
    pattern = re.compile(r"`([^`]+)`|\*\*(.+?)\*\*|\*(.+?)\*|\\\*")
    for m in pattern.finditer(text):
        out.append(escape(text[pos:m.start()]))
        if m.group(1) is not None:
            out.append("\\f(CR" + escape(m.group(1)) + "\\fP")
        elif m.group(2) is not None:
            out.append("\\fB" + inline(m.group(2)) + "\\fP")
        elif m.group(3) is not None:
            out.append("\\fI" + inline(m.group(3)) + "\\fP")
        else:
            out.append("*")
        pos = m.end()
    out.append(escape(text[pos:]))
    return "".join(out)


def line_safe(text):
    """A troff text line must not begin with a control character."""
    return "\\&" + text if text[:1] in (".", "'") else text


def picture_eps(source, workdir):
    """Writes the picture as an EPS file (DeviceRGB image, ASCIIHex data) and returns its path."""
    ppm = subprocess.run(["convert", source, "-alpha", "off", "-depth", "8", "ppm:-"],
                         check=True, stdout=subprocess.PIPE).stdout
    # Binary PPM: "P6" width height maxval, then RGB bytes.
    fields = []
    pos = 0
    while len(fields) < 4:
        while ppm[pos:pos + 1].isspace():
            pos += 1
        if ppm[pos:pos + 1] == b"#":
            pos = ppm.index(b"\n", pos)
            continue
        end = pos
        while not ppm[end:end + 1].isspace():
            end += 1
        fields.append(ppm[pos:end])
        pos = end
    pos += 1
    width, height = int(fields[1]), int(fields[2])
    pixels = ppm[pos:pos + width * height * 3]
    path = os.path.join(workdir, os.path.splitext(os.path.basename(source))[0] + ".eps")
    with open(path, "w", encoding="ascii") as eps:
        eps.write("%!PS-Adobe-3.0 EPSF-3.0\n")
        eps.write(f"%%BoundingBox: 0 0 {width} {height}\n%%EndComments\n")
        eps.write(f"gsave {width} {height} scale\n")
        eps.write(f"{width} {height} 8 [{width} 0 0 -{height} 0 {height}]\n")
        eps.write("currentfile /ASCIIHexDecode filter false 3 colorimage\n")
        hexdata = pixels.hex()
        for i in range(0, len(hexdata), 120):
            eps.write(hexdata[i:i + 120] + "\n")
        eps.write(">\ngrestore\n%%EOF\n")
    return path


def table(rows):
    """Pipe-table rows (header first, separator dropped) to a tbl block."""
    cells = [[c.strip() for c in r.strip().strip("|").split("|")] for r in rows]
    header, body = cells[0], cells[1:]
    cols = len(header)
    # Fixed widths: the first column names the thing, the others share the rest of the line.
    first, total = 2.4, 5.9
    rest = (total - first) / max(cols - 1, 1)
    spec = " ".join([f"lw({first}i)"] + [f"lw({rest:.2f}i)"] * (cols - 1))
    out = [".na", ".nh", ".TS", "allbox tab(\t);", " ".join(["lb"] * cols), spec + "."]
    out.append("\t".join("T{\n" + inline(h) + "\nT}" for h in header))
    for row in body:
        row = row + [""] * (cols - len(row))
        out.append("\t".join("T{\n" + line_safe(inline(c)) + "\nT}" for c in row[:cols]))
    out.append(".TE")
    out.append(".ad b")
    out.append(".hy")
    return out


def headings(markdown):
    """The numbered headings of the manual: [(level, number, text)], as ms numbers them."""
    found = []
    counts = [0, 0]
    for line in markdown.splitlines():
        if line.startswith("# ") or line.startswith("## "):
            level = 1 if line.startswith("# ") else 2
            counts[level - 1] += 1
            if level == 1:
                counts[1] = 0
            number = ".".join(str(c) for c in counts[:level])
            found.append((level, number, line.split(" ", 1)[1]))
    return found


def contents_page(toc, pages):
    """The contents: one line per heading, with the page it starts on ("00" until known).
    A literal tab moves to the next tab stop and ASCII SOH is troff's leader (a tab filled with
    dots); their escapes are not interpreted in this position."""
    out = [".LP", ".ce 1", ".ps 16", "\\fBContents\\fP", ".ps", ".sp 0.3i", ".nf", ".lc .",
           ".ps 11", ".vs 16"]
    for (level, number, text), page in zip(toc, pages + ["00"] * (len(toc) - len(pages))):
        if level == 1:
            out.append(".sp 0.3v")
            out.append(".ta 0.4i 6.3iR")
            out.append(f"\\fB{number}.\t{escape(text)}\\fP\x01{page}")
        else:
            out.append(".ta 0.4i 0.95i 6.3iR")
            out.append(f"\t{number}\t{escape(text)}\x01{page}")
    out += [".ps", ".vs", ".fi", ".lc", ".bp"]
    return out


def convert(markdown, workdir, pages):
    lines = markdown.splitlines()
    out = [
        ".nr PS 10.5", ".nr VS 13.5", ".nr PD 0.5v", ".nr LL 6.3i", ".nr HM 0.9i", ".nr FM 0.9i",
        ".fam H", ".nr GROWPS 2", ".nr PSINCR 2p", ".nr PI 0", ".nr PDFOUTLINE.FOLDLEVEL 1", ".pdfview /PageMode /UseOutlines",
        ".ds CH", ".ds CF \\(em\\~%\\~\\(em",
    ]
    titles = []
    paragraph = []
    i = 0

    def flush():
        if paragraph:
            if paragraph[-1].endswith(":"):
                out.append(".ne 1.2i")  # an introduction stays with the list or table it opens
            out.append(".PP")
            out.append(line_safe(inline(" ".join(paragraph))))
            paragraph.clear()

    while i < len(lines):
        line = lines[i].rstrip()
        if line.startswith("% "):
            titles.append(line[2:])
        elif not line.strip():
            flush()
        elif line.startswith("!["):
            flush()
            src = re.match(r"!\[[^\]]*\]\(([^)]+)\)", line).group(1)
            eps = picture_eps(os.path.normpath(os.path.join(DOCS, src)), workdir)
            if titles:
                # The cover: picture, title, subtitle, then the contents.
                out.append(".PSPIC " + eps + " 6.3i")
                out.append(".sp 1.5i")
                out.append(".ce 1\n.ps 26\n.vs 32\n\\fB" + escape(titles[0]) + "\\fP\n.ps\n.vs")
                if len(titles) > 1:
                    out.append(".sp 0.4i\n.ce 1\n.ps 14\n" + escape(titles[1]) + "\n.ps")
                out.append(".pdfinfo /Title " + titles[0])
                out.append(".ds CF")
                out.append(".bp")
                out.append(".ds CF \\(em\\~%\\~\\(em")
                out.extend(contents_page(headings(markdown), pages))
                titles = []
            else:
                out.append(".PSPIC " + eps + " 6.3i")
        elif line.startswith("# ") or line.startswith("## "):
            flush()
            level = 1 if line.startswith("# ") else 2
            text = line.split(" ", 1)[1]
            out.append(f".NH {level}")
            out.append(".XN " + '"' + escape(text).replace('"', "''") + '"')
            out.append(".tm page|\\n%")
        elif line.startswith("|"):
            flush()
            rows = []
            while i < len(lines) and lines[i].startswith("|"):
                if not re.match(r"^\|[\s:|-]+\|$", lines[i].strip()):
                    rows.append(lines[i])
                i += 1
            # Keep the introduction with the table when the whole table fits on one page.
            if len(out) >= 3 and out[-3] == ".ne 1.2i" and out[-2] == ".PP":
                out[-3] = f".ne {min(0.5 + 0.3 * len(rows), 5.0):.1f}i"
            out.extend(table(rows))
            continue
        elif re.match(r"^(- |\d+\. )", line):
            flush()
            while i < len(lines) and re.match(r"^(- |\d+\. )", lines[i]):
                m = re.match(r"^(- |(\d+)\. )(.*)", lines[i])
                item = [m.group(3)]
                i += 1
                while i < len(lines) and lines[i].startswith("  ") and lines[i].strip():
                    item.append(lines[i].strip())
                    i += 1
                mark = "\\(bu" if m.group(2) is None else m.group(2) + "."
                out.append(f'.IP "{mark}" 3n')
                out.append(line_safe(inline(" ".join(item))))
            continue
        else:
            paragraph.append(line.strip())
        i += 1
    flush()
    return "\n".join(out) + "\n"


def main():
    target = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "Velkin.pdf"))
    with open(os.path.join(DOCS, "manual.md"), encoding="utf-8") as f:
        markdown = f.read()
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(work, "manual.ms")
        groff = ["groff", "-k", "-t", "-mspdf", "-Tps", "-dpaper=a4", "-P-pa4", source]
        # Two passes: the first learns the headings' pages (the contents page is laid out
        # with placeholders of the same length), the second prints them.
        pages = []
        for _ in range(2):
            with open(source, "w", encoding="utf-8") as f:
                f.write(convert(markdown, work, pages))
            run = subprocess.run(groff, check=True, cwd=work, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE)
            pages = [line.split("|")[1] for line in run.stderr.decode().splitlines()
                     if line.startswith("page|")]
        postscript = os.path.join(work, "manual.ps")
        with open(postscript, "wb") as f:
            f.write(run.stdout)
        # Fixed dates keep the PDF reproducible.
        env = dict(os.environ, SOURCE_DATE_EPOCH="1662940800")
        # Lossless Flate for the pictures: they are flat-coloured and compress better than JPEG.
        subprocess.run(["ps2pdf", "-sPAPERSIZE=a4", "-dPDFSETTINGS=/prepress", "-dAutoFilterColorImages=false",
                        "-dColorImageFilter=/FlateEncode", postscript, target],
                       check=True, cwd=work, env=env)
    print(target, os.path.getsize(target), "bytes")


if __name__ == "__main__":
    main()
