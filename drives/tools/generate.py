#!/usr/bin/env python3
"""Writes the drive library: definition files, parameter files, drive text
files, backup definitions, file-name links, referenced-parameters.tsv and
library.tsv (the drives as pvnsim serves them and the definition files the
program offers by default, which the build hands to the simulator and the
program).

Run from anywhere:  python3 drives/tools/generate.py
The files are written into the drives folder (the parent of this script's
folder).  Running it twice gives the same bytes.
"""

import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import pvnfiles as files                                    # noqa: E402
import pvnlibrary as lib                                    # noqa: E402
import pvnrefs as refs                                      # noqa: E402
from pvnbuild import KIND_REGISTER, KIND_SAP, KIND_PANEL    # noqa: E402
from pvnmodel import (EXCLUDED, DT_SIGNED, TYPE_SIGNAL,     # noqa: E402
                      TYPE_HEX, TYPE_TIME)

OUT = os.path.dirname(HERE)

UNITS = ["V", "A", "Hz", "rpm", "kW", "%", "s", "ms", "\u00b0C", "mA", "h",
         "kh", "kWh", "kHz", "min", "mV", "Ohm", "mH", "deg", "kA", "100 bd"]

LOCALIZATION = {"I": "EUR", "N": "US", "H": "EUR", "V": "US", "A": "A"}
MAINS = {"1": "200V", "2": "200V", "4": "400V", "5": "500V", "6": "600V"}


# --------------------------------------------------------------------------
# Checks

def check_table(drive, table):
    for p in table.params():
        where = "%s %s %s" % (drive.name, p.index_text, p.name)
        if ";" in p.name or len(p.name) > 24:
            raise ValueError("bad name: " + where)
        if drive.kind == KIND_PANEL:
            # Stored values are read back as signed 32-bit numbers.
            if (p.raw & 0xFFFFFFFF) > 0x7FFFFFFF:
                raise ValueError("stored value above 2^31: " + where)
            continue
        low, high = (-32768, 32767) if p.dtype == DT_SIGNED else (0, 65535)
        if p.refs:
            continue
        if p.raw < 0 and p.dtype != DT_SIGNED:
            raise ValueError("negative value of unsigned parameter: " + where)
        if not (low <= p.raw_min() <= high and low <= p.raw_max() <= high):
            raise ValueError("limits out of 16 bits: " + where)
        if p.list_type() == 2:
            if str(p.raw) not in p.values:
                raise ValueError("value not in list: " + where)
            continue
        if p.values and not p.list_and_value:
            text = p.list_text_of(p.raw)
            if text is None or text == EXCLUDED:
                raise ValueError("value without list text: " + where)
            if len(p.values) != p.raw_max() - p.raw_min() + 1:
                raise ValueError("list does not cover the limits: " + where)
        if p.vmin == 0 and p.vmax == 0:
            continue
        if not p.raw_min() <= p.raw <= p.raw_max():
            raise ValueError("value outside limits: %s (%d)" % (where, p.raw))


# --------------------------------------------------------------------------
# Parameter files

def hw_version(drive, control):
    if drive.kind == KIND_SAP and drive.drive_type == 2:
        return ("UNSUPPORTED LOCALIZATION_UNSUPPORTED MAINS VOLTAGE"
                "_UNSUPPORTED CONTROL MODE")
    text = drive.option("model_text", "01-4I")
    return "%s_%s_%s" % (LOCALIZATION[text[4]], MAINS[text[3]], control.upper())


class _GermanView:
    """Presents a table with German names where the library has them, and
    with the drive's language parameter set to German."""

    LANGUAGE_VALUES = {9901: 2, 701: 1}

    def __init__(self, table):
        self.groups = [_GroupView(group, self.LANGUAGE_VALUES)
                       for group in table.groups]


class _GroupView:
    def __init__(self, group, raw_values):
        self.index_text = group.index_text
        self.name = group.name_de or group.name
        self.params = [_ParamView(p, raw_values.get(p.register))
                       for p in group.params]


