"""The drives of the library: their tables, files and definition entries."""

import re

import pvnfamilies as fam
import pvnlists as lists
from pvnbuild import place, KIND_REGISTER, KIND_SAP, KIND_PANEL
from pvnmodel import EXCLUDED

# --------------------------------------------------------------------------
# Bit models of the three kinds of control (documented in README.md)

# AC drives, register and SAP alike: status word (register drives 03.03,
# SAP drives the 32-bit word of the reference message) and command word
# (register drives 03.01).
AC_STATUS = [("Running", "0x0004"), ("Faulted", "0x0008"),
             ("Warning", "0x0080"), ("Control", "0x0200"),
             ("ReverseActual", "0x0400")]
AC_COMMAND = [("Start", "0x0008"), ("Stop", "0x0010"), ("Forward", "0x0020"),
              ("Reverse", "0x0800"), ("Reset", "0x0080"),
              ("ResetACK", "0x0100"), ("Control", "0x0400")]

# Register DC drive: status word register 80, control word register 81.
DC_STATUS = [("Running", "0x0004"), ("Faulted", "0x0008"),
             ("Warning", "0x0080"), ("Control", "0x0200"),
             ("ReverseActual", "0x1000"), ("ForwardActual", "0x2000")]
DC_COMMAND = [("Start", "0xA800"), ("Stop", "0x0400"), ("Reset", "0x0080"),
              ("ContactorON", "0x0800"), ("ContactorOFF", "0x0100"),
              ("Control", "0x0200")]

SAP_STATUS = AC_STATUS + [("MaintenanceRequest", "0x00010000")]
SAP_COMMAND = AC_COMMAND

# Panel-link drives: main status word 8.01, main control word 7.01.
PL_STATUS = [("Running", "0x0006"), ("Faulted", "0x0008"),
             ("Warning", "0x0080"), ("Control", "0x0200"),
             ("ReverseActual", "0x0800")]
PL_COMMAND = [("Start", "0x0008"), ("Stop", "0x0010"), ("Forward", "0x0020"),
              ("Reverse", "0x0040"), ("Reset", "0x0080"),
              ("ResetACK", "0x0100")]

FAULTS = [(1, "OVERCURRENT", "UEBERSTROM"), (2, "DC OVERVOLT", "DC UEBERSPANN"),
          (3, "DEV OVERTEMP", "UEBERTEMPERATUR"), (4, "SHORT CIRC", "KURZSCHLUSS"),
          (6, "DC UNDERVOLT", "DC UNTERSPANN"), (7, "AI1 LOSS", "AI1 VERLUST"),
          (8, "AI2 LOSS", "AI2 VERLUST"), (9, "MOT OVERTEMP", "MOT UEBERTEMP"),
          (10, "PANEL LOSS", "PANEL VERLUST"), (11, "ID RUN FAIL", "ID LAUF FEHLER"),
          (12, "MOTOR STALL", "MOTOR BLOCKIERT"), (14, "EXT FAULT 1", "EXT FEHLER 1"),
          (15, "EXT FAULT 2", "EXT FEHLER 2"), (16, "EARTH FAULT", "ERDSCHLUSS"),
          (22, "SUPPLY PHASE", "NETZPHASE"), (24, "OVERSPEED", "UEBERDREHZAHL"),
          (28, "SERIAL 1 ERR", "SERIELL 1 FEHLER")]
ALARMS = [(2001, "OVERCURRENT", "UEBERSTROM"), (2002, "OVERVOLTAGE", "UEBERSPANNUNG"),
          (2003, "UNDERVOLTAGE", "UNTERSPANNUNG"), (2004, "DIR LOCK", "DREHR SPERRE"),
          (2005, "IO COMM", "IO KOMM"), (2006, "AI1 LOSS", "AI1 VERLUST"),
          (2007, "AI2 LOSS", "AI2 VERLUST"), (2008, "PANEL LOSS", "PANEL VERLUST"),
          (2009, "DEVICE OVERTEMP", "GERAET UEBERTEMP"),
          (2010, "MOTOR TEMP", "MOTORTEMPERATUR"), (2011, "UNDERLOAD", "UNTERLAST"),
          (2012, "MOTOR STALL", "MOTOR BLOCKIERT"), (2013, "AUTORESET", "AUTOQUITTIERUNG"),
          (2018, "PID SLEEP", "PID SCHLAF"), (2021, "START ENABLE 1 MISSING",
                                               "STARTFREIGABE 1 FEHLT")]
