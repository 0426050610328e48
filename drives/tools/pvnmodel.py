"""In-memory model of a drive's parameter table, as the generator builds it.

A parameter carries what a parameter file line holds (register, type,
name, limits in display units, resolution, unit, data type, value list,
references) plus the value a fresh drive holds (raw value).  Groups hold
parameters in file order.
"""

# Parameter type codes as the program reads them.
TYPE_PARAMETER = 1
TYPE_SIGNAL = 2
TYPE_ZERO_ONLY = 3
TYPE_HEX_READ_ONLY = 4
TYPE_HEX = 6
TYPE_TIME = 7
TYPE_TIME_READ_ONLY = 8

# Data type codes of register and SAP drives.
DT_UNSIGNED8 = 1
DT_SIGNED = 2
DT_UNSIGNED = 8

# Data type codes of panel-link drives.
PL_FLOAT = 108
PL_LIST = 109
PL_POINTER = 120
PL_SIGNED16 = 121
PL_BINARY = 122
PL_HEX = 123
PL_SIGNED24 = 124
PL_BINARY16 = 125
PL_UNSIGNED32 = 126

EXCLUDED = "#excl#"


class Param:
    def __init__(self, name, vmin, vmax, res=1, unit="", dtype=None,
                 ptype=TYPE_PARAMETER, values=None, default=None,
                 list_and_value=False, refs=None, name_de=None,
                 values_de=None, help_text=None, drive_dependent=False,
                 raw_default=None):
        self.name = name
        self.name_de = name_de
        self.vmin = vmin
        self.vmax = vmax
        self.res = res
        self.unit = unit
        self.dtype = dtype
        self.ptype = ptype
        self.values = list(values) if values is not None else None
        self.values_de = list(values_de) if values_de is not None else None
        self.default = default
        self.raw_default = raw_default
        self.list_and_value = list_and_value
        self.refs = dict(refs or {})
        self.help_text = help_text
        self.drive_dependent = drive_dependent
        # Filled in when the parameter is placed in a drive table.
        self.number = None      # group * 100 + index (register and SAP drives)
        self.group = None
        self.index = None
        self.register = None
        self.index_text = None
        self.raw = None

    # -- derived values ----------------------------------------------------

    def is_list(self):
        return bool(self.values)

    def list_type(self):
        if not self.values:
            return 0
        return 2 if self.vmin == 0 and self.vmax == 0 else 1

    def raw_min(self):
        return int(round(self.vmin * self.res))

    def raw_max(self):
        return int(round(self.vmax * self.res))

    def list_value_of(self, position):
        """Raw value that the list entry at a position stands for."""
        if self.list_type() == 2:
            return int(self.values[position])
        return self.raw_min() + position

    def list_text_of(self, raw):
        if self.list_type() == 2:
            for text in self.values:
                if int(text) == raw:
                    return text
            return None
        position = raw - self.raw_min()
        if 0 <= position < len(self.values):
            return self.values[position]
        return None

    def file_type(self):
        if not self.list_and_value:
            return self.ptype
        return {TYPE_PARAMETER: 9, TYPE_ZERO_ONLY: 10, TYPE_HEX: 11}[self.ptype]

    def word_value(self):
        """The raw value as the 16 bits of a register."""
        return self.raw & 0xFFFF

    def stored_value_text(self):
        if self.drive_dependent:
            return "DD"
        if self.dtype is not None and self.dtype >= 100:
            return "%d" % (self.raw & 0xFFFFFFFF)
        return "%d" % self.word_value()

    def resolve_default(self):
        """Turns the given default into the raw value the drive holds."""
        if self.raw_default is not None:
            self.raw = self.raw_default
            return
        default = self.default
        if self.values and self.list_type() == 1:
            if default is None:
                default = next(t for t in self.values if t != EXCLUDED)
            if isinstance(default, str):
                self.raw = self.raw_min() + self.values.index(default)
            else:
                self.raw = int(default)
            return
        if self.values and self.list_type() == 2:
            self.raw = int(default if default is not None else self.values[0])
            return
        if default is None:
            default = 0 if self.vmin <= 0 <= self.vmax else self.vmin
        self.raw = int(round(default * self.res))


class Group:
    def __init__(self, number, name, params, name_de=None, signal=False):
        self.number = number
        self.name = name
        self.name_de = name_de
        self.params = params   # list of Param, placed
        self.signal = signal
        self.index_text = "%d" % number


class Table:
    """A drive's parameter table: groups in order, parameters by register."""

    def __init__(self, groups):
        self.groups = groups
        self.by_register = {}
        for group in groups:
            for p in group.params:
                if p.register in self.by_register:
                    raise ValueError("register %d given twice" % p.register)
                self.by_register[p.register] = p

    def find(self, register):
        return self.by_register.get(register)

    def params(self):
        for group in self.groups:
            for p in group.params:
                yield p
