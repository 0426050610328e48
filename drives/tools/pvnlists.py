"""Value lists shared by several drive families."""

from pvnmodel import EXCLUDED

LANGUAGES = ["ENGLISH", "ENGLISH (AM)", "DEUTSCH", "ITALIANO", "ESPANOL",
             "PORTUGUES", "NEDERLANDS", "FRANCAIS", "DANSK", "SUOMI",
             "SVENSKA", "RUSSKI", "POLSKI", "CESKY"]

# Application macros of the industrial drives; value 6 is the PID macro and
# value 8 the torque macro.  Values 2 to 6 run in vector speed control,
# 8 in vector torque control, the others in scalar control.
MACROS_INDUSTRIAL = ["STANDARD", "3-WIRE", "ALTERNATE", "MOTOR POT",
                     "HAND/AUTO", "PID CONTROL", "PREMAGN", "TORQUE CTRL",
                     "USER S1 LOAD", "USER S2 LOAD"]
MACROS_INDUSTRIAL_DE = ["STANDARD", "3-DRAHT", "ALTERNATIV", "MOTORPOTI",
                        "HAND/AUTO", "PID REGELUNG", "VORMAGNET.", "MOMENT REG",
                        "BENUTZER 1", "BENUTZER 2"]

MACROS_HVAC = ["HVAC DEFAULT", "SUPPLY FAN", "RETURN FAN", "COOLING TOWER",
               "CONDENSER", "BOOSTER PUMP", "PUMP ALTERNATION", "INT TIMER",
               "INT TIMER CS", "FLOATING POINT", "DUAL SETPOINT PID",
               "DUAL SETPOINT PID CS", "E-BYPASS", "HAND CONTROL"]

MOTOR_CTRL_MODES = ["VECTOR: SPEED", "VECTOR: TORQ", "SCALAR: FREQ"]
MOTOR_CTRL_MODES_DE = ["VEKTOR: DREHZ", "VEKTOR: MOMENT", "SKALAR: FREQ"]

EXT_COMMANDS = ["NOT SEL", "DI1", "DI1,2", "DI1P,2P", "DI1P,2P,3",
                "DI1P,2P,3P", "DI6", "DI6,5", "KEYPAD", "DI1F,DI2R",
                "DI1P,2P,3P,4P", "COMM", "TIMED FUNC 1", "TIMED FUNC 2",
                "TIMED FUNC 3", "TIMED FUNC 4"]

DIRECTIONS = ["FORWARD", "REVERSE", "REQUEST"]
DIRECTIONS_DE = ["VORWAERTS", "RUECKWAERTS", "ANFORDERUNG"]

# 11.02: 0 takes external control place 1 only, 7 place 2 only.
EXT1_EXT2_SEL = ["EXT1", "DI1", "DI2", "DI3", "DI4", "DI5", "DI6", "EXT2",
                 "COMM", "TIMED FUNC 1", "TIMED FUNC 2", "TIMED FUNC 3",
                 "TIMED FUNC 4"]

REF1_SELECT = ["KEYPAD", "AI1", "AI2", "AI1/JOYST", "AI2/JOYST",
               "DI3U,4D(R)", "DI3U,4D", "DI5U,6D", "COMM", "COMM+AI1",
               "COMM*AI1", "DI3U,4D(RNC)", "DI3U,4D(NC)", "DI5U,6D(NC)",
               "AI1+AI2", "AI1*AI2", "AI1-AI2", "AI1/AI2"]

# 11.06: value 19 is the PID controller output, value 18 has no text.
REF2_SELECT = REF1_SELECT + [EXCLUDED, "PID1OUT"]

SETPOINT_SEL = ["KEYPAD", "AI1", "AI2", "COMM", "COMM+AI1", "COMM*AI1",
                "DI3U,4D(RNC)", "DI3U,4D(NC)", "DI5U,6D(NC)", "AI1+AI2",
                "AI1*AI2", "AI1-AI2", "AI1/AI2", EXCLUDED, EXCLUDED, EXCLUDED,
                EXCLUDED, EXCLUDED, EXCLUDED, "INTERNAL"]