class _ParamView:
    def __init__(self, p, raw=None):
        self._p = p
        self.name = p.name_de or p.name
        if p.values_de:
            self.values = p.values_de
        else:
            self.values = p.values
        self.raw = p.raw if raw is None else raw

    def word_value(self):
        return self.raw & 0xFFFF

    def stored_value_text(self):
        if self._p.dtype is not None and self._p.dtype >= 100:
            return "%d" % (self.raw & 0xFFFFFFFF)
        return "%d" % self.word_value()

    def __getattr__(self, attribute):
        return getattr(self._p, attribute)


def par_file_name(drive, table_name):
    if drive.kind == KIND_REGISTER:
        hexv = "%x" % drive.version
        if drive.name == "MVR612":
            return {
                "Default": "MVR612-231_EUR_400V_Scalar_Industrial_En.par",
                "Am": "MVR612-231_US_460V_Scalar_Industrial_Am.par",
                "HVAC": "MVR612-a110_US_460V_Scalar_HVAC_Am.par",
            }[table_name]
        control = "Speed" if drive.drive_type == 2 else (
            "Vector" if drive.model == 740 else "Scalar")
        return "%s-%s_EUR_400V_%s_Industrial_En.par" % (drive.name, hexv,
                                                          control)
    if drive.kind == KIND_PANEL:
        return "%s-%s_EUR_690V_Vector_%s_En.par" % (
            lib.root_name(drive), drive.option("scan_version"),
            drive.option("application"))
    raise ValueError("SAP drives have tables per control mode")


def sap_file_names(drive):
    """(table variant, language, relative path) of a SAP drive's files."""
    directory = drive.option("directory", drive.name)
    text = drive.option("model_text", "01-4I")
    application = drive.option("application", "Industrial")
    names = []
    if drive.drive_type == 2:
        names.append(("Default", "En", "%s/%x_EUR_400V_Speed_%s_En.par" % (
            directory, drive.version, application)))
        return names
    loc, mains = LOCALIZATION[text[4]], MAINS[text[3]]
    for control in ("Vector", "Scalar"):
        names.append((control, "En", "%s/%x_%s_%s_%s_%s_En.par" % (
            directory, drive.version, loc, mains, control, application)))
    if drive.option("german_table"):
        names.append(("Vector", "Ge", "%s/%x_%s_%s_Vector_%s_Ge.par" % (
            directory, drive.version, loc, mains, application)))
    return names


def write_parameter_files(drive):
    """Writes the drive's parameter files; returns {variant: file name}."""
    written = {}
    unicode = bool(drive.option("unicode"))
    if drive.kind == KIND_SAP:
        for variant, language, name in sap_file_names(drive):
            table = drive.tables[variant]
            view = _GermanView(table) if language == "Ge" else table
            control = variant if variant != "Default" else "Speed"
            lines = files.par_lines(lib.root_name(drive), "%x" % drive.version,
                                    hw_version(drive, control), view.groups)
            files.write_lines(os.path.join(OUT, name), lines, unicode)
            written.setdefault(variant, name)
        return written
    for variant, table in drive.tables.items():
        name = par_file_name(drive, variant)
        if drive.kind == KIND_PANEL:
            os_version = drive.option("scan_version")
            hw = drive.option("sw_text")
        else:
            version = table.find(3301) or table.find(706)
            os_version = "%x" % version.raw
            hw = "EUR_400V_SCALAR" if variant == "Default" else "US_500V_SCALAR"
        lines = files.par_lines(lib.root_name(drive), os_version, hw,
                                table.groups)
        files.write_lines(os.path.join(OUT, name), lines, unicode)
        written[variant] = name
        if variant == "Default" and drive.option("german_table"):
            name = name.replace("_En.par", "_Ge.par")
            lines = files.par_lines(lib.root_name(drive), os_version, hw,
                                    _GermanView(table).groups)
            files.write_lines(os.path.join(OUT, name), lines, unicode)
            written["Ge"] = name
    return written


# --------------------------------------------------------------------------
# Drive text files

def unit_code(unit):
    if not unit:
        return 0
    return UNITS.index(unit) + 1


