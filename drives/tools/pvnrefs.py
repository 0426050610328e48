"""Where the program, its wizards and its tools address a drive's
parameters by number.  The generator checks that every number listed here
exists in the drive's table and writes referenced-parameters.tsv."""

import pvnfamilies as fam


def _span(first, last):
    return list(range(first, last + 1))


def _add(refs, numbers, note):
    for number in numbers:
        refs.append((number, note))


# -- first-generation wizard (HVAC drives) ---------------------------------

def first_generation(relays, second_model):
    refs = []
    _add(refs, [9901], "wizard language page")
    _add(refs, _span(9905, 9909), "wizard motor page")
    _add(refs, [9902], "wizard application page: macro")
    _add(refs, [1002, 1102, 1106], "wizard application page: HAND-OFF-AUTO writes")
    _add(refs, [1102], "wizard guided run: external control places")
    _add(refs, [1103, 1104, 1105], "wizard reference 1 page")
    _add(refs, [2007, 2008], "wizard reference pages: frequency limits")
    if not second_model:
        _add(refs, [2001, 2002], "wizard reference pages: speed limits")
    _add(refs, [9904], "wizard reference pages: motor control mode")
    _add(refs, [1106, 1107, 1108], "wizard reference 2 page")
    _add(refs, [1001, 1002, 2101, 2102, 2202, 2203], "wizard start/stop page")
    _add(refs, _span(1201, 1209), "wizard constant speeds page")
    _add(refs, [1002, 1102, 1106], "wizard PID activation writes")
    _add(refs, _span(4001, 4004) + _span(4006, 4009) + [1106],
         "wizard PID control page")
    _add(refs, [4010, 4011], "wizard PID set point page")
    _add(refs, _span(4022, 4026) + [1304, 1305, 4005, 3401, 3408],
         "wizard PID feedback page")
    protections = [2003, 1601, 1608, 1609, 2109, 2208, 3001, 3021, 3022, 3003,
                   3004] + _span(3101, 3108)
    if not second_model:
        protections.append(2014)
    _add(refs, protections, "wizard protections page")
    low_noise = [2606, 2501] + _span(2502, 2507)
    if not second_model:
        low_noise.append(2601)
    _add(refs, low_noise, "wizard low noise page")
    _add(refs, _span(3601, 3617) + [3622, 3623] + _span(3626, 3629),
         "wizard timed functions page")
    relay_params = _span(1401, 1409)
    if relays == 6:
        relay_params += _span(1410, 1418)
    _add(refs, relay_params, "wizard relay outputs page")
    _add(refs, _span(1501, 1512), "wizard analog outputs page")
    _add(refs, _span(3401, 3421), "wizard panel display page")
    _add(refs, [1301, 1302, 1304, 1305], "wizard AI settings dialog")
    return refs


# -- second-generation wizard ----------------------------------------------

def second_generation(variant):
    """variant: "296" (and 297), "876" or "265"."""
    refs = []
    _add(refs, [9901], "wizard language page")
    _add(refs, _span(9905, 9909), "wizard motor page")
    if variant == "265":
        _add(refs, [9902], "wizard language and application page: macro")
        _add(refs, [9904], "wizard speed control pages: motor control mode")
    else:
        _add(refs, [9902, 9904], "wizard application page")
    _add(refs, _span(4001, 4009) + [1106], "wizard PID control page")
    _add(refs, [4010, 4011], "wizard PID set point page")
    _add(refs, _span(4014, 4021), "wizard PID feedback page")
    ext1 = [1103, 1104, 1105, 3001, 2007, 2008, 2202, 2203] + _span(1201, 1208)
    if variant != "265":
        ext1 += [2001, 2002]
    _add(refs, ext1, "wizard speed control EXT1 page")
    ext2 = [1106, 1107, 1108, 3001]
    if variant != "265":
        ext2 += [2001, 2002, 2401, 2402]
    _add(refs, ext2, "wizard speed control EXT2 page")
    _add(refs, [1102, 1001, 1002, 1003, 2101, 2102, 1601],
         "wizard start/stop page")
    protections = [2003, 1601, 3001, 3003, 3004, 3021, 3022] + _span(3101, 3108)
    if variant != "265":
        protections.append(2014)
    _add(refs, protections, "wizard protections page")
    if variant == "876":
        _add(refs, _span(1401, 1409) + _span(1501, 1512),
             "wizard relay and analog outputs page")
    else:
        _add(refs, [1401, 1404, 1405] + _span(1501, 1506),
             "wizard relay and analog outputs page")
        _add(refs, _span(1804, 1813), "wizard transistor outputs page")
    _add(refs, _span(1301, 1306), "wizard AI settings dialog")
    return refs