# 12.01, values -14 to 19: the first-generation wizard reads the value,
# the second-generation wizard the text.
CONST_SPEED_SEL_NEG = ["DI4,5,6(INV)", "DI3,4,5(INV)", "DI1,2,3(INV)",
                       "DI5,6(INV)", "DI4,5(INV)", "DI3,4(INV)", "DI2,3(INV)",
                       "DI1,2(INV)", "DI6(INV)", "DI5(INV)", "DI4(INV)",
                       "DI3(INV)", "DI2(INV)", "DI1(INV)"]
CONST_SPEED_SEL_POS = ["NOT SEL", "DI1", "DI2", "DI3", "DI4", "DI5", "DI6",
                       "DI1,2", "DI2,3", "DI3,4", "DI4,5", "DI5,6", "DI1,2,3",
                       "DI3,4,5", "DI4,5,6", "TIMED FUN1", "TIMED FUN2",
                       "TIMED FUN3", "TIMED FUN4", "TIMED FUN1&2"]
CONST_SPEED_SEL = CONST_SPEED_SEL_NEG + CONST_SPEED_SEL_POS   # minimum -14

TIMED_MODE_SEL = ["EXT/CS1/2/3", "CS1/2/3/4"]                  # values 1, 2

RELAY_SIGNALS = ["NOT SEL", "READY", "RUN", "FAULT(-1)", "FAULT", "ALARM",
                 "REVERSED", "STARTED", "SUPRV1 OVER", "SUPRV1 UNDER",
                 "SUPRV2 OVER", "SUPRV2 UNDER", "SUPRV3 OVER", "SUPRV3 UNDER",
                 "AT SET POINT", "FAULT(RST)", "FLT/ALARM", "EXT CTRL",
                 "REF 2 SEL", "CONST FREQ", "REF LOSS", "OVERCURRENT",
                 "OVERVOLTAGE", "DRIVE TEMP", "UNDERVOLTAGE", "AI1 LOSS",
                 "AI2 LOSS", "MOTOR TEMP", "STALL", "UNDERLOAD", "PID SLEEP",
                 "FLUX READY", "USER S2", "COMM", "COMM(-1)", "TIMED FUNC 1",
                 "TIMED FUNC 2", "TIMED FUNC 3", "TIMED FUNC 4", "SEQ PROG"]

# Run enable style selections, values -6 to 7.
DI_SELECT_INV = ["DI6(INV)", "DI5(INV)", "DI4(INV)", "DI3(INV)", "DI2(INV)",
                 "DI1(INV)", "NOT SEL", "DI1", "DI2", "DI3", "DI4", "DI5",
                 "DI6", "COMM"]

EXT_FAULT = DI_SELECT_INV

OFF_ON = ["OFF", "ON"]
DISABLE_ENABLE = ["DISABLE", "ENABLE"]
NO_YES = ["NO", "YES"]

PARAMETER_LOCK = ["LOCKED", "OPEN", "NOT SAVED"]
PARAMETER_VIEW = ["SHORT VIEW", "LONG VIEW"]
PARAM_SAVE = ["DONE", "SAVE.."]

AI_MIN_FUNCTION = ["NOT SEL", "FAULT", "CONST SP 7 ", "LAST SPEED"]

START_FUNCTIONS = ["AUTO", "DC MAGN", "TORQ BOOST", "FLYSTART",
                   "FLYSTART+TORQ BOOST"]                      # values 1..5
STOP_FUNCTIONS = ["COAST", "RAMP"]                            # values 1, 2

RAMP_SHAPES = ["LINEAR", "FAST S CURVE", "MEDIUM S CURVE", "SLOW S CURVE"]
ACC_DEC_SEL = DI_SELECT_INV

MAX_TORQUE_SEL = ["MAX TORQUE 1", "DI1", "DI2", "DI3", "DI4", "DI5", "DI6",
                  "COMM"]

OVERVOLT_CTRL = ["DISABLE", "ENABLE", "ENABLE(TIME)"]

# Switching frequency: permitted values in kHz (a list of values).
SWITCHING_FREQ = ["1", "4", "8", "12"]

PID_UNITS = ["NO UNIT", "A", "V", "Hz", "%", "s", "h", "rpm", "kh", "C",
             "lbft", "mA", "mV", "kW", "W", "kWh", "F", "hp", "MWh", "m/s",
             "m3/h", "dm3/s", "bar", "kPa", "GPM", "PSI", "CFM", "ft", "MGD",
             "inHg", "FPM"]