def write_drive_texts(drive):
    table = lib.canonical_table(drive)
    records = []
    for code, unit in enumerate(UNITS, start=1):
        records.append(files.text_record("UNN", code, [unit]))
    for group in table.groups:
        records.append(files.text_record(
            "GRN", group.number, [group.name, "", group.name_de or ""]))
    records.append(files.text_record(
        "GRNH", 99, ["Motor rating plate data and the application macro",
                     "", "Typenschilddaten des Motors und Applikationsmakro"]))
    shared = {}
    for p in table.params():
        key = p.group * 100 + p.index
        records.append(files.text_record("PAN", key,
                                         [p.name, "", p.name_de or ""]))
        if p.group == 99 and p.index in (5, 6, 7, 8, 9):
            records.append(files.text_record(
                "PANH", key, ["Value from the motor's rating plate", "",
                              "Wert vom Typenschild des Motors"]))
        if not p.values or p.list_type() != 1:
            continue
        signature = (tuple(p.values), tuple(p.values_de or ()), p.raw_min())
        if signature in shared:
            shared[signature].append(key)
            continue
        shared[signature] = [key]
        for position, text in enumerate(p.values):
            if text == EXCLUDED:
                continue
            german = p.values_de[position] if p.values_de else ""
            records.append(files.text_record(
                "VAN", key, [text, "", german],
                value=p.list_value_of(position)))
    # Lists that several parameters share are written once and copied.
    for keys in shared.values():
        if len(keys) > 1:
            records.append("VAN+\t" + "&".join("%d" % k for k in keys))
    for code, text, german in lib.FAULTS:
        records.append(files.text_record("FAN", code, [text, "", german]))
    records.append("FDN\t1\t\t\t\t\tOutput current exceeded the trip level")
    for code, text, german in lib.ALARMS:
        records.append(files.text_record("ALN", code, [text, "", german]))
    records.append(files.text_record("NON", 1, ["PARAMETER BACKUP READY", "",
                                                "PARAMETERSICHERUNG FERTIG"]))
    name = "%sTexts.txt" % drive.name
    files.write_lines(os.path.join(OUT, name), records,
                      bool(drive.option("unicode")))
    return name


# --------------------------------------------------------------------------
# Definition files

def monitor_sections(entries):
    return [(name, [("Register", register), ("Resolution", "%d" % res),
                    ("Unit", unit)])
            for name, register, res, unit in entries]


def wizard_section(drive, version_texts):
    wizard = drive.option("wizard")
    if not wizard:
        return []
    if isinstance(wizard, str):
        wizard = {"En": wizard, "Ge": wizard}
    entries = []
    for version_text in version_texts:
        for language in ("En", "Ge"):
            entries.append(("Code%s%s" % (version_text, language),
                            wizard[language]))
    entries += [("DefaultEn", wizard["En"]), ("DefaultGe", wizard["Ge"]),
                ("Default", wizard["En"])]
    return [("Wizard", entries)]


def external_apps(drive):
    if drive.name == "MVR876":
        return [("ExternalApp", [
            ("App1", "apps/drivelog.sh"),
            ("App1Description", "Drive event log"),
            ("App1Available", "Online"),
            ("App2", "apps/drivelog.sh"),
            ("App2Description", "Drive event log (stored)"),
            ("App2Available", "Offline")])]
    if drive.name in ("MVR612", "MVR936"):
        return [("ExternalApp", [
            ("App1", "apps/drivelog.sh"),
            ("App1Description", "Drive event log"),
            ("App1Available", "Always")])]
    return []


def code_list(section, numbers):
    return [(section, [("Code%d" % (n + 1), "%d" % number)
                       for n, number in enumerate(numbers)])]


def fault_logger(registers, texts):
    entries = [("RegisterCount", "%d" % len(registers))]
    entries += [("Register%d" % (n + 1), "%d" % r)
                for n, r in enumerate(registers)]
    entries += [("Code%d" % code, text) for code, text in texts]
    return [("FaultLogger", entries)]


AC_MONITORS = [("AdvancedStatus", "304", 1, ""),
               ("AdvancedCommand", "302", 1, ""),
               ("AdvancedStatus2", "305", 1, ""),
               ("AdvancedCommand2", "301", 1, ""),
               ("Frequency", "103", 10, "Hz"), ("Current", "104", 10, "A"),
               ("Power", "106", 10, "kW"), ("Speed", "102", 1, "rpm")]