DC_FAULTS = [(1, "AUX UNDERVOLTAGE"), (2, "ARMATURE OVERCURRENT"),
             (3, "ARMATURE OVERVOLTAGE"), (4, "CONVERTER OVERTEMP"),
             (5, "EARTH FAULT"), (6, "MOTOR OVERTEMP"), (7, "MOTOR OVERLOAD"),
             (8, "I/O BOARD NOT FOUND"), (9, "MAINS SYNCHRONISATION"),
             (10, "MAINS UNDERVOLTAGE"), (11, "MAINS OVERVOLTAGE"),
             (12, "FIELD OVERCURRENT"), (13, "FIELD UNDERCURRENT"),
             (14, "SPEED MEASUREMENT"), (15, "TACHO POLARITY"),
             (16, "MOTOR STALLED"), (17, "OVERSPEED")]

# --------------------------------------------------------------------------
# Drive descriptions


class Drive:
    """One drive model of the library.

    Options the other parts of the project read through library.tsv: node
    (where pvnsim puts the drive on its bus), model_text (what a SAP drive
    reports as its model) and offered (the place of the definition file in the
    program's default list of definition files, DriveIniFiles/List).
    """

    def __init__(self, name, kind, drive_type, model, family, version,
                 definition, **options):
        self.name = name
        self.kind = kind                # register, sap or panel
        self.drive_type = drive_type    # 1 AC, 2 DC
        self.model = model
        self.family = family            # function returning specs, params
        self.version = version          # software version (register value)
        self.definition = definition    # definition file name
        self.options = options
        self.tables = {}                # variant name -> Table

    def option(self, key, default=None):
        return self.options.get(key, default)


def _family(fn, *args, **kwargs):
    return lambda: fn(*args, **kwargs)


def _sap_industrial(name, model, version, relays, aos, transistor, **kw):
    sequence = kw.pop("sequence", None)
    small = kw.pop("small", False)
    options = dict(kw)
    drive = Drive(
        name, KIND_SAP, 1, model,
        _family(fam.industrial, name, version, relays, aos, transistor,
                sequence, speed_limits=not small, torque=not small,
                vector=not small),
        version, name + ".ini", small=small, sequence=sequence, **options)
    drive.vector_family = _family(fam.industrial, name, version, relays, aos,
                                  transistor, sequence,
                                  speed_limits=not small, torque=not small,
                                  vector=True)
    drive.scalar_family = _family(fam.industrial, name, version, relays, aos,
                                  transistor, sequence,
                                  speed_limits=not small, torque=not small,
                                  vector=False)
    return drive


