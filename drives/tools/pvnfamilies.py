"""Parameter tables of the drive families of the library.

Each family function returns (group specs, parameters); pvnbuild.place
turns them into a table.  Parameters are keyed by group * 100 + index for
register and SAP drives and by (group, index) for panel-link drives.
"""

import struct

from pvnbuild import N, S, L, SL, V, H, HX, T, Z, signal_list
from pvnmodel import (Param, PL_FLOAT, PL_LIST, PL_POINTER, PL_SIGNED16,
                      PL_BINARY, PL_HEX, PL_SIGNED24, PL_BINARY16,
                      PL_UNSIGNED32, TYPE_PARAMETER, TYPE_SIGNAL,
                      TYPE_HEX_READ_ONLY, DT_UNSIGNED, DT_SIGNED)
import pvnlists as lists

# --------------------------------------------------------------------------
# Group names of the AC drives (English, German)

AC_GROUPS = {
    0: ("SYSTEM REGISTERS", "SYSTEMREGISTER"),
    1: ("OPERATING DATA", "BETRIEBSDATEN"),
    3: ("FB ACTUAL SIGNALS", "FB ISTWERTE"),
    4: ("FAULT HISTORY", "FEHLERSPEICHER"),
    10: ("START/STOP/DIR", "START/STOP/DREHR"),
    11: ("REFERENCE SELECT", "SOLLWERTAUSWAHL"),
    12: ("CONSTANT SPEEDS", "KONSTANTDREHZAHLEN"),
    13: ("ANALOG INPUTS", "ANALOGEINGAENGE"),
    14: ("RELAY OUTPUTS", "RELAISAUSGAENGE"),
    15: ("ANALOG OUTPUTS", "ANALOGAUSGAENGE"),
    16: ("SYSTEM CONTROLS", "SYSTEMSTEUERUNG"),
    18: ("FREQ IN & TRAN OUT", "FREQ EIN & TRANS AUS"),
    19: ("TIMER & COUNTER", "TIMER & ZAEHLER"),
    20: ("LIMITS", "GRENZWERTE"),
    21: ("START/STOP", "START/STOP"),
    22: ("ACCEL/DECEL", "BESCHL/VERZOEG"),
    24: ("TORQUE CONTROL", "MOMENTREGELUNG"),
    25: ("CRITICAL SPEEDS", "KRITISCHE DREHZAHLEN"),
    26: ("MOTOR CONTROL", "MOTORREGELUNG"),
    30: ("FAULT FUNCTIONS", "FEHLERFUNKTIONEN"),
    31: ("AUTOMATIC RESET", "AUTOM. QUITTIERUNG"),
    32: ("SUPERVISION", "UEBERWACHUNG"),
    33: ("INFORMATION", "INFORMATION"),
    34: ("PANEL DISPLAY", "PANELANZEIGE"),
    36: ("TIMED FUNCTIONS", "ZEITFUNKTIONEN"),
    40: ("PROCESS PID SET 1", "PROZESS PID SATZ 1"),
    63: ("FIELDBUS SERVICE", "FELDBUS SERVICE"),
    75: ("APPLICATION FLAGS", "APPLIKATIONSKENNUNG"),
    84: ("SEQUENCE PROG", "ABLAUFPROGRAMM"),
    85: ("SEQUENCE PROG 2", "ABLAUFPROGRAMM 2"),
    99: ("START-UP DATA", "INBETRIEBNAHME"),
}