def reference_entries(register, low, high, resolution, unit, read_back=None):
    entries = [("Register", register)]
    if read_back:
        entries.append(("ReadRegister", read_back))
    return entries + [("Min", "%d" % low), ("Max", "%d" % high),
                      ("Resolution", "%d" % resolution), ("Unit", unit)]


def control_sections(status_register, status_bits, monitors, command_register,
                     command_bits, reference=None):
    """Status, monitor, command and reference sections; a register of None
    leaves the entry out (SAP drives exchange both words in one message)."""
    def with_register(register, bits):
        return ([("Register", register)] if register else []) + list(bits)
    sections = [("Status", with_register(status_register, status_bits))]
    sections += monitor_sections(monitors)
    sections += [("Command", with_register(command_register, command_bits))]
    if reference:
        sections += [("Reference", reference)]
    return sections


def finish_definition(drive, sections):
    sections = sections + [("IOMappingTable", lib.io_mapping(drive))]
    check_definition_registers(drive, lib.canonical_table(drive), sections)
    return sections


def register_definition(drive, par_names):
    version = drive.version
    sections = wizard_section(drive, ["%d" % version])
    if drive.drive_type == 1:
        param_table = [("Register", "3301"), ("Default", par_names["Default"]),
                       ("DefaultVersion", "%x" % version),
                       ("Code%dEn" % version, par_names["Default"])]
        if drive.name == "MVR612":
            low_hvac, high_hvac = 0x9A10, 0xA110
            param_table += [
                ("Code%dAm" % version, par_names["Am"]),
                ("Code%dLAm" % low_hvac, par_names["HVAC"]),
                ("Code%dLOAm" % low_hvac, par_names["HVAC"]),
                ("Code%dAm" % high_hvac, par_names["HVAC"]),
                ("DefaultH", par_names["HVAC"]),
                ("DefaultL", par_names["HVAC"]),
                ("DefaultLO", par_names["HVAC"])]
        sections += [("ParameterTable", param_table),
                     ("Language", [("Register", "9901")])]
        sections += external_apps(drive)
        sections += code_list("ChangingAffectsToOther",
                              [9902, 1501, 3401, 3408, 3415])
        if drive.name == "MVR612":
            sections += [("ExtendedParSet", [("Register", "1611"),
                                             ("Value", "1")])]
        sections += control_sections(
            "303", lib.AC_STATUS, AC_MONITORS, "301", lib.AC_COMMAND,
            reference_entries("310", 0, 500, 10, "Hz"))
        sections += fault_logger([401, 412, 413],
                                 [(c, t) for c, t, _ in lib.FAULTS])
    else:
        german = par_names.get("Ge", par_names["Default"])
        sections += [("ParameterTable", [
            ("Register", "706"), ("Default", par_names["Default"]),
            ("DefaultVersion", "%x" % version),
            ("Code%dEn" % version, par_names["Default"]),
            ("Code%dGe" % version, german)]),
            ("Language", [("Register", "701")])]
        sections += code_list("ChangingAffectsToOther", [201])
        sections += control_sections(
            "80", lib.DC_STATUS,
            [("AdvancedStatus", "708", 1, ""), ("AdvancedCommand", "81", 1, ""),
             ("Frequency", "303", 1, "V"), ("Current", "301", 1, "A"),
             ("Power", "319", 10, "kW"), ("Speed", "505", 1, "rpm")],
            "81", lib.DC_COMMAND, reference_entries("82", -6500, 6500, 1, "rpm"))
        sections += fault_logger([713, 714], lib.DC_FAULTS)
    return finish_definition(drive, sections)


