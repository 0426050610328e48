"""Writers for the text files of the drive library.

Every file the program reads from the definition directory is written here:
INI files (definition files and backup definitions), parameter text files
and drive text files.  All lines end with CR LF.  8-bit files use the
Windows-1252 code page; UTF-16 files are little-endian with a byte-order
mark.
"""

import math
import os

CRLF = "\r\n"


def write_lines(path, lines, unicode=False):
    """Writes lines with CR LF ends; UTF-16LE with BOM or Windows-1252."""
    text = "".join(line + CRLF for line in lines)
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    if unicode:
        data = b"\xff\xfe" + text.encode("utf-16-le")
    else:
        data = text.encode("cp1252")
    with open(path, "wb") as stream:
        stream.write(data)


# --------------------------------------------------------------------------
# INI files

def ini_lines(sections):
    """sections: list of (name, [(key, value), ...]).

    Laid out as the program's own INI writer lays a file out: a header, one
    "name=value" line per entry and an empty line after every section.
    Sections without entries are left out.
    """
    lines = []
    seen = set()
    for name, entries in sections:
        if name in seen:
            raise ValueError("section given twice: " + name)
        seen.add(name)
        if not entries:
            continue
        keys = [key for key, _ in entries]
        if len(keys) != len(set(keys)):
            raise ValueError("entry given twice in section " + name)
        lines.append("[%s]" % name)
        for key, value in entries:
            if "\r" in str(value) or "\n" in str(value):
                raise ValueError("line break in value %s/%s" % (name, key))
            lines.append("%s=%s" % (key, value))
        lines.append("")
    return lines


# --------------------------------------------------------------------------
# Parameter text files

def _limit_text(value, resolution):
    """Limit text as the parameter file writer formats it.

    The writer keeps one decimal for resolution 10, two for 100 and none
    otherwise; where that would lose the limit (resolution 1000) the value
    is written with the decimals it needs, which the reader takes as well.
    """
    if isinstance(value, str):
        return value  # a reference such as "#cp3401#"
    if resolution == 10:
        text = "%0.1f" % value
    elif resolution == 100:
        text = "%0.2f" % value
    else:
        text = "%0.f" % value
    if abs(float(text) - value) > 1e-9:
        decimals = max(0, int(round(math.log10(resolution)))) if resolution > 1 else 3
        text = ("%%0.%df" % decimals) % value
        if abs(float(text) - value) > 1e-9:
            raise ValueError("limit %r cannot be written" % (value,))
    return text


def par_parameter_line(p):
    """One parameter line with the stored value (11 separators)."""
    fields = [
        p.index_text,
        "%d" % p.register,
        "%d" % p.file_type(),
        p.name,
        p.refs.get("min") or _limit_text(p.vmin, p.res),
        p.refs.get("max") or _limit_text(p.vmax, p.res),
        p.refs.get("res") or "%d" % p.res,
        p.refs.get("unit") or p.unit,
        p.refs.get("dtype") or "%d" % p.dtype,
    ]
    if p.refs.get("par"):
        fields.append(p.refs["par"])
    elif p.values:
        if p.values == [""]:
            fields.append("  ")
        else:
            fields.append("\t".join(p.values))
    else:
        fields.append("")
    fields.append(p.stored_value_text())
    for field in fields:
        if ";" in field:
            raise ValueError("';' inside a field of %s" % p.index_text)
    line = ";".join(fields) + ";"
    if ";-1;0;" in line:
        raise ValueError("parameter line reads as a group line: " + line)
    return line


def par_lines(root_name, os_version, hw_version, groups):
    """Version line, then a group line and its parameter lines per group."""
    lines = ["%s;%s;%s" % (root_name, os_version, hw_version)]
    for group in groups:
        if ";" in group.name:
            raise ValueError("';' in group name " + group.name)
        lines.append("%s;-1;0;%s;" % (group.index_text, group.name))
        for p in group.params:
            lines.append(par_parameter_line(p))
    return lines


# --------------------------------------------------------------------------
# Drive text files

def text_record(kind, key, texts, value=None):
    """One TAB-separated record of a drive text file.

    Layout: type, key, four fields that are not read (the first of them
    holds the value of a VAN record), then one text per language column.
    Language 0 must have a text; an empty later column stands for a copy of
    language 0.
    """
    if not texts or not texts[0]:
        raise ValueError("record %s %s without a language 0 text" % (kind, key))
    for text in texts:
        if "\t" in text or "\r" in text or "\n" in text:
            raise ValueError("tab or line break in text of %s %s" % (kind, key))
    lead = ["" if value is None else "%d" % value, "", "", ""]
    return "\t".join([kind, "%d" % key] + lead + list(texts))
