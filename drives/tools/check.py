#!/usr/bin/env python3
"""Reads the drive library back the way the program reads its files and
reports anything it would trip over.

    python3 drives/tools/check.py      (exit status 0 when all is well)

The readers here follow the program's rules closely enough to catch data
faults: INI lines split at runs of CR/LF, parameter lines told apart by
";-1;0;" and their count of ";", drive text records split at TAB.
"""

import glob
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

# Definition files the program's new-document dialog lists by default.
DEFAULT_DRIVE_INI_FILES = [
    "MVR720.ini", "MVR740.ini", "MVR612.ini", "GVR612.ini", "MVR876.ini",
    "MVR296.ini", "MVR297.ini", "MVR265.ini", "MVR275.ini", "MVT874.ini",
    "MVT285.ini", "MVR873.ini", "MVP876.ini"]

# Names the program forms itself when it opens definition files.
FORMED_NAMES = [
    "Mvr612.ini", "Mvr720.ini", "Mvr740.ini", "Gvr612.ini", "Mvr876.ini",
    "Mvr296.ini", "Mvr297.ini", "Mvr265.ini", "Mvr275.ini", "Gvr936.ini",
    "Gvr876.ini", "MvrLStd.ini", "MvrLSpin.ini", "TovR918.ini",
    "GVR936.ini", "MVK876.INI", "MVR876.INI"]

problems = []


def problem(text):
    problems.append(text)


def read_text(path):
    with open(path, "rb") as stream:
        data = stream.read()
    if data[:2] == b"\xff\xfe":
        return data[2:].decode("utf-16-le"), True
    return data.decode("cp1252"), False


def read_ini(path):
    text, unicode = read_text(path)
    if unicode:
        problem("%s: INI files are 8-bit text" % path)
    sections = {}
    current = ""
    for line in re.split(r"[\r\n]+", text):
        if not line:
            continue
        if line.startswith("[") and line.endswith("]"):
            current = line.strip("[]")
            sections.setdefault(current, {})
            continue
        if "=" in line:
            name, value = line.split("=", 1)
        else:
            name, value = "", line[1:]
        sections.setdefault(current, {})[name] = value
    return sections


def check_crlf(path):
    with open(path, "rb") as stream:
        data = stream.read()
    if data[:2] == b"\xff\xfe":
        data = data[2:].decode("utf-16-le").encode("utf-8")
    bare = re.search(rb"(?<!\r)\n|\r(?!\n)", data)
    if bare:
        problem("%s: line end other than CR LF" % path)
    if not data.endswith(b"\r\n"):
        problem("%s: last line without CR LF" % path)


def is_reference(text):
    return len(text) >= 2 and text[0] == "#" and text[-1] == "#"


def read_par(path):
    """Returns {register: (data type, type, name, group, index)}."""
    text, _ = read_text(path)
    lines = text.split("\r\n")
    if lines and lines[-1] == "":
        lines.pop()
    params = {}
    if not lines:
        problem("%s: empty" % path)
        return params
    version = (lines[0] + ";").split(";")
    if len(version) < 4 or not all(version[:3]):
        problem("%s: version line" % path)
    group = None
    for number, line in enumerate(lines[1:], start=2):
        where = "%s:%d" % (path, number)
        if ";-1;0;" in line:
            fields = line.split(";")
            if fields[1] != "-1" or fields[2] != "0" or not fields[0] \
                    or not fields[3]:
                problem(where + ": group line")
            group = fields[0]
            continue
        separators = line.count(";")
        if separators not in (9, 10, 11):
            problem("%s: %d separators" % (where, separators))
            continue
        if group is None:
            problem(where + ": parameter before a group")
        fields = line.split(";")
        for k in (0, 1, 2, 4, 5, 6, 8):
            if not fields[k]:
                problem("%s: empty field %d" % (where, k + 1))
        values = fields[9] if separators >= 10 else ""
        if values and not is_reference(values):
            low, high = (0.0 if is_reference(fields[k]) else float(fields[k])
                         for k in (4, 5))
            if low > high:
                problem(where + ": minimum above maximum with a value list")
        if separators == 11 and fields[10].upper() != "DD":
            int(fields[10])
        register = int(fields[1])
        if register in params:
            problem("%s: register %d twice" % (where, register))
        data_type = fields[8]
        params[register] = (data_type, int(fields[2]), fields[3], group,
                            fields[0])
    return params


TEXT_TYPES = {"GRN", "GRNH", "PAN", "PANH", "VAN", "VAN+", "FAN", "UNN",
              "ALN", "NON"}


def check_drive_texts(path):
    text, _ = read_text(path)
    for number, line in enumerate(text.split("\r\n"), start=1):
        if not line:
            continue
        fields = line.split("\t")
        if fields[0] not in TEXT_TYPES:
            continue
        where = "%s:%d" % (path, number)
        if fields[0] == "VAN+":
            continue
        if not fields[1].lstrip("-").isdigit():
            problem(where + ": key")
        first_text = 6
        if fields[0] == "VAN" and not fields[2].lstrip("-").isdigit():
            problem(where + ": value")
        if len(fields) <= first_text or not fields[first_text]:
            problem(where + ": no language 0 text")


def exists(name):
    return os.path.exists(os.path.join(ROOT, name))