def sap_definition(drive, text_file):
    table = lib.canonical_table(drive)
    version_text = "%x" % drive.version
    alias = "%x" % (drive.version + 1)
    sections = wizard_section(drive, [version_text])
    version_register = "3301" if drive.drive_type == 1 else "401"
    sections += [("ParameterTable", [
        ("Register", version_register), ("Default", text_file),
        ("DefaultVersion", "DIRECTORY"), ("Code%s" % alias, version_text)])]
    sections += [("Font", [("Code0", "Arial,8"), ("Code1", "Arial,8"),
                           ("Code2", "Arial,8")])]
    sections += external_apps(drive)
    if drive.drive_type == 1:
        affecting = [9901, 9902, 9904, 1501]
        for number in (1507, 1808, 3401, 3408, 3415):
            if table.find(number):
                affecting.append(number)
        sections += code_list("ChangingAffectsToOther", affecting)
        if drive.name == "MVR876":
            sections += [("ExtendedParSet", [("Register", "1611"),
                                             ("Value", "1")])]
        sections += control_sections(None, lib.SAP_STATUS, AC_MONITORS, None,
                                     lib.SAP_COMMAND)
        sections += fault_logger([401, 412, 413], [])
    else:
        sections += code_list("ChangingAffectsToOther", [9907])
        sections += code_list("ParameterSignals", [104, 113])
        sections += control_sections(
            None, lib.SAP_STATUS,
            [("AdvancedStatus", "802", 1, ""), ("AdvancedCommand", "702", 1, ""),
             ("AdvancedStatus2", "803", 1, ""),
             ("AdvancedCommand2", "701", 1, ""),
             ("Frequency", "113", 1, "V"), ("Current", "115", 1, "A"),
             ("Power", "108", 10, "kW"), ("Speed", "104", 1, "rpm")],
            None, lib.SAP_COMMAND)
    return finish_definition(drive, sections)


def panel_definition(drive, sharing):
    backups = {}
    for other in [drive] + sharing:
        backups.update(other.option("backup", {}))
    sections = [
        ("Information", [("IntegerBugWorkaroundRegister", "99.07"),
                         ("SWVersionRegister", "33.01")]),
        ("ParameterTable", [("Register", "33.1")]),
        ("Backup", sorted(backups.items())),
    ]
    sections += external_apps(drive)
    sections += code_list("ChangingAffectsToOther",
                          [99 * 256 + 2, 99 * 256 + 4])
    sections += control_sections(
        "8.1", lib.PL_STATUS,
        [("AdvancedStatus", "8.2", 1, ""), ("AdvancedCommand", "7.2", 1, ""),
         ("AdvancedStatus2", "8.3", 1, ""), ("AdvancedCommand2", "7.3", 1, ""),
         ("Frequency", "1.3", 100, "Hz"), ("Current", "1.4", 10, "A"),
         ("Power", "1.6", 10, "kW"), ("Speed", "1.2", 1, "rpm")],
        "7.1", lib.PL_COMMAND,
        reference_entries("200.3", -18000, 18000, 1, "rpm", "200.4"))
    return finish_definition(drive, sections)


def backup_definition(drive, application):
    checks = ["33.1", "33.2"] + (["33.3"] if application == "Spinning" else [])
    pause = {"Standard": "Pause2", "PFC": "Pause5", "Spinning": "2Pause"}
    items = ["97.1", "97.2", pause[application], "97.3", "97.4", "97.5",
             "97.6"]
    check = [("Count", "%d" % len(checks))]
    check += [("Parameter%d" % (n + 1), c) for n, c in enumerate(checks)]
    params = [("Count", "%d" % len(items))]
    params += [("Parameter%d" % (n + 1), c) for n, c in enumerate(items)]
    params.append(("Lock", "16.2"))
    return [("Check", check), ("Parameters", params)]


# --------------------------------------------------------------------------
# Registers that definition files name

def _register_of(drive, text):
    if "." in text:
        group, index = text.split(".")[:2]
        return int(group) * 256 + int(index)
    return int(text)


SECTION_NOTES = {
    "Status": "status word", "Command": "command word",
    "Reference": "reference", "AdvancedStatus": "advanced status word",
    "AdvancedCommand": "advanced command word",
    "AdvancedStatus2": "advanced status word 2",
    "AdvancedCommand2": "advanced command word 2",
    "Frequency": "status panel: frequency", "Current": "status panel: current",
    "Power": "status panel: power", "Speed": "status panel: speed",
    "ParameterTable": "software version register",
    "Language": "language register",
}


