"""Short constructors for parameters and the placing of parameters in tables."""

from pvnmodel import (Param, Group, Table, TYPE_PARAMETER, TYPE_SIGNAL,
                      TYPE_HEX_READ_ONLY, TYPE_HEX, TYPE_TIME,
                      TYPE_TIME_READ_ONLY, TYPE_ZERO_ONLY, DT_SIGNED,
                      DT_UNSIGNED, EXCLUDED)

# Highest time of day a timer takes: 23:59:58 in 2-second steps.
TIME_MAX = 23 * 1800 + 59 * 30 + 29


def _dtype(vmin, dtype):
    if dtype is not None:
        return dtype
    return DT_SIGNED if vmin < 0 else DT_UNSIGNED


def N(name, vmin, vmax, res=1, unit="", default=None, dtype=None, **kw):
    """A numeric parameter."""
    return Param(name, vmin, vmax, res, unit, _dtype(vmin, dtype),
                 TYPE_PARAMETER, default=default, **kw)


def S(name, vmin, vmax, res=1, unit="", default=None, dtype=None, **kw):
    """A signal (actual value, read only)."""
    return Param(name, vmin, vmax, res, unit, _dtype(vmin, dtype),
                 TYPE_SIGNAL, default=default, **kw)


def L(name, values, base=0, default=None, ptype=TYPE_PARAMETER, unit="",
      **kw):
    """A parameter chosen from a value list; entry i stands for base + i."""
    top = base + len(values) - 1
    return Param(name, base, top, 1, unit, _dtype(base, None), ptype,
                 values=values, default=default, **kw)


def SL(name, values, base=0, default=None, **kw):
    """A signal shown through a value list."""
    return L(name, values, base, default, ptype=TYPE_SIGNAL, **kw)


def V(name, values, unit="", default=None, **kw):
    """A parameter whose list holds the permitted raw values themselves."""
    return Param(name, 0, 0, 1, unit, DT_UNSIGNED, TYPE_PARAMETER,
                 values=values, default=default, **kw)


def H(name, default=0, **kw):
    """A read-only word shown in hexadecimal."""
    return Param(name, 0, 65535, 1, "", DT_UNSIGNED, TYPE_HEX_READ_ONLY,
                 raw_default=default, **kw)


def HX(name, default=0, **kw):
    """A word entered in hexadecimal, any value."""
    return Param(name, 0, 0, 1, "", DT_UNSIGNED, TYPE_HEX,
                 raw_default=default, **kw)


def T(name, hhmmss="00:00:00", read_only=False, **kw):
    """A time of day in 2-second steps, shown as HH:MM:SS."""
    hours, minutes, seconds = (int(x) for x in hhmmss.split(":"))
    raw = hours * 1800 + minutes * 30 + seconds // 2
    ptype = TYPE_TIME_READ_ONLY if read_only else TYPE_TIME
    return Param(name, 0, TIME_MAX, 1, "", DT_UNSIGNED, ptype,
                 raw_default=raw, **kw)


def Z(name, vmax, unit="", default=0, **kw):
    """A counter that may only be written with 0 (reset)."""
    return Param(name, 0, vmax, 1, unit, DT_UNSIGNED, TYPE_ZERO_ONLY,
                 default=default, **kw)


def signal_list(params, base=99, names_over=None):
    """List of the signals of group 1 by their numbers, from base upwards.

    Entry i names the signal whose register is base + i; numbers without a
    signal are left out of the choice; the entry of base itself is NOT SEL.
    """
    top = max(n for n in params if n < 200)
    values = []
    for number in range(base, top + 1):
        if number == base:
            values.append("NOT SEL")
        elif number in params:
            values.append(params[number].name)
        else:
            values.append(EXCLUDED)
    return values


# --------------------------------------------------------------------------
# Placing

KIND_REGISTER = "register"
KIND_SAP = "sap"
KIND_PANEL = "panel"


def place(kind, group_specs, params):
    """Builds a Table.

    group_specs: list of (group number, name, German name or None, signal).
    params: dict keyed by group * 100 + index (register and SAP drives) or
    by (group, index) (panel-link drives).
    """
    by_group = {}
    for key, p in params.items():
        if kind == KIND_PANEL:
            group, index = key
        else:
            group, index = divmod(key, 100)
        by_group.setdefault(group, []).append((index, key, p))
    groups = []
    known = set()
    for number, name, name_de, signal in group_specs:
        known.add(number)
        entries = sorted(by_group.get(number, []), key=lambda e: e[0])
        placed = []
        for index, key, p in entries:
            p.group = number
            p.index = index
            if kind == KIND_PANEL:
                if number > 255 or index > 255:
                    raise ValueError("panel-link address out of range")
                p.register = number * 256 + index
                p.number = None
                p.index_text = "%02d" % index
            elif kind == KIND_SAP:
                p.number = key
                p.register = key
                p.index_text = "%02d" % index
            else:
                p.number = key
                p.register = key
                p.index_text = "%d" % key
            if signal and p.ptype == TYPE_PARAMETER:
                p.ptype = TYPE_SIGNAL
            p.resolve_default()
            placed.append(p)
        if placed:
            groups.append(Group(number, name, placed, name_de, signal))
    missing = set(by_group) - known
    if missing:
        raise ValueError("parameters in groups without a name: %s" % sorted(missing))
    return Table(groups)