LIBRARY = [
    # Register drives ------------------------------------------------------
    Drive("MVR612", KIND_REGISTER, 1, 612,
          _family(fam.register_ac, 612, 0x0231), 0x0231, "MVR612.ini",
          wizard="MVR612DefaultWizard.dll", node=1, offered=3,
          serial=(0x0012, 0x3456)),
    Drive("MVR720", KIND_REGISTER, 1, 720,
          _family(fam.register_ac, 720, 0x0150, serial=(0x0017, 0x2001)),
          0x0150, "MVR720.ini", node=15, offered=1),
    Drive("MVR740", KIND_REGISTER, 1, 740,
          _family(fam.register_ac, 740, 0x0160, serial=(0x0017, 0x4002)),
          0x0160, "MVR740.ini", node=16, offered=2),
    Drive("GVR612", KIND_REGISTER, 2, 612,
          _family(fam.register_dc, 612, 0x0120), 0x0120, "GVR612.ini",
          wizard="WZ_4417K.dll", node=2, german_table=True, offered=4),
    # SAP drives -----------------------------------------------------------
    _sap_industrial("MVR876", 876, 0x2410, 3, 2, False,
                    wizard={"En": "MVR876WizardGerman.dll",
                            "Ge": "MVR876WizardGerman.dll"},
                    unicode=True, german_table=True, node=3, offered=5,
                    model_text="01-4I-07A2-4", external=True),
    Drive("MVK876", KIND_SAP, 1, 876,
          _family(fam.hvac, "MVK876", 0x2720, 6), 0x2720, "MVK876.ini",
          wizard={"En": "MVK876Wizard.dll", "Ge": "MVK876Wizard.dll"},
          unicode=True, directory="MVR876", application="HVAC", node=4,
          model_text="01-4H-07A2-4", hvac=True),
    _sap_industrial("MVR296", 296, 0x3A20, 1, 1, True, sequence="basic",
                    wizard={"En": "MVR296WizardGerman.dll",
                            "Ge": "MVR296WizardGerman.dll"},
                    node=5, offered=6, model_text="01-4I-04A1-4"),
    _sap_industrial("MVR297", 297, 0x3B10, 1, 1, True, sequence="extended",
                    wizard={"En": "MVR297Wizard.dll", "Ge": "MVR297Wizard.dll"},
                    node=6, offered=7, model_text="01-4N-04A1-4"),
    _sap_industrial("MVR265", 265, 0x2650, 1, 1, True, small=True,
                    wizard={"En": "MVR265Wizard.dll",
                            "Ge": "MVR265WizardGerman.dll"},
                    node=7, offered=8, model_text="01-2I-02A4-2"),
    Drive("MVR275", KIND_SAP, 1, 275,
          _family(fam.hvac, "MVR275", 0x2750, 3, flux_optimisation=False),
          0x2750, "MVR275.ini",
          wizard={"En": "MVR275Wizard.dll", "Ge": "MVR275Wizard.dll"},
          node=8, offered=9, model_text="01-5V-03A9-4", hvac=True),
    _sap_industrial("MVT874", 874, 0x1874, 3, 2, False, node=17, offered=10,
                    model_text="01-4I-12A0-4"),
    _sap_industrial("MVT285", 285, 0x1285, 1, 1, True, small=True, node=18,
                    offered=11, model_text="01-2A-01A8-2"),
    _sap_industrial("MVR873", 873, 0x1873, 3, 2, True, sequence="basic16",
                    node=19, offered=12,
                    model_text="01-6I-15A0-4"),
    _sap_industrial("MVP876", 876, 0x1876, 3, 2, False, node=20, offered=13,
                    model_text="01-4I-09A4-4"),
    Drive("GVR936", KIND_SAP, 2, 936, _family(fam.sap_dc, 936, 0x1190),
          0x1190, "GVR936.ini", unicode=True, node=9, model_text="DC-936"),
    Drive("GVR876", KIND_SAP, 2, 876, _family(fam.sap_dc, 876, 0x1180),
          0x1180, "GVR876.ini", unicode=True, node=10, model_text="DC-876"),
    # Panel-link drives ----------------------------------------------------
    Drive("MVR936", KIND_PANEL, 1, 936,
          _family(fam.large, 936, "Standard", 0x7110), 0x7110, "MvrLStd.ini",
          application="Standard", scan_version="ASLD7110",
          sw_text="AMXR7110", node=11, unicode=True,
          backup={"Standard": "MVR936Standard.bck", "PFC": "MVR936PFC.bck"}),
    Drive("MVR936-PFC", KIND_PANEL, 1, 936,
          _family(fam.large, 936, "PFC", 0x7110), 0x7110, "MvrLStd.ini",
          application="PFC", scan_version="AHLD7110", sw_text="AMXP7110",
          node=13, unicode=True, shares_definition=True),
    Drive("MVR936-Spinning", KIND_PANEL, 1, 936,
          _family(fam.large, 936, "Spinning", 0x7110), 0x7110, "MvrLSpin.ini",
          application="Spinning", scan_version="AVLD7110", sw_text="AMXS7110",
          node=12, unicode=True,
          backup={"Spinning": "MVR936Spinning.bck"}),
    Drive("MVR918", KIND_PANEL, 1, 918,
          _family(fam.large, 918, "PFC", 0x7240), 0x7240, "TovR918.ini",
          application="PFC", scan_version="AHLD7240", sw_text="AMXP7240",
          node=14, backup={"PFC": "MVR918PFC.bck"}),
]


def drive_by_name(name):
    return next(d for d in LIBRARY if d.name == name)


def root_name(drive):
    return drive.name.split("-")[0]


# --------------------------------------------------------------------------
# Tables

def build_tables():
    for drive in LIBRARY:
        if drive.kind == KIND_SAP and drive.drive_type == 1:
            if hasattr(drive, "vector_family"):
                drive.tables["Vector"] = place(KIND_SAP, *drive.vector_family())
                drive.tables["Scalar"] = place(KIND_SAP, *drive.scalar_family())
            else:
                drive.tables["Vector"] = place(KIND_SAP, *drive.family())
                specs, params = drive.family()
                params[9904].default = 3
                drive.tables["Scalar"] = place(KIND_SAP, specs, params)
        else:
            drive.tables["Default"] = place(drive.kind, *drive.family())
    _register_variants()