def default_wizard():
    refs = []
    _add(refs, _span(9905, 9910), "default wizard motor data page")
    _add(refs, [9902], "default wizard application macro page")
    return refs


def dc_wizard():
    refs = []
    _add(refs, [row[0] for row in fam.DC_TABLE], "DC wizard parameter table")
    _add(refs, [80], "DC wizard run control: status word")
    _add(refs, [81], "DC wizard run control: control word")
    _add(refs, [82], "DC wizard run control: speed reference")
    return refs


# -- sequence programming tool ---------------------------------------------

def sequence_programming(shape):
    """shape: "basic" (8 states), "basic16" or "extended" (16 states)."""
    extended = shape == "extended"
    refs = []
    _add(refs, [167], "SP status bar: programme status")
    _add(refs, [168], "SP diagram: active state")
    _add(refs, [8401, 8402, 8403, 8404, 8405, 8415, 8416],
         "SP general settings dialog")
    _add(refs, [8402, 8403, 8404, 8405], "SP run control")
    _add(refs, _span(8406, 8414), "SP triggering conditions dialog")
    _add(refs, _span(1301, 1306), "SP analog inputs dialog")
    _add(refs, _span(1501, 1506), "SP analog outputs dialog")
    _add(refs, [1102, 1001, 1002, 1003, 2101, 2102, 1601, 1201, 1103, 1106,
                4010], "SP commands and references dialog")
    _add(refs, _span(2201, 2207), "SP ramp settings dialog")
    _add(refs, [1401, 1404, 1405, 1804, 1805, 1806, 1807],
         "SP relay and digital outputs dialog")
    _add(refs, _span(3201, 3209), "SP supervision dialog")
    _add(refs, _span(3601, 3617) + [3622, 3623] + _span(3626, 3629),
         "SP timed functions dialog")
    _add(refs, _span(1901, 1911), "SP timer and counter dialog")
    for state in range(1, 8):
        base = 8400 + 10 * (state + 1)
        count = 10 if extended else 8
        _add(refs, _span(base, base + count - 1),
             "SP state %d fields" % state)
    if shape == "basic":
        _add(refs, _span(8490, 8497), "SP state 8 fields")
        return refs
    _add(refs, [8498], "SP programme shape (16 states)")
    if shape == "basic16":
        _add(refs, _span(8490, 8494) + [8496, 8497, 8498],
             "SP state 8 fields")
        for state in range(9, 17):
            base = 8500 + 10 * (state - 7)
            _add(refs, _span(base, base + 7), "SP state %d fields" % state)
        return refs
    _add(refs, _span(8490, 8497), "SP state 8 fields")
    _add(refs, [8510], "SP programme shape (extended layout)")
    _add(refs, [8498, 8499, 8510], "SP state 8 fields")
    _add(refs, _span(8501, 8505), "SP triggering conditions dialog (logic 2)")
    _add(refs, _span(1912, 1929), "SP counters for position control dialog")
    _add(refs, _span(8512, 8515), "SP state 9 branches 3 and 4")
    _add(refs, _span(8516, 8519), "SP state 10 branches 3 and 4")
    for state in range(9, 17):
        base = 8500 + 10 * (state - 7)
        _add(refs, _span(base, base + 9), "SP state %d fields" % state)
    return refs


# -- drive object -----------------------------------------------------------

def register_identification(drive_type, model):
    refs = []
    _add(refs, [85], "identification: drive type")
    _add(refs, [86], "identification: drive model")
    _add(refs, [87], "identification: serial number high word")
    _add(refs, [88], "identification: serial number low word")
    if drive_type == 1:
        _add(refs, [12], "local mode handshake: service register")
        _add(refs, [13], "local mode handshake: service data register")
        _add(refs, [6308], "local mode watchdog")
    if drive_type == 1 and model == 612:
        _add(refs, [7505], "identification: HVAC application flag")
        _add(refs, [7506], "identification: OEM application flag")
    return refs


def sap_identification(drive_type):
    refs = []
    if drive_type == 1:
        _add(refs, [9904], "identification: motor control mode (vector flag)")
    return refs