# Value i asks for i decimals (a resolution of 10 to the power i).
DISPLAY_FORMS = ["+-0", "+-0.0", "+-0.00", "+-0.000"]

FEEDBACK_SEL = ["NOT SEL", "ACT1", "ACT1-ACT2", "ACT1+ACT2", "ACT1*ACT2",
                "ACT1/ACT2", "MIN(A1,A2)", "MAX(A1,A2)", "sqrt(A1-A2)",
                "sqA1+sqA2", "sqrt(ACT1)", "ACT2"]
ACT_INPUTS = ["AI1", "AI2", "CURRENT", "TORQUE", "POWER", "COMM ACT 1",
              "COMM ACT 2"]                                    # values 1..7

SLEEP_SEL = ["NOT SEL", "DI1", "DI2", "DI3", "DI4", "DI5", "DI6", "INTERNAL"]

TIMERS_ENABLE = ["NOT SEL", "DI1", "DI2", "DI3", "DI4", "DI5", "DI6", "ACTIVE"]
WEEKDAYS = ["MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY",
            "SATURDAY", "SUNDAY"]                              # values 1..7
BOOSTER_SEL = ["NOT SEL", "DI1", "DI2", "DI3", "DI4", "DI5", "DI6"]
TIMED_FUNC_SRC = ["NOT SEL", "T1", "T2", "T2+T1", "T3", "T3+T1", "T3+T2",
                  "T3+T2+T1", "T4", "T4+T1", "T4+T2", "T4+T2+T1", "T4+T3",
                  "T4+T3+T1", "T4+T3+T2", "T4+T3+T2+T1", "B", "B+T1", "B+T2",
                  "B+T2+T1"]

TO_MODE = ["DIGITAL", "FREQUENCY"]

TIMER_START = ["NOT SEL", "DI1", "DI2", "DI3", "DI4", "DI5", "DI6",
               "START", "START(INV)", "COMM"]
COUNTER_ENABLE = ["NOT SEL", "DI1", "DI2", "DI3", "DI4", "DI5", "DI6",
                  "ENABLE"]
COUNTER_INPUT = ["PLS IN(DI5)", "ENCODER IF"]
COUNTER_DIR = ["UP", "DOWN", "DI1", "DI2", "DI3", "DI4", "DI5", "DI6"]

CTRL_LOCATION = ["LOCAL", "EXT1", "EXT2"]

# Sequence programme lists.
SP_ENABLE = ["DISABLED", "EXT1", "EXT2", "EXT1/EXT2", "ALWAYS"]
# 84.02 takes the value 11 while the programme runs.
SP_START = ["NOT SEL", "DI1", "DI2", "DI3", "DI4", "DI5", "DI1(INV)",
            "DI2(INV)", "DI3(INV)", "DI4(INV)", "DI5(INV)", "ACTIVE"]
# 84.03 and 84.04 take the value 6 to pause and to reset.
SP_PAUSE = ["NOT SEL", "DI1", "DI2", "DI3", "DI4", "DI5", "ACTIVE",
            "DI1(INV)", "DI2(INV)", "DI3(INV)", "DI4(INV)", "DI5(INV)"]
SP_LOGIC_VAL = ["NOT SEL", "DI1", "DI2", "DI3", "DI4", "DI5", "AI1 HIGH",
                "AI1 LOW", "AI2 HIGH", "AI2 LOW", "SUPRV1 OVER",
                "SUPRV2 OVER", "SUPRV3 OVER", "TIMER", "COUNTER", "COMM"]
SP_LOGIC_OPER = ["NOT SEL", "AND", "OR", "XOR"]
SP_OUTPUT = ["NOT SEL", "STATE", "STATE CHANGE", "PAUSED", "FAULT"]
SP_REF_SEL = ["NOT SEL", "AI1", "AI2", "SEQ AI", "CONST SPEED 1",
              "CONST SPEED 2", "CONST SPEED 3", "CONST SPEED 4",
              "CONST SPEED 5", "CONST SPEED 6", "CONST SPEED 7", "AI1+AI2",
              "PID1OUT", "COMM"]