def _american(params):
    """English (AM) language and a 460 V, 60 Hz motor."""
    params[9901].default = 1
    params[9905].default = 460
    params[9907].default = 60
    params[9908].default = 1750
    params[9909].default = 4
    return params


def _register_variants():
    """Second and third parameter tables of the AC register drive: an
    American English table and an HVAC table."""
    drive = drive_by_name("MVR612")
    specs, params = fam.register_ac(612, 0x0231, serial=(0x0012, 0x3456))
    drive.tables["Am"] = place(KIND_REGISTER, specs, _american(params))
    specs, params = fam.register_ac(612, 0xA110, hvac_macros=True, hvac_flag=1,
                                    serial=(0x0012, 0x3457))
    drive.tables["HVAC"] = place(KIND_REGISTER, specs, _american(params))


def canonical_table(drive):
    return drive.tables.get("Default") or drive.tables["Vector"]


# --------------------------------------------------------------------------
# I/O mapping

AI_SELECTORS = [1103, 1106, 4010, 4016, 4017]


def _inputs_named(text, prefix):
    """Input numbers that a list text names ("DI3U,4D" names 3 and 4)."""
    if not re.match(prefix + r"\d", text):
        return set()
    return {int(d) for d in re.findall(r"\d", text)}


def _codes(p, test):
    if not p.values or p.list_type() != 1:
        return []
    return [p.list_value_of(i) for i, t in enumerate(p.values)
            if t != EXCLUDED and test(t)]


def _type1(table, registers, test):
    entries = []
    for register in registers:
        p = table.find(register)
        if p is None:
            continue
        codes = _codes(p, test)
        if codes:
            entries.append("%d,%s;" % (register, ",".join("%d" % c for c in codes)))
    return "".join(entries)


def io_mapping(drive):
    table = canonical_table(drive)
    entries = []

    def numbered(prefix, items):
        # The run of numbered keys ends at the first missing number.
        for n, (text, io_type) in enumerate(items, start=1):
            if not text:
                raise ValueError("%s: gap in %s mapping" % (drive.name, prefix))
            entries.append(("%s%d" % (prefix, n), text))
            entries.append(("%s%dType" % (prefix, n), "%d" % io_type))

    if drive.kind == KIND_PANEL:
        reg = lambda g, i: g * 256 + i
        selectors = [reg(11, 3), reg(11, 6)]
        numbered("AI", [(_type1(table, selectors,
                                lambda t, n=n: "AI%d" % n in t), 1)
                        for n in (1, 2)])
        numbered("AO", [("%d" % reg(15, 1), 0)])
        di_users = [reg(10, 1), reg(10, 2), reg(11, 2), reg(16, 1),
                    reg(16, 4), reg(22, 1), reg(30, 3)]
        numbered("DI", [(_type1(table, di_users,
                                lambda t, n=n: n in _inputs_named(t, "DI")), 1)
                        for n in range(1, 7)])
        numbered("RO", [("%d" % reg(14, i), 0) for i in (1, 3, 4)])
        return entries

    if drive.drive_type == 2 and drive.kind == KIND_REGISTER:
        numbered("AI", [("626", 0), ("627", 0)])
        numbered("AO", [("605", 0), ("608", 0)])
        numbered("DI", [("%d" % (615 + n), 0) for n in range(1, 7)])
        numbered("DO", [("%d" % (610 + n), 0) for n in range(1, 6)])
        return entries

    if drive.drive_type == 2:
        numbered("AI", [(_type1(table, [1103],
                                lambda t, n=n: "AI%d" % n in t), 1)
                        for n in (1, 2)])
        return entries

    numbered("AI", [(_type1(table, AI_SELECTORS,
                            lambda t, n=n: "AI%d" % n in t), 1)
                    for n in (1, 2)])
    numbered("AO", [("%d" % (1501 + 6 * n), 2) for n in range(2)
                    if table.find(1501 + 6 * n)])
    if table.find(1805):
        entries.append(("DO", "1805"))
        entries.append(("DOType", "0"))
    di_users = [p.register for p in table.params()
                if p.values and p.group not in (84, 85)
                and any(_inputs_named(t, "DI") for t in p.values)]
    numbered("DI", [(_type1(table, di_users,
                            lambda t, n=n: n in _inputs_named(t, "DI")), 1)
                    for n in range(1, 7)])
    relays = [r for r in (1401, 1402, 1403, 1410, 1411, 1412) if table.find(r)]
    numbered("RO", [("%d" % r, 0) for r in relays])
    return entries