def definition_registers(drive, sections):
    """(register, note) for every parameter a definition file names."""
    found = []
    io_keys = {}
    for section, entries in sections:
        values = dict(entries)
        if section in SECTION_NOTES:
            if "Register" in values:
                found.append((_register_of(drive, values["Register"]),
                              SECTION_NOTES[section]))
            if "ReadRegister" in values:
                found.append((_register_of(drive, values["ReadRegister"]),
                              "reference read-back"))
        elif section == "ChangingAffectsToOther":
            for _, value in entries:
                found.append((int(value), "changing affects other parameters"))
        elif section == "ParameterSignals":
            for _, value in entries:
                found.append((int(value), "parameter signal"))
        elif section == "ExtendedParSet":
            found.append((int(values["Register"]), "extended parameter set"))
        elif section == "FaultLogger":
            for key, value in entries:
                if re.fullmatch(r"Register\d+", key):
                    found.append((int(value), "fault logger"))
        elif section == "Information":
            notes = {"IntegerBugWorkaroundRegister":
                     "read after a group's parameter list",
                     "SWVersionRegister": "software version text"}
            for key, value in entries:
                found.append((_register_of(drive, value), notes[key]))
        elif section == "IOMappingTable":
            for key, value in entries:
                if key.endswith("Type"):
                    continue
                for entry in value.split(";"):
                    if entry:
                        io_keys.setdefault(int(entry.split(",")[0]),
                                           []).append(key)
        elif section == "Backup":
            for _, bck in entries:
                found += backup_registers(drive, bck)
    for register, keys in io_keys.items():
        found.append((register, "I/O mapping: " + ", ".join(keys)))
    return found


def backup_registers(drive, bck):
    application = next(a for a, name in _all_backups(drive).items()
                       if name == bck)
    found = []
    for section, entries in backup_definition(drive, application):
        for key, value in entries:
            if key == "Count" or "Pause" in value:
                continue
            note = {"Check": "backup check",
                    "Parameters": "identification run result"}[section]
            if key == "Lock":
                note = "parameter lock"
            found.append((_register_of(drive, value), note))
    return found


def _all_backups(drive):
    backups = {}
    for other in lib.LIBRARY:
        if other.definition == drive.definition:
            backups.update(other.option("backup", {}))
    return backups


def check_definition_registers(drive, table, sections):
    for register, note in definition_registers(drive, sections):
        if table.find(register) is None:
            raise ValueError("%s: %s names register %d that the table lacks"
                             % (drive.name, note, register))


# --------------------------------------------------------------------------
# Links under the names the program forms

def link(name, target):
    path = os.path.join(OUT, name)
    if os.path.lexists(path):
        if os.path.islink(path) and os.readlink(path) == target:
            return
        os.remove(path)
    os.symlink(target, path)


def family_name(drive):
    return "%s%d.ini" % ("Mvr" if drive.drive_type == 1 else "Gvr", drive.model)


# --------------------------------------------------------------------------
# referenced-parameters.tsv

def drive_references(drive):
    name = lib.root_name(drive)
    items = []
    if drive.kind == KIND_REGISTER:
        items += refs.register_identification(drive.drive_type, drive.model)
    if drive.kind == KIND_SAP:
        items += refs.sap_identification(drive.drive_type)
    if name in ("MVK876", "MVR275"):
        items += refs.first_generation(6 if name == "MVK876" else 3,
                                       name == "MVR275")
    if name in ("MVR296", "MVR297"):
        items += refs.second_generation("296")
    if drive.option("sequence"):
        items += refs.sequence_programming(drive.option("sequence"))
    if name == "MVR876":
        items += refs.second_generation("876")
    if name == "MVR265":
        items += refs.second_generation("265")
    if name == "MVR612":
        items += refs.default_wizard()
    if name == "GVR612" and drive.kind == KIND_REGISTER:
        items += refs.dc_wizard()
    return items