SP_COMMANDS = ["DRIVE STOP", "START FORWARD", "START REVERSE",
               "RAMP TO ZERO", "KEEP SPEED", "EXT1", "EXT2"]
SP_RAMPS = ["RAMP PAIR 1", "RAMP PAIR 2"]
SP_OUT_CONTROL = ["NOT SEL", "R=0,D=0", "R=1,D=0", "R=0,D=1", "R=1,D=1",
                  "AO=0", "AO=50%", "AO=100%"]
SP_TRIGGERS = ["NOT SEL", "DI1", "DI2", "DI3", "DI4", "DI5", "DI1(INV)",
               "DI2(INV)", "DI3(INV)", "DI4(INV)", "DI5(INV)", "AI1 HIGH",
               "AI1 LOW", "AI2 HIGH", "AI2 LOW", "SUPRV1 OVER",
               "SUPRV1 UNDER", "SUPRV2 OVER", "SUPRV2 UNDER", "TIMER",
               "COUNTER", "AT SETPOINT", "ENTER SETPNT", "CHG DLY",
               "LOGIC VAL", "LOGIC VAL 2", "TIMED FUNC 1", "TIMED FUNC 2",
               "COMM"]
SP_STATUS = ["STOPPED", "RUNNING", "PAUSED", "FORCED", "FAULTED"]


def states(count):
    """Target list of a sequence programme: 0 and states 1..count."""
    return ["NOT SEL"] + ["STATE %d" % n for n in range(1, count + 1)]


def force_states(count):
    """84.05: states 1..count (minimum 1)."""
    return ["STATE %d" % n for n in range(1, count + 1)]


# Languages of the DC drive's panel (7.01) and macros (2.01).
DC_LANGUAGES = ["ENGLISH", "DEUTSCH", "FRANCAIS", "ITALIANO", "ESPANOL",
                "CHINESE"]
DC_MACROS = ["STANDARD", "MAN/CONST SPEED", "HAND/AUTO", "HAND/MOTPOT",
             "INCHING", "MOTOR POTI", "EXT. FIELD REV", "TORQUE CONTROL"]
DC_STOP_MODES = ["STOP BY RAMP", "STOP BY TORQUE LIM", "STOP BY COASTING"]
DC_SPEED_FEEDBACK = ["EMF", "TACHO", "ENCODER"]
DC_AO_SIGNALS = ["MACRO DEPENDING", "SPEED ACT.", "SPEED REF.",
                 "ARM. VOLT. ACT.", "ARM. CURR. REF.", "ARM. CURR. ACT.",
                 "POWER ACT.", "TORQUE ACT.", "FIELD CURR. ACT.",
                 "DATASET 3.2", "DATASET 3.3", "AI1 ACT.", "AI2 ACT.",
                 "DATASET 4.2", "DATASET 4.3", "SPEED REF. RAMP"]
DC_POLARITY = ["BIPOLAR", "UNIPOLAR"]
DC_COMMANDS = ["NO COMMAND", "ARM. CURR. AUTOTUNING",
               "FIELD CURR. AUTOTUNING", "FIELD CHARACTERISTIC",
               "SPEED CTRL OPTIMISATION", "THYRISTOR DIAGNOSIS",
               "SPEED FEEDBACK TEST", "MOTOR TEST"]


# German value texts of the second-generation industrial drives, shown when
# the drive's language (99.01) is DEUTSCH.  The panel's short forms of the
# inputs and signals (AI1, DI3,4, EXT1, ACT1) stay as they are; words are
# translated, so "NOT SEL", "INTERNAL" and "CONST SP 7 " read differently.
def _german(english, words):
    return [words.get(text, text) for text in english]


_GERMAN_WORDS = {
    "NOT SEL": "NICHT GEW", "KEYPAD": "PANEL", "COMM": "KOMM",
    "TIMED FUNC 1": "ZEITFUNK 1", "TIMED FUNC 2": "ZEITFUNK 2",
    "TIMED FUNC 3": "ZEITFUNK 3", "TIMED FUNC 4": "ZEITFUNK 4",
}

EXT1_EXT2_SEL_DE = _german(EXT1_EXT2_SEL, _GERMAN_WORDS)
REF1_SELECT_DE = _german(REF1_SELECT, dict(
    _GERMAN_WORDS, **{"COMM+AI1": "KOMM+AI1", "COMM*AI1": "KOMM*AI1"}))