def check_definition(name):
    path = os.path.join(ROOT, name)
    check_crlf(path)
    ini = read_ini(path)
    table = ini.get("ParameterTable", {})
    if "Register" not in table:
        problem("%s: ParameterTable Register missing" % name)
    for key, value in table.items():
        if key.startswith("Default") and key != "DefaultVersion" \
                or re.fullmatch(r"Code\d+(En|Ge|Am|LAm|LOAm)", key):
            if not exists(value):
                problem("%s: %s names a missing file %s" % (name, key, value))
    for key in ("App1", "App2"):
        app = ini.get("ExternalApp", {}).get(key)
        if app and not os.access(os.path.join(ROOT, app), os.X_OK):
            problem("%s: %s is not an executable file" % (name, key))
    for application, bck in ini.get("Backup", {}).items():
        if not exists(bck):
            problem("%s: backup definition %s missing" % (name, bck))
        else:
            check_crlf(os.path.join(ROOT, bck))
            backup = read_ini(os.path.join(ROOT, bck))
            for section in ("Check", "Parameters"):
                count = int(backup[section]["Count"])
                for n in range(1, count + 1):
                    if "Parameter%d" % n not in backup[section]:
                        problem("%s: %s Parameter%d" % (bck, section, n))
    for wizard in ini.get("Wizard", {}).values():
        if not wizard.endswith(".dll") or "/" in wizard or "\\" in wizard:
            problem("%s: wizard entry %s" % (name, wizard))
    status = ini.get("Status", {})
    for key in ("Running", "Faulted", "Warning", "Control", "ReverseActual"):
        if key not in status:
            problem("%s: Status %s missing" % (name, key))
    for section in ("AdvancedStatus", "AdvancedCommand", "Frequency",
                    "Current", "Power", "Speed"):
        for key in ("Register", "Resolution", "Unit"):
            if key not in ini.get(section, {}):
                problem("%s: %s %s missing" % (name, section, key))
    io = ini.get("IOMappingTable", {})
    for key, value in io.items():
        if key.endswith("Type"):
            continue
        if key + "Type" not in io:
            problem("%s: %sType missing" % (name, key))
        elif io[key + "Type"] == "1" and not value.endswith(";"):
            problem("%s: %s entries must end with ';'" % (name, key))
    return ini


def main():
    for name in DEFAULT_DRIVE_INI_FILES + FORMED_NAMES:
        if not exists(name):
            problem("definition file %s missing" % name)
    definitions = sorted(os.path.basename(p)
                         for p in glob.glob(os.path.join(ROOT, "*.ini"))
                         if not os.path.islink(p))
    for name in definitions:
        ini = check_definition(name)
        table = ini["ParameterTable"]
        if table.get("DefaultVersion") == "DIRECTORY":
            check_drive_texts(os.path.join(ROOT, table["Default"]))
            check_crlf(os.path.join(ROOT, table["Default"]))
            directory = "MVR876" if name in ("MVR876.ini", "MVK876.ini") \
                else name[:-4]
            application = "HVAC" if name == "MVK876.ini" else "Industrial"
            if not glob.glob(os.path.join(ROOT, directory,
                                          "*_*_*_*_%s_*.par" % application)):
                problem("%s: no parameter files in %s/" % (name, directory))
    tables = {}
    for path in sorted(glob.glob(os.path.join(ROOT, "*.par"))
                       + glob.glob(os.path.join(ROOT, "*", "*.par"))):
        check_crlf(path)
        tables[os.path.relpath(path, ROOT)] = read_par(path)
    with open(os.path.join(ROOT, "referenced-parameters.tsv"),
              encoding="cp1252", newline="") as stream:
        rows = stream.read().split("\r\n")
    for row in rows[1:]:
        if not row:
            continue
        file_name, number, data_type, _ = row.split("\t")
        params = tables.get(file_name)
        if params is None:
            problem("tsv names missing file %s" % file_name)
            continue
        found = params.get(int(number))
        if found is None:
            problem("%s lacks %s" % (file_name, number))
        elif found[0] != data_type:
            problem("%s %s: data type %s, tsv %s" % (file_name, number,
                                                     found[0], data_type))
    # The list of drives the build hands to pvnsim and the program: nodes once
    # each, every file there, the default list's places 1, 2, 3 ... once each.
    with open(os.path.join(ROOT, "library.tsv"), encoding="cp1252",
              newline="") as stream:
        drives = [line.split("\t") for line in stream.read().split("\r\n")
                  if line and not line.startswith(("#", "node\t"))]
    nodes = [int(fields[0]) for fields in drives]
    if len(set(nodes)) != len(nodes):
        problem("library.tsv: a node twice")
    for fields in drives:
        for name in (fields[4], fields[5]):
            if not os.path.exists(os.path.join(ROOT, name)):
                problem("library.tsv names missing file %s" % name)
    places = sorted(int(fields[7]) for fields in drives if fields[7] != "-")
    if places != list(range(1, len(places) + 1)):
        problem("library.tsv: the default list's places are %s" % places)
    for problem_text in problems:
        print(problem_text)
    print("%d definition files, %d parameter files, %d referenced rows: %s"
          % (len(definitions), len(tables), len(rows) - 2,
             "ok" if not problems else "%d problems" % len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