def tsv_rows(drive, table, file_name, sections):
    items = drive_references(drive) + definition_registers(drive, sections)
    seen = {}
    for number, note in items:
        seen.setdefault(number, [])
        if note not in seen[number]:
            seen[number].append(note)
    rows = []
    for number in sorted(seen):
        p = table.find(number)
        if p is None:
            raise ValueError("%s lacks referenced parameter %d"
                             % (drive.name, number))
        used_by = "; ".join(seen[number])
        if drive.kind == KIND_PANEL:
            used_by = "%d.%02d: %s" % (p.group, p.index, used_by)
        rows.append("%s\t%d\t%d\t%s" % (file_name, number, p.dtype,
                                         used_by))
    return rows


# --------------------------------------------------------------------------

KIND_NAMES = {KIND_REGISTER: "register", KIND_SAP: "sap", KIND_PANEL: "panellink"}


def library_rows(par_names):
    """The lines of library.tsv: a drive a line in node order, with the file
    pvnsim builds it from; the place of its definition file in the program's
    default list, or "-"."""
    rows = ["# The drives of the sample library as pvnsim puts them on its bus: node,",
            "# kind, drive type (1 AC, 2 DC), model, definition file, parameter file,",
            "# the model a SAP drive reports (- for none), and the place of the",
            "# definition file in the program's default list of definition files",
            "# (DriveIniFiles/List; - for none). Written by tools/generate.py; the build",
            "# reads it (cmake/SampleLibrary.cmake).",
            "node\tkind\ttype\tmodel\tdefinition\tparameters\tmodel_text\toffered"]
    for drive in sorted(lib.LIBRARY, key=lambda d: d.option("node")):
        names = par_names[drive.name]
        rows.append("\t".join([
            "%d" % drive.option("node"), KIND_NAMES[drive.kind],
            "%d" % drive.drive_type, lib.root_name(drive), drive.definition,
            names.get("Default") or names["Vector"],
            drive.option("model_text", "-") if drive.kind == KIND_SAP else "-",
            "%d" % drive.option("offered") if drive.option("offered") else "-"]))
    return rows


def main():
    lib.build_tables()
    all_par_names = {}
    tsv = ["file\tparameter\tdata_type\tused_by"]
    panel_shares = {}
    for drive in lib.LIBRARY:
        if drive.option("shares_definition"):
            panel_shares.setdefault(drive.definition, []).append(drive)
    for drive in lib.LIBRARY:
        for table in drive.tables.values():
            check_table(drive, table)
        par_names = write_parameter_files(drive)
        all_par_names[drive.name] = par_names
        sections = None
        if drive.kind == KIND_REGISTER:
            sections = register_definition(drive, par_names)
        elif drive.kind == KIND_SAP:
            text_file = write_drive_texts(drive)
            sections = sap_definition(drive, text_file)
        else:
            for application in drive.option("backup", {}):
                bck = drive.option("backup")[application]
                files.write_lines(os.path.join(OUT, bck), files.ini_lines(
                    backup_definition(drive, application)))
            if not drive.option("shares_definition"):
                sections = panel_definition(
                    drive, panel_shares.get(drive.definition, []))
            else:
                owner = next(d for d in lib.LIBRARY
                             if d.definition == drive.definition
                             and not d.option("shares_definition"))
                sections = panel_definition(owner, [drive])
        if not drive.option("shares_definition"):
            files.write_lines(os.path.join(OUT, drive.definition),
                              files.ini_lines(sections))
        # One set of rows per drive; the register drive with several
        # tables gets one per table.
        for variant, table in drive.tables.items():
            name = par_names.get(variant)
            if name and (variant != "Scalar"):
                tsv += tsv_rows(drive, table, name, sections)
    # Names under which the program opens definition files.
    for drive in lib.LIBRARY:
        if drive.kind == KIND_PANEL:
            continue
        alias = family_name(drive)
        if alias != drive.definition and not os.path.exists(
                os.path.join(OUT, alias)):
            link(alias, drive.definition)
    link("MVR876.INI", "MVR876.ini")
    link("MVK876.INI", "MVK876.ini")
    files.write_lines(os.path.join(OUT, "referenced-parameters.tsv"), tsv)
    files.write_lines(os.path.join(OUT, "library.tsv"), library_rows(all_par_names))
    print("drive library written to %s" % OUT)


if __name__ == "__main__":
    main()