def ac_group_specs(params):
    numbers = sorted({key // 100 for key in params})
    return [(g, AC_GROUPS[g][0], AC_GROUPS[g][1], False) for g in numbers]


# --------------------------------------------------------------------------
# Building blocks of the AC drives

def operating_data(aos=1, sequence=False):
    p = {
        101: S("SPEED & DIR", -30000, 30000, unit="rpm"),
        102: S("SPEED", 0, 30000, unit="rpm"),
        103: S("OUTPUT FREQ", 0, 500, 10, "Hz"),
        104: S("CURRENT", 0, 200, 10, "A"),
        105: S("TORQUE", -200, 200, 10, "%"),
        106: S("POWER", -1000, 1000, 10, "kW"),
        107: S("DC BUS VOLTAGE", 0, 2500, unit="V", default=540),
        109: S("OUTPUT VOLTAGE", 0, 2000, unit="V"),
        110: S("DRIVE TEMP", 0, 150, 10, "\u00b0C", default=31.5),
        111: S("EXTERNAL REF 1", 0, 500, 10, "Hz"),
        112: S("EXTERNAL REF 2", 0, 100, 10, "%"),
        113: SL("CTRL LOCATION", lists.CTRL_LOCATION, default="EXT1"),
        114: S("RUN TIME (R)", 0, 9999, unit="h", default=12),
        115: Z("KWH COUNTER (R)", 65535, "kWh", default=318),
        118: H("DI 1-3 STATUS"),
        119: H("DI 4-6 STATUS"),
        120: S("AI 1", 0, 100, 10, "%"),
        121: S("AI 2", 0, 100, 10, "%"),
        122: H("RO 1-3 STATUS"),
        124: S("AO 1", 0, 20, 10, "mA"),
        126: S("PID 1 OUTPUT", -100, 100, 10, "%"),
        128: S("PID 1 SETPNT", 0, 100, 10, "%"),
        130: S("PID 1 FBK", 0, 100, 10, "%"),
        132: S("PID 1 DEVIATION", -100, 100, 10, "%"),
        137: S("MOTOR TEMP", -10, 200, unit="\u00b0C", default=28),
        140: S("RUN TIME", 0, 655.35, 100, "kh", default=0.01),
    }
    if aos >= 2:
        p[125] = S("AO 2", 0, 20, 10, "mA")
    if sequence:
        p[167] = SL("SEQ PROG STATUS", lists.SP_STATUS)
        p[168] = S("SEQ PROG STATE", 0, 16, default=0)
    return p


def fb_words(register_drive=False):
    p = {
        301: H("FB CMD WORD 1"),
        302: H("FB CMD WORD 2"),
        303: H("FB STS WORD 1"),
        304: H("FB STS WORD 2"),
        305: H("FAULT WORD 1"),
        306: H("FAULT WORD 2"),
        307: H("FAULT WORD 3"),
        308: H("ALARM WORD 1"),
        309: H("ALARM WORD 2"),
    }
    if register_drive:
        p[310] = S("FB REF 1", 0, 500, 10, "Hz")
    return p


def fault_history():
    return {
        401: S("LAST FAULT", 0, 65535, default=14),
        412: S("PREVIOUS FAULT 1", 0, 65535, default=9),
        413: S("PREVIOUS FAULT 2", 0, 65535, default=0),
    }


def start_stop_dir(default_ext2=0):
    return {
        1001: L("EXT1 COMMANDS", lists.EXT_COMMANDS, default="DI1,2"),
        1002: L("EXT2 COMMANDS", lists.EXT_COMMANDS, default=default_ext2),
        1003: L("DIRECTION", lists.DIRECTIONS, base=1, default="REQUEST",
                values_de=lists.DIRECTIONS_DE, name_de="DREHRICHTUNG"),
    }


def reference_select(hz=True):
    unit, top = ("Hz", 500) if hz else ("rpm", 3000)
    res = 10 if hz else 1
    return {
        1101: L("KEYPAD REF SEL", ["REF1(Hz/rpm)", "REF2(%)"], base=1),
        1102: L("EXT1/EXT2 SEL", lists.EXT1_EXT2_SEL, default="EXT1"),
        1103: L("REF1 SELECT", lists.REF1_SELECT, default="AI1"),
        1104: N("REF1 MIN", 0, top, res, unit, default=0),
        1105: N("REF1 MAX", 0, top, res, unit, default=50 if hz else 1500),
        1106: L("REF2 SELECT", lists.REF2_SELECT, default="AI2"),
        1107: N("REF2 MIN", 0, 100, 10, "%", default=0),
        1108: N("REF2 MAX", 0, 100, 10, "%", default=100),
    }


def constant_speeds(timed_mode=False):
    p = {1201: L("CONST SPEED SEL", lists.CONST_SPEED_SEL, base=-14,
                 default="DI3,4", name_de="KONST DREHZ AUSW")}
    for n, value in zip(range(1, 8), (5, 10, 15, 20, 25, 40, 50)):
        p[1201 + n] = N("CONST SPEED %d" % n, 0, 500, 10, "Hz", default=value,
                        name_de="KONST DREHZ %d" % n)
    if timed_mode:
        p[1209] = L("TIMED MODE SEL", lists.TIMED_MODE_SEL, base=1)
    return p


def analog_inputs():
    return {
        1301: N("MINIMUM AI1", 0, 100, 10, "%", default=0),
        1302: N("MAXIMUM AI1", 0, 100, 10, "%", default=100),
        1303: N("FILTER AI1", 0, 10, 10, "s", default=0.1),
        1304: N("MINIMUM AI2", 0, 100, 10, "%", default=20),
        1305: N("MAXIMUM AI2", 0, 100, 10, "%", default=100),
        1306: N("FILTER AI2", 0, 10, 10, "s", default=0.1),
    }


def relay_outputs(relays):
    p = {}
    defaults = ["READY", "RUN", "FAULT(-1)", "NOT SEL", "NOT SEL", "NOT SEL"]
    for n in range(1, relays + 1):
        register = 1400 + n if n <= 3 else 1406 + n
        p[register] = L("RELAY OUTPUT %d" % n, lists.RELAY_SIGNALS,
                        default=defaults[n - 1])
    for n in range(1, relays + 1):
        on_delay = 1404 + 2 * (n - 1) if n <= 3 else 1413 + 2 * (n - 4)
        p[on_delay] = N("RO%d ON DELAY" % n, 0, 3600, 10, "s", default=0)
        p[on_delay + 1] = N("RO%d OFF DELAY" % n, 0, 3600, 10, "s",
                            default=1.5 if n == 1 else 0)
    return p


def analog_outputs(count, content_list, references=False):
    p = {}
    for n in range(count):
        base = 1501 + 6 * n
        out = n + 1
        p[base] = L("AO%d CONTENT SEL" % out, content_list, base=99,
                    default=103 if n == 0 else 104)
        if references:
            ref = "#cp%d#" % base
            refs = {"min": ref, "max": ref, "res": ref, "unit": ref}
            p[base + 1] = N("AO%d CONTENT MIN" % out, 0, 0, refs=refs)
            p[base + 2] = N("AO%d CONTENT MAX" % out, 0, 0, refs=refs,
                            default=0)
        else:
            p[base + 1] = N("AO%d CONTENT MIN" % out, 0, 500, 10, "Hz",
                            default=0)
            p[base + 2] = N("AO%d CONTENT MAX" % out, 0, 500, 10, "Hz",
                            default=50)
        p[base + 3] = N("MINIMUM AO%d" % out, 0, 20, 10, "mA", default=0)
        p[base + 4] = N("MAXIMUM AO%d" % out, 0, 20, 10, "mA", default=20)
        p[base + 5] = N("FILTER AO%d" % out, 0, 10, 10, "s", default=0.1)
    return p


def system_controls(hvac=False, parameter_view=True):
    p = {
        1601: L("RUN ENABLE", lists.DI_SELECT_INV, base=-6, default="NOT SEL"),
        1602: L("PARAMETER LOCK", lists.PARAMETER_LOCK, default="OPEN"),
        1603: HX("PASS CODE"),
        1604: L("FAULT RESET SEL", ["KEYPAD", "DI1", "DI2", "DI3", "DI4",
                                    "DI5", "DI6", "START/STOP", "COMM"]),
        1607: L("PARAM SAVE", lists.PARAM_SAVE),
        1608: L("START ENABLE 1", lists.DI_SELECT_INV, base=-6,
                default="NOT SEL"),
        1609: L("START ENABLE 2", lists.DI_SELECT_INV, base=-6,
                default="NOT SEL"),
    }
    if parameter_view:
        p[1611] = L("PARAMETER VIEW", lists.PARAMETER_VIEW, default="LONG VIEW")
    return p


def transistor_output(content_list):
    return {
        1804: L("TO MODE", lists.TO_MODE),
        1805: L("DO SIGNAL", lists.RELAY_SIGNALS, default="FAULT(-1)"),
        1806: N("DO ON DELAY", 0, 3600, 10, "s"),
        1807: N("DO OFF DELAY", 0, 3600, 10, "s"),
        1808: L("FO CONTENT SEL", content_list, base=99, default=102),
        1809: N("FO CONTENT MIN", 0, 30000, unit="rpm", default=0),
        1810: N("FO CONTENT MAX", 0, 30000, unit="rpm", default=1500),
        1811: N("MINIMUM FO", 10, 16000, unit="Hz", default=10),
        1812: N("MAXIMUM FO", 10, 16000, unit="Hz", default=1000),
        1813: N("FILTER FO", 0, 10, 10, "s", default=0.1),
    }


COUNTER_TARGET_NAMES = ["TAR A HI VALUE", "TAR A LO VALUE", "TAR B HI VALUE",
                        "TAR B LO VALUE", "TAR C HI VALUE", "TAR C LO VALUE",
                        "TAR D HI VALUE", "TAR D LO VALUE", "TAR WINDOW ST",
                        "POS CORRECT", "SLOWDOWN WINDOW", "COUNTER RES HI VAL",
                        "COUNTER RES LO VAL", "COUNTER LIMIT HI",
                        "COUNTER LIMIT LO", "DI5 PPR", "COUNTER NUM",
                        "COUNTER DEN"]


def timer_counter(position_counters=False):
    p = {
        1901: N("START DELAY", 0, 600, 100, "s", default=0),
        1902: L("TIMER START", lists.TIMER_START),
        1903: L("TIMER RESET", lists.TIMER_START),
        1904: L("COUNTER ENABLE", lists.COUNTER_ENABLE),
        1905: N("COUNTER LIMIT", 0, 65535, default=1000),
        1906: L("COUNTER INPUT", lists.COUNTER_INPUT),
        1907: L("COUNTER RESET", lists.TIMER_START),
        1908: N("COUNT RESET VAL", 0, 65535),
        1909: N("COUNT DIVIDER", 0, 12),
        1910: L("COUNTER DIR", lists.COUNTER_DIR),
        1911: L("COUNTER START", lists.TIMER_START),
    }
    if position_counters:
        for n, name in enumerate(COUNTER_TARGET_NAMES):
            default = 1 if name in ("COUNTER NUM", "COUNTER DEN") else 0
            p[1912 + n] = N(name, 0, 65535, default=default)
    return p


def limits(speed_limits=True, max_torque=False):
    p = {
        2003: N("MAX CURRENT", 0, 40, 10, "A", default=12.6),
        2005: L("OVERVOLT CTRL", lists.OVERVOLT_CTRL, default="ENABLE"),
        2006: L("UNDERVOLT CTRL", lists.OVERVOLT_CTRL, default="ENABLE"),
        2007: N("MINIMUM FREQ", -500, 500, 10, "Hz", default=0),
        2008: N("MAXIMUM FREQ", -500, 500, 10, "Hz", default=50),
    }
    if speed_limits:
        p[2001] = N("MINIMUM SPEED", -30000, 30000, unit="rpm", default=0)
        p[2002] = N("MAXIMUM SPEED", -30000, 30000, unit="rpm", default=1500)
    if max_torque:
        p[2014] = L("MAX TORQUE SEL", lists.MAX_TORQUE_SEL)
    return p


def start_stop(emergency_stop=False):
    p = {
        2101: L("START FUNCTION", lists.START_FUNCTIONS, base=1,
                default="AUTO"),
        2102: L("STOP FUNCTION", lists.STOP_FUNCTIONS, base=1,
                default="COAST"),
        # 0 switches the magnetising off; other values are a time.
        2103: N("DC MAGN TIME", 0, 10, 100, "s", default=0.3,
                values=["NOT SEL"], list_and_value=True),
    }
    if emergency_stop:
        p[2109] = L("EM STOP SEL", lists.DI_SELECT_INV, base=-6,
                    default="NOT SEL")
    return p


def accel_decel():
    return {
        2201: L("ACC/DEC 1/2 SEL", lists.ACC_DEC_SEL, base=-6,
                default="NOT SEL"),
        2202: N("ACCELER TIME 1", 0, 1800, 10, "s", default=5,
                name_de="BESCHL ZEIT 1"),
        2203: N("DECELER TIME 1", 0, 1800, 10, "s", default=5,
                name_de="VERZOEG ZEIT 1"),
        2204: L("RAMP SHAPE 1", lists.RAMP_SHAPES),
        2205: N("ACCELER TIME 2", 0, 1800, 10, "s", default=60),
        2206: N("DECELER TIME 2", 0, 1800, 10, "s", default=60),
        2207: L("RAMP SHAPE 2", lists.RAMP_SHAPES),
        2208: N("EMERG DEC TIME", 0, 1800, 10, "s", default=1),
    }


def torque_control():
    return {
        2401: N("TORQ RAMP UP", 0, 120, 100, "s", default=0),
        2402: N("TORQ RAMP DOWN", 0, 120, 100, "s", default=0),
    }


def critical_speeds():
    p = {2501: L("CRIT SPEED SEL", lists.OFF_ON)}
    for n in range(1, 4):
        p[2500 + 2 * n] = N("CRIT SPEED %d LO" % n, 0, 500, 10, "Hz")
        p[2501 + 2 * n] = N("CRIT SPEED %d HI" % n, 0, 500, 10, "Hz")
    return p


def motor_control(flux_optimisation=True):
    p = {
        2603: N("IR COMP VOLT", 0, 100, 10, "V", default=10.5),
        2606: V("SWITCHING FREQ", lists.SWITCHING_FREQ, "kHz", default=4),
    }
    if flux_optimisation:
        p[2601] = L("FLUX OPT ENABLE", lists.OFF_ON)
    return p


def fault_functions():
    return {
        3001: L("AI<MIN FUNCTION", lists.AI_MIN_FUNCTION, default="NOT SEL"),
        3002: L("PANEL COMM ERR", ["FAULT", "CONST SP 7", "LAST SPEED"],
                base=1),
        3003: L("EXTERNAL FAULT 1", lists.EXT_FAULT, base=-6,
                default="NOT SEL"),
        3004: L("EXTERNAL FAULT 2", lists.EXT_FAULT, base=-6,
                default="NOT SEL"),
        3005: L("MOT THERM PROT", ["NOT SEL", "FAULT", "ALARM"],
                default="FAULT"),
        3021: N("AI1 FAULT LIMIT", 0, 100, 10, "%", default=0),
        3022: N("AI2 FAULT LIMIT", 0, 100, 10, "%", default=0),
    }


def automatic_reset():
    p = {
        3101: N("NR OF TRIALS", 0, 5, default=0),
        3102: N("TRIAL TIME", 1, 600, 10, "s", default=30),
        3103: N("DELAY TIME", 0, 120, 10, "s", default=6),
    }
    names = ["AR OVERCURRENT", "AR OVERVOLTAGE", "AR UNDERVOLTAGE",
             "AR AI<MIN", "AR EXTERNAL FLT"]
    for n, name in enumerate(names):
        p[3104 + n] = L(name, lists.DISABLE_ENABLE)
    return p


def supervision(signals):
    p = {}
    for n in range(3):
        base = 3201 + 3 * n
        p[base] = L("SUPERV %d PARAM" % (n + 1), signals, base=99,
                    default=[103, 104, 105][n])
        p[base + 1] = N("SUPERV %d LIM LO" % (n + 1), -32768, 32767)
        p[base + 2] = N("SUPERV %d LIM HI" % (n + 1), -32768, 32767,
                        default=100)
    return p


def information(version):
    return {
        3301: H("FIRMWARE", default=version),
        3302: H("LOADING PACKAGE", default=0x2101),
        3303: S("TEST DATE", 0, 65535, default=2623),
        3304: H("DRIVE RATING", default=0x0072),
    }


def panel_display(signals, references=False):
    """Three panel signals: source, source range, display form, unit, range.

    With references the range parameters follow the chosen source (limits,
    resolution, unit and data type) and the displayed range follows the
    display form (resolution) and the unit parameter (unit text).
    """
    p = {}
    for n in range(3):
        base = 3401 + 7 * n
        sig = n + 1
        source = [103, 104, 105][n]
        p[base] = L("SIGNAL %d PARAM" % sig, signals, base=99, default=source)
        if references:
            ref = "#cp%d#" % base
            refs = {"min": ref, "max": ref, "res": ref, "unit": ref,
                    "dtype": ref, "par": ref}
            p[base + 1] = N("SIGNAL %d MIN" % sig, 0, 0, refs=refs)
            p[base + 2] = N("SIGNAL %d MAX" % sig, 0, 0, refs=refs)
        else:
            p[base + 1] = N("SIGNAL %d MIN" % sig, 0, 500, 10, "Hz")
            p[base + 2] = N("SIGNAL %d MAX" % sig, 0, 500, 10, "Hz",
                            default=50)
        p[base + 3] = L("OUTPUT %d DSP FORM" % sig, lists.DISPLAY_FORMS,
                        default="+-0.0")
        p[base + 4] = L("OUTPUT %d UNIT" % sig, lists.PID_UNITS, default="Hz")
        if references:
            refs = {"res": "#p%d#" % (base + 3), "unit": "#p%d#" % (base + 4)}
            p[base + 5] = N("OUTPUT %d MIN" % sig, 0, 1000, refs=refs)
            p[base + 6] = N("OUTPUT %d MAX" % sig, 0, 1000, refs=refs,
                            raw_default=500)
        else:
            p[base + 5] = N("OUTPUT %d MIN" % sig, 0, 500, 10, "Hz")
            p[base + 6] = N("OUTPUT %d MAX" % sig, 0, 500, 10, "Hz",
                            default=50)
    return p


def timed_functions():
    p = {3601: L("TIMERS ENABLE", lists.TIMERS_ENABLE)}
    starts = ["08:00:00", "12:00:00", "00:00:00", "00:00:00"]
    stops = ["12:00:00", "18:00:00", "00:00:00", "00:00:00"]
    for n in range(4):
        base = 3602 + 4 * n
        p[base] = T("START TIME %d" % (n + 1), starts[n])
        p[base + 1] = T("STOP TIME %d" % (n + 1), stops[n])
        p[base + 2] = L("START DAY %d" % (n + 1), lists.WEEKDAYS, base=1)
        p[base + 3] = L("STOP DAY %d" % (n + 1), lists.WEEKDAYS, base=1,
                        default="FRIDAY")
    p[3622] = L("BOOSTER SEL", lists.BOOSTER_SEL)
    p[3623] = T("BOOSTER TIME", "00:30:00")
    for n in range(4):
        p[3626 + n] = L("TIMED FUNC %d SRC" % (n + 1), lists.TIMED_FUNC_SRC)
    return p


def process_pid(feedback_sel=False, sleep=False):
    p = {
        4001: N("GAIN", 0.1, 100, 10, default=1),
        4002: N("INTEGRATION TIME", 0, 600, 10, "s", default=60),
        4003: N("DERIVATION TIME", 0, 10, 10, "s", default=0),
        4004: N("PID DERIV FILTER", 0, 10, 10, "s", default=1),
        4005: L("ERROR VALUE INV", lists.NO_YES),
        4006: L("UNITS", lists.PID_UNITS, default="%"),
        4007: N("UNIT SCALE", 0, 4, default=1),
        4008: N("0 % VALUE", -3276.8, 3276.7, 10, default=0),
        4009: N("100 % VALUE", -3276.8, 3276.7, 10, default=100),
        4010: L("SET POINT SEL", lists.SETPOINT_SEL, default="INTERNAL"),
        4011: N("INTERNAL SETPNT", 0, 100, 10, "%", default=40),
    }
    if feedback_sel:
        p[4014] = L("FBK SEL", lists.FEEDBACK_SEL, default="ACT1")
        p[4015] = N("FBK MULTIPLIER", -32.768, 32.767, 1000, default=0)
        p[4016] = L("ACT1 INPUT", lists.ACT_INPUTS, base=1, default="AI2")
        p[4017] = L("ACT2 INPUT", lists.ACT_INPUTS, base=1, default="AI2")
        p[4018] = N("ACT1 MINIMUM", -1000, 1000, unit="%", default=0)
        p[4019] = N("ACT1 MAXIMUM", -1000, 1000, unit="%", default=100)
        p[4020] = N("ACT2 MINIMUM", -1000, 1000, unit="%", default=0)
        p[4021] = N("ACT2 MAXIMUM", -1000, 1000, unit="%", default=100)
    if sleep:
        p[4022] = L("SLEEP SELECTION", lists.SLEEP_SEL)
        p[4023] = N("PID SLEEP LEVEL", 0, 500, 10, "Hz", default=0)
        p[4024] = N("PID SLEEP DELAY", 0, 3600, 10, "s", default=60)
        p[4025] = N("WAKE-UP DEVIATION", 0, 100, 10, "%", default=0)
        p[4026] = N("WAKE-UP DELAY", 0, 60, 100, "s", default=0.5)
    return p


def start_up_data(macros, macros_de=None, macro_default=None, control_mode=1,
                  cos_phi=False, vector=True):
    modes = lists.MOTOR_CTRL_MODES
    p = {
        9901: L("LANGUAGE", lists.LANGUAGES, name_de="SPRACHE"),
        9902: L("APPLIC MACRO", macros, base=1, default=macro_default,
                values_de=macros_de, name_de="APPLIKATIONSMAKRO"),
        9903: L("APPLIC RESTORE", lists.NO_YES, name_de="APPLIK WIEDERHERST"),
        9904: L("MOTOR CTRL MODE", modes, base=1, default=control_mode,
                values_de=lists.MOTOR_CTRL_MODES_DE,
                name_de="MOTORREGELMODUS"),
        9905: N("MOTOR NOM VOLT", 115, 760, unit="V", default=400,
                name_de="MOTOR NENNSPANNUNG"),
        9906: N("MOTOR NOM CURR", 0.2, 33, 10, "A", default=7.2,
                name_de="MOTOR NENNSTROM"),
        9907: N("MOTOR NOM FREQ", 10, 500, 10, "Hz", default=50,
                name_de="MOTOR NENNFREQUENZ"),
        9908: N("MOTOR NOM SPEED", 50, 30000, unit="rpm", default=1440,
                name_de="MOTOR NENNDREHZAHL"),
        9909: N("MOTOR NOM POWER", 0.2, 22, 10, "kW", default=3,
                name_de="MOTOR NENNLEISTUNG"),
    }
    if cos_phi:
        p[9910] = N("MOTOR COS PHI", 0.3, 0.99, 100, default=0.83,
                    name_de="MOTOR COS PHI")
    return p


# --------------------------------------------------------------------------
# Sequence programme (groups 84 and 85)

STATE_FIELDS = ["REF SEL", "COMMANDS", "RAMP", "OUT CONTROL", "CHANGE DLY"]

# A small programme so that a fresh drive shows a diagram:
# state 1 runs at constant speed 1 and moves on with DI1, state 2 runs at
# constant speed 2 and moves on with the timer, state 3 stops the drive and
# returns to state 1 with DI2.
SAMPLE_STATES = {
    1: ("CONST SPEED 1", "START FORWARD", "DI1", None),
    2: ("CONST SPEED 2", "START FORWARD", "TIMER", None),
    3: ("NOT SEL", "DRIVE STOP", "NOT SEL", ("DI2", 1)),
}


def _state_block(p, state, base, next_state, states_count, branch2):
    ref, command, trigger, branch = SAMPLE_STATES.get(
        state, ("NOT SEL", "DRIVE STOP", "NOT SEL", None))
    targets = lists.states(states_count)
    p[base] = L("ST%d REF SEL" % state, lists.SP_REF_SEL, default=ref)
    p[base + 1] = L("ST%d COMMANDS" % state, lists.SP_COMMANDS,
                    default=command)
    p[base + 2] = L("ST%d RAMP" % state, lists.SP_RAMPS)
    p[base + 3] = L("ST%d OUT CONTROL" % state, lists.SP_OUT_CONTROL)
    p[base + 4] = N("ST%d CHANGE DLY" % state, 0, 6553.5, 10, "s",
                    default=5 if state == 2 else 0)
    if next_state is not None:
        p[base + 5] = L("ST%d TRIG TO ST %d" % (state, next_state),
                        lists.SP_TRIGGERS, default=trigger)
    p[base + 6] = L("ST%d TRIG TO ST N" % state, lists.SP_TRIGGERS,
                    default=branch[0] if branch else "NOT SEL")
    p[base + 7] = L("ST%d STATE N" % state, targets,
                    default=branch[1] if branch else 0)
    if branch2:
        p[base + 8] = L("ST%d TRIG TO ST N2" % state, lists.SP_TRIGGERS)
        p[base + 9] = L("ST%d STATE N2" % state, targets)


def sequence_programme(shape):
    """The programme in the drive's groups 84 and 85.

    shape "basic": 8 states in group 84.  "basic16": 16 states, states 9 to
    16 in group 85, 84.98 leads from state 8 to state 9.  "extended": 16
    states with branch 2 of every state, branches 3 and 4 of states 8 to 10
    and 85.10 leading from state 8 to state 9."""
    extended = shape == "extended"
    count = 8 if shape == "basic" else 16
    p = {
        8401: L("SEQ PROG ENABLE", lists.SP_ENABLE, default="ALWAYS"),
        8402: L("SEQ PROG START", lists.SP_START),
        8403: L("SEQ PROG PAUSE", lists.SP_PAUSE),
        8404: L("SEQ PROG RESET", lists.SP_PAUSE),
        8405: L("SEQ FORCE STATE", lists.force_states(count), base=1),
        8406: L("SEQ LOGIC VAL 1", lists.SP_LOGIC_VAL),
        8407: L("SEQ LOGIC OPER 1", lists.SP_LOGIC_OPER),
        8408: L("SEQ LOGIC VAL 2", lists.SP_LOGIC_VAL),
        8409: L("SEQ LOGIC OPER 2", lists.SP_LOGIC_OPER),
        8410: L("SEQ LOGIC VAL 3", lists.SP_LOGIC_VAL),
        8411: N("SEQ VAL 1 HIGH", 0, 100, 10, "%", default=80),
        8412: N("SEQ VAL 1 LOW", 0, 100, 10, "%", default=20),
        8413: N("SEQ VAL 2 HIGH", 0, 100, 10, "%", default=80),
        8414: N("SEQ VAL 2 LOW", 0, 100, 10, "%", default=20),
        8415: L("SEQ OUTPUT SEL", lists.SP_OUTPUT),
        8416: L("SEQ STATE RETAIN", lists.NO_YES),
    }
    for state in range(1, 8):
        _state_block(p, state, 8400 + 10 * (state + 1), state + 1, count,
                     extended)
    _state_block(p, 8, 8490, None, count, False)
    if shape == "basic":
        # 84.95 leads from the last state back to state 1.
        p[8495] = L("ST8 TRIG TO ST 1", lists.SP_TRIGGERS)
        return p
    if shape == "basic16":
        p[8498] = L("ST8 TRIG TO ST 9", lists.SP_TRIGGERS)
        for state in range(9, 17):
            following = state + 1 if state < 16 else 1
            _state_block(p, state, 8500 + 10 * (state - 7), following, count,
                         False)
        return p
    # Extended: 84.95 is branch 3 of state 8, which always leads to state 1.
    p[8495] = L("ST8 TRIG TO ST 1", lists.SP_TRIGGERS)
    p[8498] = L("ST8 TRIG TO ST N2", lists.SP_TRIGGERS)
    p[8499] = L("ST8 STATE N2", lists.states(count))
    p[8501] = L("SEQ LOGIC2 VAL 1", lists.SP_LOGIC_VAL)
    p[8502] = L("LOGIC2 OPER 1", lists.SP_LOGIC_OPER)
    p[8503] = L("SEQ LOGIC2 VAL 2", lists.SP_LOGIC_VAL)
    p[8504] = L("LOGIC2 OPER 2", lists.SP_LOGIC_OPER)
    p[8505] = L("SEQ LOGIC2 VAL 3", lists.SP_LOGIC_VAL)
    p[8510] = L("ST8 TRIG TO ST 9", lists.SP_TRIGGERS)
    for state, base in ((9, 8512), (10, 8516)):
        p[base] = L("ST%d TRIG TO ST N3" % state, lists.SP_TRIGGERS)
        p[base + 1] = L("ST%d STATE N3" % state, lists.states(count))
        p[base + 2] = L("ST%d TRIG TO ST N4" % state, lists.SP_TRIGGERS)
        p[base + 3] = L("ST%d STATE N4" % state, lists.states(count))
    for state in range(9, 17):
        following = state + 1 if state < 16 else 1
        _state_block(p, state, 8500 + 10 * (state - 7), following, count,
                     True)
    return p


# --------------------------------------------------------------------------
# Families

def industrial(model, version, relays, aos, transistor, sequence=None,
               speed_limits=True, torque=True, vector=True):
    """Second-generation industrial AC drive (SAP).

    sequence: None, "basic" (8 states), "basic16" (16 states, basic layout)
    or "extended" (16 states, extended layout).
    """
    p = {}
    p.update(operating_data(aos, sequence is not None))
    signals = signal_list(p)
    p.update(fb_words())
    p.update(fault_history())
    p.update(start_stop_dir())
    p.update(reference_select())
    p.update(constant_speeds())
    p.update(analog_inputs())
    p.update(relay_outputs(relays))
    p.update(analog_outputs(aos, signals))
    p.update(system_controls())
    if transistor:
        p.update(transistor_output(signals))
    if sequence is not None:
        p.update(timer_counter(position_counters=sequence == "extended"))
        p.update(supervision(signals))
        p.update(timed_functions())
        p.update(sequence_programme(sequence))
    p.update(limits(speed_limits, max_torque=torque))
    p.update(start_stop())
    p.update(accel_decel())
    if torque:
        p.update(torque_control())
    p.update(motor_control())
    p.update(fault_functions())
    p.update(automatic_reset())
    p.update(information(version))
    p.update(process_pid(feedback_sel=True))
    macro = "3-WIRE" if vector else "STANDARD"
    p.update(start_up_data(lists.MACROS_INDUSTRIAL, lists.MACROS_INDUSTRIAL_DE,
                           macro, control_mode=1 if vector else 3))
    add_german_value_texts(p)
    return ac_group_specs(p), p


def add_german_value_texts(params):
    """Gives the lists that have a German form their German texts."""
    for param in params.values():
        if param.values_de is not None:
            continue
        for english, german in lists.GERMAN_VALUE_TEXTS:
            if param.values == english:
                param.values_de = german
                break


def hvac(model, version, relays, flux_optimisation=True, vector=True):
    """First-generation HVAC drive (SAP, HVAC product family)."""
    p = {}
    p.update(operating_data(aos=2))
    signals = signal_list(p)
    p.update(fb_words())
    p.update(fault_history())
    p.update(start_stop_dir())
    p.update(reference_select())
    p.update(constant_speeds(timed_mode=True))
    p.update(analog_inputs())
    p.update(relay_outputs(relays))
    p.update(analog_outputs(2, signals))
    p.update(system_controls(hvac=True, parameter_view=False))
    p.update(limits(speed_limits=True, max_torque=True))
    p.update(start_stop(emergency_stop=True))
    p.update(accel_decel())
    p.update(critical_speeds())
    p.update(motor_control(flux_optimisation))
    p.update(fault_functions())
    p.update(automatic_reset())
    p.update(information(version))
    p.update(panel_display(signals))
    p.update(timed_functions())
    p.update(process_pid(sleep=True))
    p.update(start_up_data(lists.MACROS_HVAC, macro_default="HVAC DEFAULT",
                           control_mode=1 if vector else 3))
    return ac_group_specs(p), p


def register_ac(model, version, hvac_macros=False, hvac_flag=0, oem_flag=0,
                serial=(0x0012, 0x3456)):
    """AC drive addressed by register: service, identification and
    watchdog registers, references in the panel display and analog output
    scaling."""
    p = {
        12: S("SERVICE ACCESS", 0, 65535),
        13: S("SERVICE DATA", 0, 65535),
        85: S("DRIVE TYPE", 0, 65535, default=1),
        86: S("DRIVE MODEL", 0, 65535, default=model),
        87: S("SERIAL NO HIGH", 0, 65535, raw_default=serial[0]),
        88: S("SERIAL NO LOW", 0, 65535, raw_default=serial[1]),
    }
    p.update(operating_data())
    signals = signal_list(p)
    p.update(fb_words(register_drive=True))
    p.update(fault_history())
    p.update(start_stop_dir())
    p.update(reference_select())
    p.update(constant_speeds())
    p.update(analog_inputs())
    p.update(relay_outputs(3))
    p.update(analog_outputs(1, signals, references=True))
    p.update(system_controls())
    p.update(limits(speed_limits=True))
    p.update(start_stop())
    p.update(accel_decel())
    p.update(motor_control())
    p.update(fault_functions())
    p.update(automatic_reset())
    p.update(information(version))
    p.update(panel_display(signals, references=True))
    p[6308] = S("WATCHDOG", 0, 65535)
    if model == 612:
        p[7505] = S("HVAC APPL FLAG", 0, 1, raw_default=hvac_flag)
        p[7506] = S("OEM APPL FLAG", 0, 1, raw_default=oem_flag)
    if hvac_macros:
        macros, macro = lists.MACROS_HVAC, "HVAC DEFAULT"
    else:
        macros, macro = lists.MACROS_INDUSTRIAL, "STANDARD"
    p.update(start_up_data(macros, None, macro, control_mode=3, cos_phi=True))
    return ac_group_specs(p), p


# --------------------------------------------------------------------------
# DC drive addressed by register

DC_GROUPS = [
    (0, "SYSTEM REGISTERS", "SYSTEMREGISTER", False),
    (1, "MOTOR DATA", "MOTORDATEN", False),
    (2, "OPERATING MODE", "BETRIEBSART", False),
    (3, "ARMATURE", "ANKERKREIS", False),
    (4, "FIELD", "FELDKREIS", False),
    (5, "SPEED CONTROL", "DREHZAHLREGELUNG", False),
    (6, "INPUTS/OUTPUTS", "EIN-/AUSGAENGE", False),
    (7, "CONTROL/DIAGNOSIS", "STEUERUNG/DIAGNOSE", False),
    (8, "DATA SETS", "DATENSAETZE", False),
    (9, "MACRO ADAPTION", "MAKROANPASSUNG", False),
]

W, A = "W", "A"

# Number, kind, scale, minimum, maximum, name, unit, default, value list.
# The numbers, kinds, scales and limits are those the commissioning wizard
# of the drive works with.
DC_TABLE = [
    (101, W, 1, 4, 1000, "MOT NOM ARM CUR", "A", 100, None),
    (102, W, 1, 50, 700, "MOT NOM ARM VOLT", "V", 420, None),
    (103, W, 100, 0.1, 20, "MOT NOM FIELD CUR", "A", 2.5, None),
    (104, W, 1, 50, 440, "MOT NOM FIELD VOLT", "V", 310, None),
    (105, W, 1, 100, 6500, "MOT BASE SPEED", "rpm", 1500, None),
    (106, W, 1, 100, 6500, "MOT MAX SPEED", "rpm", 1500, None),
    (107, A, 1, 0, 65535, "MAINS VOLT ACT", "V", 400, None),
    (108, A, 10, 0, 6553.5, "MOTOR RUN TIME", "h", 12.5, None),
    (109, W, 1, 20, 150, "MOT TEMP ALARM LEV", "\u00b0C", 120, None),
    (110, W, 1, -10, 50, "AMBIENT TEMP", "\u00b0C", 30, None),
    (111, W, 10, 0, 10, "MOT THERM TIME", "min", 4, None),
    (112, W, 1, 100, 6500, "SPEED SCALING", "rpm", 1500, None),
    (201, W, 1, 0, 7, "MACRO SELECT", "", 0, lists.DC_MACROS),
    (202, W, 1, 0, 3, "CONTROL MODE", "", 0,
     ["SPEED", "TORQUE", "SPEED+TORQUE", "SPEED-TORQUE"]),
    (203, W, 1, 0, 2, "STOP MODE", "", 0, lists.DC_STOP_MODES),
    (204, W, 1, 0, 2, "EME STOP MODE", "", 0, lists.DC_STOP_MODES),
    (205, A, 1, 0, 65535, "DI STATUS WORD", "", 0, None),
    (206, A, 1, 0, 65535, "DO STATUS WORD", "", 0, None),
    (207, W, 1, 0, 2, "FIELD MODE", "", 0,
     ["CONST FIELD", "FIELD WEAKENING", "FIELD REVERSAL"]),
    (208, W, 100, 0, 10, "FIELD HEAT REF", "A", 0.5, None),
    (209, W, 1, 0, 1, "FIELD HEAT SEL", "", 0, lists.OFF_ON),
    (210, W, 1, 1, 254, "FIELDBUS ADDRESS", "", 1, None),
    (211, W, 1, 0, 3, "COMM PROTOCOL", "", 1,
     ["NONE", "MODBUS", "FIELDBUS A", "FIELDBUS B"]),
    (212, W, 1, 0, 2, "PARITY", "", 0, ["NONE", "EVEN", "ODD"]),
    (213, W, 1, 0, 1200, "BAUD RATE", "100 bd", 96, None),
    (301, A, 1, -32767, 32767, "ARM CUR ACT", "A", 0, None),
    (302, A, 1, -32767, 32767, "ARM CUR REF", "A", 0, None),
    (303, A, 1, -32767, 32767, "ARM VOLT ACT", "V", 0, None),
    (304, W, 1, 0, 400, "MAX ARM CURRENT", "%", 100, None),
    (305, W, 1, 0, 180, "CUR RISE TIME", "ms", 20, None),
    (306, W, 1, 0, 3600, "OVERLOAD TIME", "s", 60, None),
    (307, W, 1, 0, 200, "TORQUE LIM POS", "%", 100, None),
    (308, W, 1, -200, 0, "TORQUE LIM NEG", "%", -100, None),
    (309, W, 1000, 0, 10, "ARM RESISTANCE", "Ohm", 0.25, None),
    (310, W, 10, 0, 1000, "ARM INDUCTANCE", "mH", 12.5, None),
    (311, W, 1, 0, 200, "ARM CUR CTRL KP", "", 30, None),
    (312, W, 100, 0, 655.35, "ARM CUR CTRL TI", "ms", 25, None),
    (313, W, 1, 0, 65535, "DISCONT CUR LIM", "A", 10, None),
    (314, W, 1, 0, 6, "FIRING ANGLE LIM", "", 0, None),
    (315, W, 1, 0, 9, "ARM CUR SOURCE", "", 0, None),
    (316, W, 10, 0.1, 30, "CUR RAMP TIME", "s", 1, None),
    (317, W, 1, 0, 200, "STALL TORQUE", "%", 150, None),
    (318, W, 10, 0, 60, "STALL TIME", "s", 5, None),
    (319, A, 10, 0, 6553.5, "MOTOR POWER", "kW", 0, None),
    (320, A, 1, -32767, 32767, "MOTOR TORQUE", "%", 0, None),
    (321, A, 10, -3276.7, 3276.7, "ARM CUR ACT %", "%", 0, None),
    (322, W, 1, -100, 100, "CUR OFFSET", "%", 0, None),
    (323, A, 1, -32767, 32767, "FIRING ANGLE", "deg", 150, None),
    (324, W, 1, 0, 400, "CUR LIM BRIDGE 1", "%", 150, None),
    (325, W, 1, 0, 400, "CUR LIM BRIDGE 2", "%", 150, None),
    (401, A, 100, 0, 655.35, "FIELD CUR REF", "A", 0, None),
    (402, A, 100, 0, 655.35, "FIELD CUR ACT", "A", 0, None),
    (403, W, 1000, 0, 13.499, "FIELD RESISTANCE", "Ohm", 1.25, None),
    (404, W, 1, 0, 5120, "FIELD CUR CTRL KP", "", 100, None),
    (405, W, 1, 0, 150, "FIELD CUR CTRL TI", "ms", 40, None),
    (406, W, 1, 5, 100, "FIELD MIN CUR", "%", 20, None),
    (407, W, 1, 0, 100, "FIELD ECO LEVEL", "%", 30, None),
    (408, W, 1, 0, 100, "FIELD ECO DELAY", "s", 10, None),
    (409, W, 1, 0, 100, "FIELD WEAK START", "%", 90, None),
    (410, W, 1, 0, 30, "FLUX CORRECTION", "%", 0, None),
    (411, W, 1000, 0, 10, "EMF CTRL KP", "", 0.5, None),
    (412, W, 1, 0, 10240, "EMF CTRL TI", "ms", 200, None),
    (501, W, 1, 0, 10, "SPEED FILTER", "ms", 2, None),
    (502, W, 1, 0, 2, "SPEED FB SEL", "", 0, lists.DC_SPEED_FEEDBACK),
    (503, W, 1, 20, 10000, "ENCODER PULSES", "", 1024, None),
    (504, A, 1, -32767, 32767, "SPEED REF ACT", "rpm", 0, None),
    (505, A, 1, -32767, 32767, "SPEED ACT", "rpm", 0, None),
    (506, A, 1, -32767, 32767, "TACHO SPEED", "rpm", 0, None),
    (507, W, 1000, 0, 19, "SPEED CTRL KP", "", 5, None),
    (508, W, 10, 0, 6553.5, "SPEED CTRL TI", "ms", 250, None),
    (509, W, 10, 0, 3000, "ACCEL RAMP", "s", 20, None),
    (510, W, 10, 0, 3000, "DECEL RAMP", "s", 20, None),
    (511, W, 10, 0, 3000, "EME STOP RAMP", "s", 5, None),
    (512, W, 100, 0, 10, "RAMP SHAPE", "s", 0, None),
    (513, W, 1, -6500, 6500, "SPEED LIM NEG", "rpm", -1500, None),
    (514, W, 1, -6500, 6500, "SPEED LIM POS", "rpm", 1500, None),
    (515, W, 1, 0, 100, "ZERO SPEED LEVEL", "rpm", 15, None),
    (516, W, 1, 0, 6500, "SPEED LEVEL 1", "rpm", 1000, None),
    (517, W, 1, 0, 6500, "SPEED LEVEL 2", "rpm", 1400, None),
    (518, W, 1, 100, 200, "OVERSPEED LEVEL", "%", 120, None),
    (519, W, 10, 0, 3000, "ACCEL RAMP 2", "s", 20, None),
    (520, W, 10, 0, 3000, "DECEL RAMP 2", "s", 20, None),
    (521, W, 1, 0, 8, "RAMP SELECT", "", 0, None),
    (522, W, 1000, 0, 19, "SPEED CTRL KP 2", "", 5, None),
    (523, W, 10, 0, 6553.5, "SPEED CTRL TI 2", "ms", 250, None),
    (524, W, 10, 0, 3000, "JOG ACCEL RAMP", "s", 10, None),
    (525, W, 10, 0, 3000, "JOG DECEL RAMP", "s", 10, None),
    (526, W, 1, 0, 10, "DROOP", "%", 0, None),
    (527, W, 1, 0, 10, "SPEED ERR FILTER", "ms", 0, None),
    (528, W, 100, 0, 10, "TACHO ADJUST", "", 1, None),
    (529, W, 100, 0, 10, "EMF ADJUST", "", 1, None),
    (530, W, 100, 0, 10, "ENCODER ADJUST", "", 1, None),
    (531, W, 1, 0, 6500, "CONST SPEED 1", "rpm", 300, None),
    (532, W, 1, -6500, 0, "CONST SPEED REV", "rpm", -300, None),
    (533, A, 1, -32767, 32767, "SPEED ERROR", "rpm", 0, None),
    (534, W, 10, -50, 50, "SPEED CORRECTION", "%", 0, None),
    (537, W, 100, 10, 200, "TACHO VOLT 1000", "V", 60, None),
    (538, W, 100, 10, 200, "TACHO MAX VOLT", "V", 90, None),
    (539, A, 1, -32767, 32767, "ENCODER SPEED", "rpm", 0, None),
    (601, W, 100, 2.5, 11, "AI1 HIGH VALUE", "V", 10, None),
    (602, W, 100, -1, 1, "AI1 OFFSET", "V", 0, None),
    (603, W, 100, 2.5, 11, "AI2 HIGH VALUE", "V", 10, None),
    (604, W, 100, -1, 1, "AI2 OFFSET", "V", 0, None),
    (605, W, 1, 0, 15, "AO1 SIGNAL", "", 1, lists.DC_AO_SIGNALS),
    (606, W, 1, 0, 1, "AO1 POLARITY", "", 0, lists.DC_POLARITY),
    (607, W, 100, 0, 11, "AO1 SCALING", "V", 10, None),
    (608, W, 1, 0, 15, "AO2 SIGNAL", "", 5, lists.DC_AO_SIGNALS),
    (609, W, 1, 0, 1, "AO2 POLARITY", "", 0, lists.DC_POLARITY),
    (610, W, 100, 0, 11, "AO2 SCALING", "V", 10, None),
    (611, W, 1, 0, 64, "DO1 SIGNAL", "", 1, None),
    (612, W, 1, 0, 64, "DO2 SIGNAL", "", 2, None),
    (613, W, 1, 0, 64, "DO3 SIGNAL", "", 3, None),
    (614, W, 1, 0, 64, "DO4 SIGNAL", "", 4, None),
    (615, W, 1, 0, 64, "DO5 SIGNAL", "", 5, None),
    (616, W, 1, 0, 20, "DI1 FUNCTION", "", 1, None),
    (617, W, 1, 0, 20, "DI2 FUNCTION", "", 2, None),
    (618, W, 1, 0, 20, "DI3 FUNCTION", "", 3, None),
    (619, W, 1, 0, 20, "DI4 FUNCTION", "", 4, None),
    (620, W, 1, 0, 20, "DI5 FUNCTION", "", 5, None),
    (621, W, 1, 0, 20, "DI6 FUNCTION", "", 6, None),
    (622, W, 1, 0, 67, "DATASET OUT 1", "", 0, None),
    (623, W, 1, 0, 67, "DATASET OUT 2", "", 0, None),
    (624, W, 1, 0, 67, "DATASET OUT 3", "", 0, None),
    (625, W, 1, 0, 67, "DATASET OUT 4", "", 0, None),
    (626, A, 1, -32767, 32767, "AI1 VALUE", "mV", 0, None),
    (627, A, 1, -32767, 32767, "AI2 VALUE", "mV", 0, None),
    (628, A, 1, 0, 65535, "DI WORD", "", 0, None),
    (629, A, 1, 0, 65535, "DO WORD", "", 0, None),
    (630, A, 1, 0, 65535, "AO WORD", "", 0, None),
    (631, W, 1, 0, 5, "AI FILTER", "", 1, None),
    (701, W, 1, 0, 5, "PANEL LANGUAGE", "", 0, lists.DC_LANGUAGES),
    (702, W, 1, 0, 7, "COMMAND", "", 0, lists.DC_COMMANDS),
    (703, A, 1, 0, 104, "INFORMATION DISPLAY", "", 0, None),
    (704, A, 10, 0, 0, "CONVERTER TEMP", "\u00b0C", 35.5, None),
    (705, A, 1, 0, 1, "READY FLAG", "", 1, None),
    (706, A, 1, 0, 0, "SOFTWARE VERSION", "", None, None),
    (707, A, 1, 0, 0, "SOFTWARE TYPE", "", 0, None),
    (708, A, 1, 0, 65535, "FAULT WORD 1", "", 0, None),
    (709, A, 1, 0, 65535, "FAULT WORD 2", "", 0, None),
    (710, A, 1, 0, 65535, "FAULT WORD 3", "", 0, None),
    (711, A, 1, 0, 65535, "ALARM WORD 1", "", 0, None),
    (712, A, 1, 0, 65535, "ALARM WORD 2", "", 0, None),
    (713, A, 1, 0, 65535, "LAST FAULT", "", 12, None),
    (714, A, 1, 0, 65535, "2ND LAST FAULT", "", 3, None),
    (715, W, 1, -32768, 32767, "SCOPE TRIG LEVEL", "", 0, None),
    (716, W, 1, -32768, 32767, "SCOPE OFFSET", "", 0, None),
    (717, W, 100, 0.01, 60, "SCOPE SAMPLE TIME", "s", 0.1, None),
    (718, A, 1, -32768, 32767, "SCOPE VALUE", "", 0, None),
    (719, A, 100, 0, 655.35, "CONV NOM CURRENT", "kA", 0.25, None),
    (720, A, 10, 0, 6553.5, "CONV NOM VOLTAGE", "V", 500, None),
    (721, A, 1, 0, 16, "CONVERTER TYPE", "", 4, None),
    (801, W, 1, 0, 4, "DATASET MODE", "", 0, None),
]
DC_TABLE += [(800 + n, W, 1, 0, 65535, "DATASET %d.%d PTR" % ((n + 2) // 3,
                                                           (n + 2) % 3 + 1),
              "", 0, None) for n in range(2, 17)]
DC_TABLE += [
    (901, W, 1, 0, 2, "ADAPT MODE", "", 0, None),
    (902, W, 1, 0, 5, "ADAPT DI1", "", 0, None),
    (903, W, 1, 0, 5, "ADAPT DI2", "", 0, None),
    (904, W, 1, 0, 5, "ADAPT DI3", "", 0, None),
    (905, W, 1, 0, 10, "ADAPT AI1", "", 0, None),
    (906, W, 1, 0, 5, "ADAPT DI4", "", 0, None),
    (907, W, 1, 0, 10, "ADAPT AI2", "", 0, None),
    (908, W, 1, 0, 5, "ADAPT DI5", "", 0, None),
]
DC_TABLE += [(900 + n, W, 1, 0, 10, "ADAPT FUNCTION %d" % (n - 8), "", 0, None)
             for n in range(9, 21)]


def register_dc(model, version, serial=(0x0020, 0x6120)):
    """DC drive addressed by register, with the control registers that its
    commissioning wizard switches the drive on and off with."""
    p = {
        80: H("MAIN STATUS WORD"),
        81: H("MAIN CONTROL WORD"),
        82: S("SPEED REFERENCE", -6500, 6500, unit="rpm"),
        85: S("DRIVE TYPE", 0, 65535, default=2),
        86: S("DRIVE MODEL", 0, 65535, default=model),
        87: S("SERIAL NO HIGH", 0, 65535, raw_default=serial[0]),
        88: S("SERIAL NO LOW", 0, 65535, raw_default=serial[1]),
    }
    for number, kind, scale, vmin, vmax, name, unit, default, values in DC_TABLE:
        if number == 706:
            p[number] = H(name, default=version)
            continue
        if values:
            param = L(name, values, base=vmin, default=default)
            if param.vmax != vmax:
                raise ValueError("list of %d does not match its limits" % number)
        else:
            param = N(name, vmin, vmax, scale, unit, default=default)
        if kind == A:
            param.ptype = TYPE_SIGNAL
        p[number] = param
    return list(DC_GROUPS), p


# --------------------------------------------------------------------------
# DC drive speaking SAP

DC_SAP_GROUPS = [
    (1, "PHYSICAL ACT VALUES", "PHYSIK ISTWERTE", False),
    (4, "INFORMATION", "INFORMATION", False),
    (7, "CONTROL WORDS", "STEUERWORTE", False),
    (8, "STATUS WORDS", "STATUSWORTE", False),
    (9, "FAULT/ALARM WORDS", "FEHLER/ALARMWORTE", False),
    (10, "START/STOP SELECT", "START/STOP AUSWAHL", False),
    (11, "SPEED REF INPUTS", "DREHZAHLSOLLWERTE", False),
    (20, "LIMITS", "GRENZWERTE", False),
    (22, "SPEED RAMP", "DREHZAHLRAMPE", False),
    (43, "CURRENT CONTROL", "STROMREGELUNG", False),
    (44, "FIELD EXCITATION", "FELDERREGUNG", False),
    (99, "START-UP DATA", "INBETRIEBNAHME", False),
]


def sap_dc(model, version):
    p = {
        101: S("MOTOR SPEED FILT", -10000, 10000, unit="rpm"),
        104: S("MOTOR SPEED", -10000, 10000, unit="rpm"),
        105: S("MOTOR TORQUE", -325, 325, 100, "%"),
        108: S("MOTOR POWER", -3276.8, 3276.7, 10, "kW"),
        111: S("MAINS VOLT ACT", 0, 2000, unit="V", default=400),
        113: S("ARM VOLT ACT", -2000, 2000, unit="V"),
        115: S("CONV CUR ACT", -30000, 30000, unit="A"),
        129: S("FIELD CUR ACT", 0, 300, 100, "%"),
        401: H("FIRMWARE VER", default=version),
        402: H("FIRMWARE TYPE", default=0x0101),
        701: H("MAIN CTRL WORD"),
        702: H("AUX CTRL WORD"),
        801: H("MAIN STATUS WORD"),
        802: H("AUX STATUS WORD"),
        803: H("LIMIT WORD"),
        901: H("FAULT WORD 1"),
        902: H("FAULT WORD 2"),
        904: H("ALARM WORD 1"),
        1001: L("COMMAND SEL", ["LOCAL I/O", "MAIN CTRL WORD", "KEY"]),
        1002: L("DIRECTION", lists.DIRECTIONS, base=1, default="REQUEST"),
        1103: L("REF1 SEL", ["SPEED REF", "AI1", "AI2", "AI3", "AI4",
                             "FIXED SPEED1", "FIXED SPEED2", "MOTPOT"]),
        2001: N("M1 SPEED MIN", -10000, 10000, unit="rpm", default=-1500),
        2002: N("M1 SPEED MAX", -10000, 10000, unit="rpm", default=1500),
        2003: N("M1 CUR LIM BRDG1", 0, 325, 100, "%", default=100),
        2004: N("M1 CUR LIM BRDG2", -325, 0, 100, "%", default=-100),
        2201: L("RAMP SEL", ["ACC/DEC1", "ACC/DEC2", "DI1", "DI2"]),
        2202: N("ACCEL TIME 1", 0, 300, 100, "s", default=20),
        2203: N("DECEL TIME 1", 0, 300, 100, "s", default=20),
        4302: N("M1 KP ARM CUR", 0, 100, 100, default=0.1),
        4303: N("M1 TI ARM CUR", 0, 10000, unit="ms", default=50),
        4401: L("FIELD CTRL MODE", ["FIX", "EMF", "FIX/OPTI", "EMF/OPTI"]),
        4402: N("M1 KP FEX", 0, 100, 100, default=2),
        9901: L("LANGUAGE", lists.LANGUAGES, name_de="SPRACHE"),
        9902: N("M1 NOM VOLT", 5, 2000, unit="V", default=420,
                name_de="M1 NENNSPANNUNG"),
        9903: N("M1 NOM CUR", 0, 30000, unit="A", default=100,
                name_de="M1 NENNSTROM"),
        9905: N("M1 BASE SPEED", 10, 6500, unit="rpm", default=1500,
                name_de="M1 NENNDREHZAHL"),
        9906: N("M1 NOM FLD CUR", 0.3, 3000, 10, "A", default=2.5,
                name_de="M1 FELDNENNSTROM"),
        9907: L("APPL MACRO", ["NOT USED", "STANDARD", "MAN/CONST SP",
                               "HAND/AUTO", "HAND/MOTPOT", "MOTOR POT",
                               "TORQUE CTRL"], default="STANDARD",
                name_de="APPL MAKRO"),
    }
    return list(DC_SAP_GROUPS), p


# --------------------------------------------------------------------------
# Panel-link drives (large drives)

def F(name, vmin, vmax, res=1, unit="", default=0.0, ptype=TYPE_PARAMETER):
    """A single-precision float parameter of a panel-link drive."""
    bits = struct.unpack("<I", struct.pack("<f", float(default)))[0]
    return Param(name, vmin, vmax, res, unit, PL_FLOAT, ptype,
                 raw_default=bits)


def PLL(name, values, default=0):
    """A value-list parameter of a panel-link drive."""
    p = Param(name, 0, len(values) - 1, 1, "", PL_LIST, TYPE_PARAMETER,
              values=values, default=default)
    return p


def PLI(name, dtype, vmin, vmax, default=0, unit=""):
    """An integer, pointer, binary or hexadecimal panel-link parameter.

    Hexadecimal values are shown in hexadecimal and never written back,
    as the program treats the drive's hexadecimal format."""
    ptype = TYPE_HEX_READ_ONLY if dtype == PL_HEX else TYPE_PARAMETER
    return Param(name, vmin, vmax, 1, unit, dtype, ptype,
                 raw_default=default)


def pointer(group, index, bit=0):
    return (bit << 16) | (group << 8) | index


LARGE_GROUPS = [
    (1, "ACTUAL SIGNALS", "ISTWERTE", True),
    (2, "ACTUAL SIGNALS 2", "ISTWERTE 2", True),
    (7, "CONTROL WORDS", "STEUERWORTE", True),
    (8, "STATUS WORDS", "STATUSWORTE", True),
    (9, "FAULT WORDS", "FEHLERWORTE", True),
    (10, "START/STOP/DIR", "START/STOP/DREHR", False),
    (11, "REFERENCE SELECT", "SOLLWERTAUSWAHL", False),
    (13, "ANALOGUE INPUTS", "ANALOGEINGAENGE", False),
    (14, "RELAY OUTPUTS", "RELAISAUSGAENGE", False),
    (15, "ANALOGUE OUTPUTS", "ANALOGAUSGAENGE", False),
    (16, "SYSTEM CTR INPUTS", "SYSTEMSTEUEREINGAENGE", False),
    (20, "LIMITS", "GRENZWERTE", False),
    (21, "START/STOP", "START/STOP", False),
    (22, "ACCEL/DECEL", "BESCHL/VERZOEG", False),
    (30, "FAULT FUNCTIONS", "FEHLERFUNKTIONEN", False),
    (33, "INFORMATION", "INFORMATION", False),
    (60, "WINDER CONTROL", "WICKLERSTEUERUNG", False),
    (81, "PFC CONTROL", "PFC STEUERUNG", False),
    (97, "DRIVE DATA", "ANTRIEBSDATEN", False),
    (99, "START-UP DATA", "INBETRIEBNAHME", False),
    (200, "REFERENCE SETS", "SOLLWERTSAETZE", False),
]

LARGE_EXT_COMMANDS = ["NOT SEL", "DI1", "DI1,2", "DI1P,2P", "DI1P,2P,3",
                      "DI1P,2P,3P", "DI6", "DI6,5", "KEYPAD", "COMM.CW",
                      "DI5", "DI5,6"]
LARGE_REF_SELECT = ["KEYPAD", "AI1", "AI2", "AI3", "AI1/JOYST", "AI2/JOYST",
                    "AI1+AI3", "AI2+AI3", "AI1-AI3", "AI2-AI3", "AI1*AI3",
                    "AI2*AI3", "MIN(AI1,AI3)", "MIN(AI2,AI3)", "MAX(AI1,AI3)",
                    "MAX(AI2,AI3)", "DI3U,4D(R)", "DI3U,4D", "DI5U,6D",
                    "COMM.REF", "COM.REF+AI1", "COM.REF*AI1", "FAST COMM"]
LARGE_RUN_ENABLE = ["YES", "DI1", "DI2", "DI3", "DI4", "DI5", "DI6",
                    "COMM.CW"]
LARGE_RELAY = ["NOT USED", "READY", "RUNNING", "FAULT", "FAULT(-1)",
               "FAULT(RST)", "STALL WARN", "STALL FLT", "MOT TEMP WRN",
               "MOT TEMP FLT", "DRIVE TEMP WRN", "DRIVE TEMP FLT", "FAULT/WARN",
               "WARNING", "REVERSED", "EXT CTRL", "REF 2 SEL", "CONST SPEED",
               "DC OVERVOLT", "DC UNDERVOL", "SPEED 1 LIM", "SPEED 2 LIM",
               "CURRENT LIM", "REF 1 LIM", "REF 2 LIM", "TORQUE 1 LIM",
               "TORQUE 2 LIM", "STARTED", "LOSS OF REF", "AT SPEED",
               "ACT 1 LIM", "ACT 2 LIM", "COMM.REF3(13)", "PARAM 14.02"]
LARGE_AO = ["NOT USED", "P SPEED", "SPEED", "FREQUENCY", "CURRENT", "TORQUE",
            "POWER", "DC BUS VOLT", "OUTPUT VOLT", "APPL OUTPUT", "REFERENCE",
            "CONTROL DEV", "ACTUAL 1", "ACTUAL 2", "COMM.MODULE"]
LARGE_LANGUAGES = ["ENGLISH", "ENGLISH AM", "DEUTSCH", "ITALIANO", "ESPANOL",
                   "PORTUGUES", "NEDERLANDS", "FRANCAIS", "DANSK", "SUOMI",
                   "SVENSKA"]
LARGE_MACROS = ["FACTORY", "HAND/AUTO", "PID-CTRL", "T-CTRL", "SEQ CTRL",
                "USER 1 LOAD", "USER 1 SAVE", "USER 2 LOAD", "USER 2 SAVE"]


def large(model, application, software_version):
    """Panel-link drive: signal groups 1 to 9, parameter groups from 10,
    reference sets in group 200 (the set in use follows the status word)."""
    p = {
        (1, 1): F("PROCESS SPEED", -100000, 100000, 10, "%"),
        (1, 2): F("SPEED", -18000, 18000, 1, "rpm"),
        (1, 3): F("FREQUENCY", -300, 300, 100, "Hz"),
        (1, 4): F("CURRENT", 0, 10000, 10, "A"),
        (1, 5): F("TORQUE", -300, 300, 10, "%"),
        (1, 6): F("POWER", -5000, 5000, 10, "kW"),
        (1, 7): F("DC BUS VOLTAGE", 0, 2000, 1, "V", 650),
        (1, 8): F("MAINS VOLTAGE", 0, 1000, 1, "V", 400),
        (1, 9): F("OUTPUT VOLTAGE", 0, 1000, 1, "V"),
        (1, 10): F("DRIVE TEMP", -40, 150, 10, "\u00b0C", 32),
        (1, 11): F("EXTERNAL REF 1", -18000, 18000, 1, "rpm"),
        (1, 12): F("EXTERNAL REF 2", -100, 100, 10, "%"),
        (1, 13): PLL("CTRL LOCATION", lists.CTRL_LOCATION, default=1),
        (1, 14): PLI("OP HOUR COUNTER", PL_UNSIGNED32, 0, 4294967295, 1234,
                     "h"),
        (1, 15): PLI("KILOWATT HOURS", PL_UNSIGNED32, 0, 4294967295, 98765,
                     "kWh"),
        (1, 17): PLI("DI6-1 STATUS", PL_BINARY, 0, 127),
        (1, 18): F("AI1", 0, 10, 100, "V"),
        (1, 19): F("AI2", 0, 20, 100, "mA"),
        (1, 21): PLI("RO3-1 STATUS", PL_BINARY16, 0, 127, 1),
        (1, 22): F("AO1", 0, 20, 100, "mA"),
        (1, 23): F("AO2", 0, 20, 100, "mA"),
        (2, 1): F("SPEED REF 2", -18000, 18000, 1, "rpm"),
        (2, 2): F("SPEED REF 3", -18000, 18000, 1, "rpm"),
        (2, 9): F("TORQUE REF 2", -300, 300, 10, "%"),
        (7, 1): PLI("MAIN CTRL WORD", PL_HEX, 0, 65535),
        (7, 2): PLI("AUX CTRL WORD", PL_HEX, 0, 65535),
        (7, 3): PLI("AUX CTRL WORD 2", PL_HEX, 0, 65535),
        (8, 1): PLI("MAIN STATUS WORD", PL_HEX, 0, 65535, 0x0001),
        (8, 2): PLI("AUX STATUS WORD", PL_HEX, 0, 65535),
        (8, 3): PLI("LIMIT WORD 1", PL_HEX, 0, 65535),
        (9, 1): PLI("FAULT WORD 1", PL_HEX, 0, 65535),
        (9, 2): PLI("FAULT WORD 2", PL_HEX, 0, 65535),
        (9, 4): PLI("ALARM WORD 1", PL_HEX, 0, 65535),
        (10, 1): PLL("EXT1 STRT/STP/DIR", LARGE_EXT_COMMANDS, 2),
        (10, 2): PLL("EXT2 STRT/STP/DIR", LARGE_EXT_COMMANDS, 0),
        (10, 3): PLL("REF DIRECTION", lists.DIRECTIONS, 2),
        (11, 1): PLL("KEYPAD REF SEL", ["REF1 (rpm)", "REF2 (%)"]),
        (11, 2): PLL("EXT1/EXT2 SELECT", ["EXT1", "EXT2", "DI1", "DI2", "DI3",
                                          "DI4", "DI5", "DI6", "COMM.CW"]),
        (11, 3): PLL("EXT REF1 SELECT", LARGE_REF_SELECT, 1),
        (11, 4): F("EXT REF1 MINIMUM", 0, 18000, 1, "rpm"),
        (11, 5): F("EXT REF1 MAXIMUM", 0, 18000, 1, "rpm", 1500),
        (11, 6): PLL("EXT REF2 SELECT", LARGE_REF_SELECT, 2),
        (11, 7): F("EXT REF2 MINIMUM", 0, 100, 10, "%"),
        (11, 8): F("EXT REF2 MAXIMUM", 0, 500, 10, "%", 100),
        (13, 1): PLL("MINIMUM AI1", ["0 V", "2 V", "TUNED VALUE", "TUNE"]),
        (13, 2): F("MAXIMUM AI1", 0, 10, 100, "V", 10),
        (13, 3): F("SCALE AI1", 0, 1000, 10, "%", 100),
        (13, 4): F("FILTER AI1", 0, 10, 100, "s", 0.1),
        (13, 5): PLL("INVERT AI1", lists.NO_YES),
        (13, 6): PLL("MINIMUM AI2", ["0 mA", "4 mA", "TUNED VALUE", "TUNE"]),
        (13, 7): F("MAXIMUM AI2", 0, 20, 100, "mA", 20),
        (14, 1): PLL("RELAY RO1 OUTPUT", LARGE_RELAY, 1),
        (14, 2): PLI("RO1 SIGNAL PTR", PL_POINTER, 0, 0, pointer(8, 1, 1)),
        (14, 3): PLL("RELAY RO2 OUTPUT", LARGE_RELAY, 2),
        (14, 4): PLL("RELAY RO3 OUTPUT", LARGE_RELAY, 4),
        (15, 1): PLL("ANALOGUE OUTPUT1", LARGE_AO, 2),
        (15, 2): PLL("INVERT AO1", lists.NO_YES),
        (15, 3): PLL("MINIMUM AO1", ["0 mA", "4 mA"]),
        (15, 4): F("FILTER AO1", 0, 10, 100, "s", 0.1),
        (15, 5): F("SCALE AO1", 10, 1000, 10, "%", 100),
        (16, 1): PLL("RUN ENABLE", LARGE_RUN_ENABLE),
        (16, 2): PLL("PARAMETER LOCK", ["OPEN", "LOCKED"]),
        (16, 3): PLI("PASS CODE", PL_SIGNED16, 0, 30000),
        (16, 4): PLL("FAULT RESET SEL", ["NOT SEL", "DI1", "DI2", "DI3", "DI4",
                                         "DI5", "DI6", "ON STOP", "COMM.CW"]),
        (20, 1): F("MINIMUM SPEED", -18000, 18000, 1, "rpm", 0),
        (20, 2): F("MAXIMUM SPEED", -18000, 18000, 1, "rpm", 1500),
        (20, 3): F("MAXIMUM CURRENT A", 0, 10000, 10, "A", 250),
        (20, 4): F("MAXIMUM TORQUE", 0, 600, 10, "%", 300),
        (20, 5): PLL("OVERVOLTAGE CTRL", lists.OFF_ON, 1),
        (20, 7): F("MINIMUM FREQ", -300, 300, 100, "Hz", 0),
        (20, 8): F("MAXIMUM FREQ", -300, 300, 100, "Hz", 50),
        (21, 1): PLL("START FUNCTION", ["AUTO", "DC MAGN", "CNST DC MAGN"]),
        (21, 2): F("CONST MAGN TIME", 30, 10000, 1, "ms", 300),
        (21, 3): PLL("STOP FUNCTION", ["COAST", "RAMP"], 1),
        (22, 1): PLL("ACC/DEC 1/2 SEL", ["ACC/DEC 1", "ACC/DEC 2", "DI1",
                                         "DI2", "DI3", "DI4", "DI5", "DI6"]),
        (22, 2): F("ACCELER TIME 1", 0, 1800, 100, "s", 3),
        (22, 3): F("DECELER TIME 1", 0, 1800, 100, "s", 3),
        (22, 4): F("ACCELER TIME 2", 0, 1800, 100, "s", 60),
        (22, 5): F("DECELER TIME 2", 0, 1800, 100, "s", 60),
        (22, 6): F("ACC/DEC RAMP SHPE", 0, 1000, 100, "s"),
        (30, 1): PLL("AI<MIN FUNCTION", ["FAULT", "NO", "CONST SP 15",
                                         "LAST SPEED"]),
        (30, 2): PLL("PANEL LOSS", ["FAULT", "CONST SP 15", "LAST SPEED"]),
        (30, 3): PLL("EXTERNAL FAULT", ["NOT SEL", "DI1", "DI2", "DI3", "DI4",
                                        "DI5", "DI6"]),
        (30, 4): PLI("NUMBER OF TRIALS", PL_SIGNED16, 0, 5),
        (33, 1): PLI("SOFTWARE VERSION", PL_HEX, 0, 65535, software_version),
        (33, 2): PLI("APPL SW VERSION", PL_HEX, 0, 65535, 0x7110),
        (33, 3): PLI("TEST DATE", PL_HEX, 0, 65535, 0x2611),
        (97, 1): PLI("STATOR RESIST", PL_UNSIGNED32, 0, 100000, 1850, "mOhm"),
        (97, 2): PLI("ROTOR RESIST", PL_UNSIGNED32, 0, 100000, 1420, "mOhm"),
        (97, 3): PLI("MAIN INDUCTANCE", PL_UNSIGNED32, 0, 100000, 9600, "mH"),
        (97, 4): PLI("SIGMA INDUCTANCE", PL_UNSIGNED32, 0, 100000, 610, "mH"),
        (97, 5): PLI("FLUX CORRECTION", PL_SIGNED24, -8388608, 8388607,
                     (-250) & 0xFFFFFF),
        (97, 6): PLI("MOTOR TIME CONST", PL_UNSIGNED32, 0, 100000, 380, "ms"),
        (99, 1): PLL("LANGUAGE", LARGE_LANGUAGES),
        (99, 2): PLL("APPLICATION MACRO", LARGE_MACROS),
        (99, 3): PLL("APPLIC RESTORE", lists.NO_YES),
        (99, 4): PLL("MOTOR CTRL MODE", ["VECTOR", "SCALAR"]),
        (99, 5): F("MOTOR NOM VOLTAGE", 0, 1000, 1, "V", 400),
        (99, 6): F("MOTOR NOM CURRENT", 0, 10000, 10, "A", 160),
        (99, 7): F("MOTOR NOM FREQ", 8, 300, 100, "Hz", 50),
        (99, 8): F("MOTOR NOM SPEED", 1, 18000, 1, "rpm", 1485),
        (99, 9): F("MOTOR NOM POWER", 0, 9000, 10, "kW", 90),
        (99, 10): PLL("MOTOR ID RUN", ["ID MAGN", "STANDARD", "REDUCED"]),
    }
    for n in range(4):
        p[(200, 3 + 2 * n)] = F("REF SET %d" % (n + 1), -18000, 18000, 1, "rpm")
        p[(200, 4 + 2 * n)] = F("REF ACT %d" % (n + 1), -18000, 18000, 1,
                                "rpm")
    if application == "Spinning":
        p[(60, 1)] = PLL("WINDER MODE", ["UNWINDER", "WINDER"], 1)
        p[(60, 2)] = F("LINE SPEED", 0, 3000, 10, "m/min", 250)
        p[(60, 3)] = F("TENSION REF", 0, 200, 10, "%", 40)
        p[(60, 4)] = F("CORE DIAMETER", 10, 3000, 1, "mm", 150)
    if application == "PFC":
        p[(81, 1)] = PLL("PFC MODE", lists.OFF_ON, 1)
        p[(81, 2)] = PLL("NBR OF AUX MOTORS", ["ZERO", "ONE", "TWO", "THREE"],
                         2)
        p[(81, 3)] = F("START FREQ 1", 0, 300, 100, "Hz", 48)
        p[(81, 4)] = F("LOW FREQ 1", 0, 300, 100, "Hz", 25)
        p[(81, 5)] = F("AUX MOT START D", 0, 3600, 10, "s", 5)
        p[(81, 6)] = F("AUX MOT STOP D", 0, 3600, 10, "s", 3)
    used = {key[0] for key in p}
    specs = [spec for spec in LARGE_GROUPS if spec[0] in used]
    return specs, p
