/*
 * Describes each panel-link operation as a type with an operation code, a Request and an Answer,
 * which CPanelLinkClient::Call takes as its template argument. The field list in each struct sets
 * the order on the wire, so reordering or retyping a field changes the protocol. Callers fill
 * requests by position in braces, so the member order matters to them as well. The zero defaults
 * give an answer defined values before it is decoded.
 */
#pragma once
// The panel-link operations on the wire: operation code, request fields and
// answer fields, in wire order. docs/wire-protocol.md lays them out byte by byte.
#include <vector>

#include "CString.h"
#include "WinTypes.h"
#include "WireFields.h"

namespace pvn::pl {

using wire::NoFields;

// Written by CByteWriter this takes four bytes: group 10, index 2 becomes 00 0A 00 02.
struct ParameterAddress {
    WORD group = 0;
    WORD index = 0;
    PVN_WIRE_FIELDS(group, index)
};

struct ReadParameterValue {
    static constexpr BYTE kOperation = 0x01;
    using Request = ParameterAddress;
    struct Answer {
        DWORD value = 0;
        PVN_WIRE_FIELDS(value)
    };
};

// The request is the parameter address followed by the value: group 20, index 1, value 1500 gives
// 00 14 00 01 00 00 05 DC.
struct StoreParameterValue {
    static constexpr BYTE kOperation = 0x02;
    struct Request {
        WORD group = 0;
        WORD index = 0;
        DWORD value = 0;
        PVN_WIRE_FIELDS(group, index, value)
    };
    struct Answer {
        DWORD stored = 0;
        PVN_WIRE_FIELDS(stored)
    };
};

// Shares its request layout with StoreParameterValue, so a change there changes both operations;
// only the code and the empty answer differ.
struct WriteOperationalValue {
    static constexpr BYTE kOperation = 0x03;
    using Request = StoreParameterValue::Request;
    using Answer = NoFields;
};

struct ReadParameterInfo1 {
    static constexpr BYTE kOperation = 0x04;
    using Request = ParameterAddress;
    // With both texts empty this takes 15 bytes; each text adds its UTF-8 length. The fields after
    // the texts therefore have no fixed offset and must be read in order.
    struct Answer {
        WORD dataType = 0;
        WORD format = 0;
        DWORD value = 0;
        CString name;
        CString text;
        // One byte on the wire; CByteReader rejects anything but 0 or 1.
        bool hasNextIndex = false;
        WORD word = 0;
        WORD nextIndex = 0;
        PVN_WIRE_FIELDS(dataType, format, value, name, text, hasNextIndex, word, nextIndex)
    };
};

struct ReadParameterInfo2 {
    static constexpr BYTE kOperation = 0x05;
    using Request = ParameterAddress;
    // At least nine bytes: two 32-bit limits and the length byte of the unit.
    struct Answer {
        DWORD minimum = 0;
        DWORD maximum = 0;
        CString unit;
        PVN_WIRE_FIELDS(minimum, maximum, unit)
    };
};

struct ReadParameterInfo3 {
    static constexpr BYTE kOperation = 0x06;
    // Cannot reuse ParameterAddress because of the additional 16-bit value.
    struct Request {
        WORD group = 0;
        WORD index = 0;
        WORD value = 0;
        PVN_WIRE_FIELDS(group, index, value)
    };
    struct Answer {
        CString text;
        PVN_WIRE_FIELDS(text)
    };
};

struct InitListGroups {
    static constexpr BYTE kOperation = 0x07;
    struct Request {
        WORD list = 0;
        PVN_WIRE_FIELDS(list)
    };
    using Answer = NoFields;
};

struct ReadGroupListSegment {
    static constexpr BYTE kOperation = 0x08;
    struct Request {
        WORD segment = 0;
        PVN_WIRE_FIELDS(segment)
    };
    // Bytes 01 03 0A 0B 0C read as more set and groups 10, 11 and 12.
    struct Answer {
        bool more = false;
        // One byte per group and a one-byte count, so a segment holds at most 255 groups, numbered
        // up to 255, although requests carry the group as a WORD.
        std::vector<BYTE> groups;
        PVN_WIRE_FIELDS(more, groups)
    };
};

struct ReadGroupInfo {
    static constexpr BYTE kOperation = 0x09;
    struct Request {
        WORD group = 0;
        PVN_WIRE_FIELDS(group)
    };
    // The last index precedes the first on the wire.
    struct Answer {
        WORD lastIndex = 0;
        WORD firstIndex = 0;
        CString name;
        PVN_WIRE_FIELDS(lastIndex, firstIndex, name)
    };
};

struct ChangeControlMode {
    static constexpr BYTE kOperation = 0x0A;
    struct Request {
        WORD requested = 0;       // 0 ask, 1 take or keep tool control, 2 give it back
        PVN_WIRE_FIELDS(requested)
    };
    struct Answer {
        WORD mode = 0;            // 1 while the drive is under tool control
        PVN_WIRE_FIELDS(mode)
    };
};

// Neither side carries fields, so the operation code is the entire message.
struct RequestWatchDog {
    static constexpr BYTE kOperation = 0x0B;
    using Request = NoFields;
    using Answer = NoFields;
};

struct ReadFaultText {
    static constexpr BYTE kOperation = 0x0C;
    using Request = NoFields;
    // The text comes first, so the position of code depends on the text's length.
    struct Answer {
        CString text;
        WORD code = 0;
        PVN_WIRE_FIELDS(text, code)
    };
};

// Takes the oldest pending drive event (the answer header counts them).
struct ReadEvent {
    // Taking an event removes it from the drive, so a request repeated after a lost answer could
    // skip one.
    static constexpr BYTE kOperation = 0x0D;
    using Request = NoFields;
    struct Answer {
        BYTE kind = 0;
        CString text;
        PVN_WIRE_FIELDS(kind, text)
    };
};

// The texts a bus scan reports for a panel-link drive: its name, its software
// version and two further texts.
struct ReadIdentity {
    static constexpr BYTE kOperation = 0x0E;
    using Request = NoFields;
    // Four length-prefixed texts in a row, at least four bytes when all are empty.
    struct Answer {
        CString name;
        CString version;
        CString text3;
        CString text4;
        PVN_WIRE_FIELDS(name, version, text3, text4)
    };
};

} // namespace pvn::pl