REF2_SELECT_DE = REF1_SELECT_DE + [EXCLUDED, "PID1AUSG"]
SETPOINT_SEL_DE = _german(SETPOINT_SEL, dict(
    _GERMAN_WORDS, **{"COMM+AI1": "KOMM+AI1", "COMM*AI1": "KOMM*AI1",
                      "INTERNAL": "INTERN"}))
CONST_SPEED_SEL_DE = CONST_SPEED_SEL_NEG + _german(CONST_SPEED_SEL_POS, {
    "NOT SEL": "NICHT GEW", "TIMED FUN1": "ZEITFUNK1",
    "TIMED FUN2": "ZEITFUNK2", "TIMED FUN3": "ZEITFUNK3",
    "TIMED FUN4": "ZEITFUNK4", "TIMED FUN1&2": "ZEITFUNK1&2"})
RELAY_SIGNALS_DE = _german(RELAY_SIGNALS, dict(_GERMAN_WORDS, **{
    "READY": "BEREIT", "RUN": "LAEUFT", "FAULT(-1)": "FEHLER(-1)",
    "FAULT": "FEHLER", "REVERSED": "RUECKWAERTS", "STARTED": "GESTARTET",
    "SUPRV1 OVER": "UEBERW1 UEBER", "SUPRV1 UNDER": "UEBERW1 UNTER",
    "SUPRV2 OVER": "UEBERW2 UEBER", "SUPRV2 UNDER": "UEBERW2 UNTER",
    "SUPRV3 OVER": "UEBERW3 UEBER", "SUPRV3 UNDER": "UEBERW3 UNTER",
    "AT SET POINT": "SOLLW ERREICHT", "FAULT(RST)": "FEHLER(RST)",
    "FLT/ALARM": "FEHL/ALARM", "EXT CTRL": "EXT STRG",
    "REF 2 SEL": "SOLLW 2 AUSW", "CONST FREQ": "KONST FREQ",
    "REF LOSS": "SOLLW VERLUST", "OVERCURRENT": "UEBERSTROM",
    "OVERVOLTAGE": "UEBERSPANNUNG", "DRIVE TEMP": "UMR TEMP",
    "UNDERVOLTAGE": "UNTERSPANNUNG", "AI1 LOSS": "AI1 VERLUST",
    "AI2 LOSS": "AI2 VERLUST", "STALL": "BLOCKIERUNG",
    "UNDERLOAD": "UNTERLAST", "PID SLEEP": "PID SCHLAF",
    "FLUX READY": "FLUSS BEREIT", "USER S2": "BENUTZER S2",
    "COMM(-1)": "KOMM(-1)", "SEQ PROG": "ABLAUFPROG"}))
AI_MIN_FUNCTION_DE = ["NICHT GEW", "FEHLER", "KONST DZ 7 ", "LETZTE DZ"]
FEEDBACK_SEL_DE = _german(FEEDBACK_SEL, _GERMAN_WORDS)
ACT_INPUTS_DE = ["AI1", "AI2", "STROM", "MOMENT", "LEISTUNG", "KOMM IST 1",
                 "KOMM IST 2"]
TO_MODE_DE = ["DIGITAL", "FREQUENZ"]
SP_STATUS_DE = ["GESTOPPT", "LAEUFT", "PAUSE", "ERZWUNGEN", "FEHLER"]

# (English list, German list) pairs the industrial drives carry in German.
GERMAN_VALUE_TEXTS = [
    (EXT1_EXT2_SEL, EXT1_EXT2_SEL_DE),
    (REF1_SELECT, REF1_SELECT_DE),
    (REF2_SELECT, REF2_SELECT_DE),
    (SETPOINT_SEL, SETPOINT_SEL_DE),
    (CONST_SPEED_SEL, CONST_SPEED_SEL_DE),
    (RELAY_SIGNALS, RELAY_SIGNALS_DE),
    (AI_MIN_FUNCTION, AI_MIN_FUNCTION_DE),
    (FEEDBACK_SEL, FEEDBACK_SEL_DE),
    (ACT_INPUTS, ACT_INPUTS_DE),
    (TO_MODE, TO_MODE_DE),
    (SP_STATUS, SP_STATUS_DE),
]
