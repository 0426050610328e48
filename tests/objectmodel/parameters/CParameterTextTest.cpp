// Values as text: display and parsing over kinds, data types, resolutions, value
// lists, and the panel-link forms.
#include <algorithm>
#include <bit>

#include "ParameterTestSupport.h"
#include "TypedValueCheck.h"

using testsupport::ParameterTest;

namespace {

// Keeps two groups under the root, an ordinary one and one flagged as large drive. The group a
// parameter is made in decides whether its text follows the register forms or the panel-link
// forms, so the same data type number can be read differently in each.
class ParameterTextTest : public ParameterTest {
protected:
    CParameterGroup* m_group = AddGroup(m_root, L"1");
    CParameterGroup* m_largeGroup = AddGroup(m_root, L"12", L"Large", true);

    // The loops below make a new parameter for each table row, so a value, list or error left by
    // one row can't influence the next.
    CParameter* Make(const Fields& fields, bool large = false) { return AddParameter(large ? *m_largeGroup : *m_group, fields); }
};

// The raw value is 32 bits wide so that a row can also hold one that no 16-bit register could,
// such as 0x10000.
struct DisplayCase {
    int type;
    int resolution;
    int dataType;
    DWORD raw;
    const wchar_t* text;
};

// Types 4 and 6 show hexadecimal after dividing by the resolution: 255 / 10 gives 25, shown as 19.
// Types 7 and 8 count in steps of two seconds: 2705 * 2 = 5410 seconds, which is 01:30:10, and
// 65535 gives the longest time, 36:24:30.
TEST_F(ParameterTextTest, RegisterValuesDisplayByKindDataTypeAndResolution) {
    // Data type 2 reads the register as signed, so 0xFFFF at resolution 10 is -0.1, where data
    // type 8 gives 6553.5. Resolution 5 adds no decimals: 7 / 5 = 1.4 shows as 1. The last row's
    // 0x10000 is beyond 16 bits and shows as 0.
    const DisplayCase cases[] = {
        {1, 100, 8, 150, L"1.5"},        {1, 100, 8, 100, L"1"},         {1, 10, 2, 0xFFFF, L"-0.1"},
        {1, 10, 8, 0xFFFF, L"6553.5"},   {1, 1000, 8, 1234, L"1.234"},   {1, 1000, 2, 0x8000, L"-32.768"},
        {1, 1, 2, 0xFFFB, L"-5"},        {1, 1, 8, 0xFFFB, L"65531"},    {4, 1, 8, 255, L"FF"},
        {6, 1, 8, 0xABCD, L"ABCD"},      {4, 10, 8, 255, L"19"},         {7, 1, 8, 2705, L"01:30:10"},
        {8, 1, 8, 65535, L"36:24:30"},   {7, 100, 8, 0, L"00:00:00"},    {1, 5, 8, 7, L"1"},
        {1, 1, 8, 0x10000, L"0"},
    };
    for (const DisplayCase& c : cases) {
        Fields fields;
        fields.type = c.type;
        fields.resolution = c.resolution;
        fields.dataType = c.dataType;
        CParameter* parameter = Make(fields);
        parameter->SetDWValue(c.raw, false);
        EXPECT_EQ(parameter->GetStringValue(), CString(c.text))
            << "type " << c.type << " resolution " << c.resolution << " raw " << c.raw;
    }
    // Data type 4 shows a fixed text from the language library in place of a number.
    Fields vstring;
    vstring.dataType = 4;
    EXPECT_EQ(Make(vstring)->GetStringValue(), Text(65));
}

// The one check of a typed value: a number within the parameter's limits, or
// with both limits 0 its data type's range, and never beyond what its 16-bit
// register holds at the resolution; a text the parameter reads itself goes to
// its own reading. Nothing outside the range is taken, also just past an end.
TEST_F(ParameterTextTest, ATypedValueIsHeldAgainstItsLimitsItsDataTypeAndItsRegister) {
    using valuetext::TypedVerdict;
    struct Case {
        int type;
        int resolution;
        int dataType;
        double minimum, maximum;
        bool large;
        const wchar_t* typed;
        TypedVerdict verdict;
    };
    // The register bound is tested on the scaled number: at resolution 10, 6553.5 becomes 65535
    // and fits, while 6553.6 becomes 65536 and does not. At resolution 100 the same edge lies
    // between 655.35 and 655.36, even with a maximum of 5000. For type 6, "FF" is no decimal
    // number and is left to the parameter, whereas "70000" is one and passes here despite the
    // maximum of 100.
    const Case cases[] = {
        // Limits of its own, both ends taken, nothing past them.
        {1, 10, 8, 0, 500, false, L"500", TypedVerdict::Taken},
        {1, 10, 8, 0, 500, false, L"0", TypedVerdict::Taken},
        {1, 10, 8, 0, 500, false, L"500.1", TypedVerdict::OutOfRange},
        {1, 10, 8, 0, 500, false, L"9999", TypedVerdict::OutOfRange},
        {1, 10, 8, 0, 500, false, L"-0.1", TypedVerdict::OutOfRange},
        {1, 10, 8, 0, 500, false, L"1e999", TypedVerdict::NotANumber},
        {1, 10, 8, 0, 500, false, L"x5", TypedVerdict::NotANumber},
        {1, 10, 8, 0, 500, false, L"5x", TypedVerdict::NotANumber},
        // No limits: the register holds any 16-bit pattern (-32768 to 65535), signed data -32768 to 32767.
        {1, 1, 4, 0, 0, false, L"65535", TypedVerdict::Taken},
        {1, 1, 4, 0, 0, false, L"65536", TypedVerdict::OutOfRange},
        {1, 1, 4, 0, 0, false, L"-32768", TypedVerdict::Taken},
        {1, 1, 4, 0, 0, false, L"-32769", TypedVerdict::OutOfRange},
        {1, 10, 4, 0, 0, false, L"6553.5", TypedVerdict::Taken},
        {1, 10, 4, 0, 0, false, L"6553.6", TypedVerdict::OutOfRange},
        {1, 1, 2, 0, 0, false, L"32767", TypedVerdict::Taken},
        {1, 1, 2, 0, 0, false, L"32768", TypedVerdict::OutOfRange},
        {1, 10, 2, 0, 0, false, L"-3276.8", TypedVerdict::Taken},
        {1, 10, 2, 0, 0, false, L"-3276.9", TypedVerdict::OutOfRange},
        {1, 1, 1, 0, 0, false, L"256", TypedVerdict::OutOfRange},
        {1, 1, 8, 0, 0, false, L"-1", TypedVerdict::OutOfRange},
        // Limits beyond the register: the register bounds them.
        {1, 100, 8, 0, 5000, false, L"655.35", TypedVerdict::Taken},
        {1, 100, 8, 0, 5000, false, L"655.36", TypedVerdict::OutOfRange},
        // A data type without a range of its own and no limits: nothing can be set.
        {1, 1, 120, 0, 0, false, L"5", TypedVerdict::NotSettable},
        // Parameters that read their text themselves: a text that is no number is
        // theirs to read; a hexadecimal value's limits bound its own reading only;
        // a large drive's numbers are bounded by its limits alone, its pointers
        // read their own text.
        {6, 1, 8, 0, 100, false, L"FF", TypedVerdict::OwnReading},
        {6, 1, 8, 0, 100, false, L"70000", TypedVerdict::Taken},
        {7, 1, 8, 0, 0, false, L"01:30:00", TypedVerdict::OwnReading},
        {1, 1, 126, 0, 0, true, L"70000", TypedVerdict::Taken},
        {1, 1, 126, 0, 100, true, L"100.5", TypedVerdict::OutOfRange},
        {1, 1, 108, 0, 1800, true, L"x5", TypedVerdict::NotANumber},
        {1, 1, 108, 0, 1800, true, L"1e999", TypedVerdict::NotANumber},
        {1, 1, 120, 0, 0, true, L"+1.2.3", TypedVerdict::OwnReading},
    };
    for (const Case& c : cases) {
        Fields fields;
        fields.type = c.type;
        fields.resolution = c.resolution;
        fields.dataType = c.dataType;
        fields.minimum = c.minimum;
        fields.maximum = c.maximum;
        CParameter* parameter = Make(fields, c.large);
        // The typed text and the parameter's settings are printed with a failure, because the
        // verdict alone would not tell which row of the table broke.
        EXPECT_EQ(c.verdict, valuetext::CheckTyped(*parameter, c.typed).verdict)
            << CString(c.typed).ToUtf8() << " type " << c.type << " resolution " << c.resolution << " data type "
            << c.dataType << " limits " << c.minimum << " to " << c.maximum;
    }
}

// A refusal names the field, what was typed and the range with the unit, in the
// words and with the decimal mark it is given; the library's for the program.
TEST_F(ParameterTextTest, ARefusalNamesTheFieldTheTextAndTheRangeWithItsUnit) {
    Fields current;
    current.index = L"06";
    current.name = L"MOTOR NOM CURR";
    current.minimum = 0.2;
    current.maximum = 33;
    current.resolution = 10;
    current.unit = L"A";
    CParameter* parameter = Make(current);
    // A number out of range is quoted bare, while a text that is no number appears in quotation
    // marks. The unit follows the upper limit.
    EXPECT_EQ(valuetext::TypedRefusal(*parameter, L"40"),
              CString(L"For parameter 06 MOTOR NOM CURR, 40 is outside its limits. Please enter a number from 0.2 to "
                      L"33 A."));
    EXPECT_EQ(valuetext::TypedRefusal(*parameter, L"x5"),
              CString(L"For parameter 06 MOTOR NOM CURR, \"x5\" is not a valid number. Please enter a number from "
                      L"0.2 to 33 A."));
    // No refusal means the text is acceptable. A decimal comma is understood here although the
    // message words use a point.
    EXPECT_EQ(valuetext::TypedRefusal(*parameter, L"7,5"), std::nullopt);
    // The placeholders are filled from different sources: REPLACEPARAM takes the label passed in,
    // in place of index and name, and REPLACETEXT repeats the typed text unchanged, so 0.1 keeps
    // its point. The limits use the given decimal mark, so 0.2 becomes 0,2, and REPLACEMAX brings
    // the unit with it.
    valuetext::RefusalWords german;
    german.outOfRange = L"REPLACEPARAM: REPLACETEXT liegt außerhalb, REPLACEMIN bis REPLACEMAX.";
    german.decimalMark = L',';
    EXPECT_EQ(valuetext::TypedRefusal(*parameter, L"0.1", german, L"9906 MOTOR NOM CURR"),
              CString(L"9906 MOTOR NOM CURR: 0.1 liegt außerhalb, 0,2 bis 33 A."));
}

struct ParseCase {
    int type;
    int resolution;
    double minimum, maximum;
    const wchar_t* text;
    bool ok;
    WORD raw;  // expected raw value; on failure the value stays at 4242
};

// Plain numbers are multiplied by the resolution and rounded: 1.15 * 100 falls just below 115 in
// floating point, so cutting it off would store 114. Negative results are stored in two's
// complement, so -5 becomes 0xFFFB.
TEST_F(ParameterTextTest, RegisterTextParsesByKindAndResolution) {
    // Hexadecimal text is scaled as well: "A" at resolution 10 stores 100. An empty text is 0
    // there but a refusal for a plain number. A time is stored as half its seconds, so odd seconds
    // are refused; 36:24:32 is 131072 seconds and would need 65536. A fourth time field is
    // ignored: 10:20:30:40 gives 37230 / 2 = 18615. The zero-only type 10 takes 0.4 because it
    // rounds to 0.
    const ParseCase cases[] = {
        {1, 10, 0, 0, L"1,5", true, 15},
        {1, 100, 0, 0, L"1.15", true, 115},   // rounds to the nearest raw value
        {1, 100, 0, 0, L"-1.15", true, static_cast<WORD>(-115)},
        {1, 1000, 0, 0, L"0.001", true, 1},
        {1, 1, 0, 0, L"-5", true, 0xFFFB},
        // A typed text that is no number stands for no value: nothing is set.
        {1, 1, 0, 0, L"abc", false, 4242},
        {1, 1, 0, 0, L"x5", false, 4242},
        {1, 1, 0, 0, L"5x", false, 4242},
        {1, 1, 0, 0, L"-", false, 4242},
        {1, 1, 0, 0, L"", false, 4242},
        {1, 1, 0, 0, L"1e999", false, 4242},
        {1, 1, 0, 0, L"1.2.3", false, 4242},
        {1, 10, 0, 0, L"12,5", true, 125},
        {1, 1, 0, 0, L" 7 ", true, 7},
        {1, 1, 0, 0, L"+2e1", true, 20},
        {1, 10, 0, 0, L"2.96", true, 30},
        {6, 1, 0, 0, L"FFFF", true, 0xFFFF},   // no limits: any hexadecimal text
        {6, 1, 0, 0, L"", true, 0},
        {6, 1, 0, 255, L"7f", true, 127},
        {6, 10, 0, 255, L"A", true, 100},
        {6, 1, 0, 0, L"1G", false, 4242},
        {6, 1, 0, 100, L"65", false, 4242},   // 0x65 = 101, above the maximum
        {7, 1, 0, 0, L"01:30:10", true, 2705},
        {7, 1, 0, 0, L"36:24:30", true, 65535},
        {7, 1, 0, 0, L"10:20:30:40", true, 18615},
        {7, 1, 0, 0, L"01:30:11", false, 4242},
        {7, 1, 0, 0, L"01:60:00", false, 4242},
        {7, 1, 0, 0, L"01:30", false, 4242},
        {7, 1, 0, 0, L"-1:00:00", false, 4242},
        {7, 1, 0, 0, L"ab:00:00", false, 4242},   // no field reads as 0
        {7, 1, 0, 0, L"1:3x:00", false, 4242},
        {7, 1, 0, 0, L"36:24:32", false, 4242},   // beyond the register, not cut to 16 bits
        {3, 1, 0, 0, L"5", false, 4242},
        {3, 1, 0, 0, L"0", true, 0},
        {10, 1, 0, 0, L"0.4", true, 0},
    };
    for (const ParseCase& c : cases) {
        Fields fields;
        fields.type = c.type;
        fields.resolution = c.resolution;
        fields.minimum = c.minimum;
        fields.maximum = c.maximum;
        fields.index = L"07";
        CParameter* parameter = Make(fields);
        // The starting value is set with the check off, since the zero-only types 3 and 10 would
        // not hold 4242 otherwise. It differs from every expected result of a successful row, so
        // an untouched value can be recognised.
        parameter->SetValue(WORD{4242}, false);
        EXPECT_EQ(parameter->SetStringValue(c.text), c.ok) << CString(c.text).ToUtf8() << " type " << c.type;
        EXPECT_EQ(parameter->GetValue(), c.raw) << CString(c.text).ToUtf8() << " type " << c.type;
    }
}

TEST_F(ParameterTextTest, ParseFailuresAreReportedWithTheirTexts) {
    // The maximum is the decimal number 100, so "FF", which is 255, is well-formed but too large.
    // Malformed and too-large texts have separate messages, and the shared error list keeps them
    // in the order they occurred.
    Fields hex;
    hex.type = 6;
    hex.maximum = 100;
    Make(hex)->SetStringValue(L"1G");
    Make(hex)->SetStringValue(L"FF");
    EXPECT_EQ(Errors(), (CStringArray{Text(336), Text(337)}));

    Fields time;
    time.type = 7;
    time.index = L"07";
    CParameter* clock = Make(time);
    // 11 is an odd number of seconds, which the two-second steps can't represent. The message
    // repeats the typed text and the parameter's index.
    EXPECT_FALSE(clock->SetStringValue(L"01:30:11"));
    EXPECT_EQ(clock->GetLastError(0), CString(L"Parameter 07. \nGiven time value (01:30:11) was not in acceptable format. "
                                              L"The acceptable format is:\n\n    HH:MM:SS \n    (where HH=hours, MM=minutes "
                                              L"and SS=seconds that are even)\n"));
    // Type 8 displays times just as type 7 does but is a signal: even a well-formed time is
    // refused as read-only.
    time.type = 8;
    CParameter* signal = Make(time);
    EXPECT_FALSE(signal->SetStringValue(L"00:00:02"));
    EXPECT_EQ(signal->GetLastError(0), CString(L"Could not set the value. 07 is read-only signal."));

    // A text that is no number names the parameter and the range a number must lie in.
    Fields limited;
    // The limits are deliberately not whole numbers: the message has to show -0.5 and 327.68 with
    // their decimals.
    limited.index = L"05";
    limited.name = L"REF1 MAX";
    limited.minimum = -0.5;
    limited.maximum = 327.68;
    limited.resolution = 100;
    CParameter* reference = Make(limited);
    EXPECT_FALSE(reference->SetStringValue(L"x5"));
    EXPECT_EQ(reference->GetLastError(0), CString(L"For parameter 05 REF1 MAX, \"x5\" is not a valid number. Please "
                                                  L"enter a number from -0.5 to 327.68."));
    Fields anyNumber;
    anyNumber.index = L"06";
    // Both limits at 0 mean that there are none. The range in the message then comes from the data
    // type and the register: data type 4 admits the signed and the unsigned reading together,
    // hence -32768 to 65535.
    anyNumber.minimum = 0;
    anyNumber.maximum = 0;
    anyNumber.dataType = 4;
    CParameter* unlimited = Make(anyNumber);
    EXPECT_FALSE(unlimited->SetStringValue(L""));
    // Any number the register holds.
    EXPECT_EQ(unlimited->GetLastError(0), CString(L"For parameter 06 Parameter, \"\" is not a valid number. Please "
                                                  L"enter a number from -32768 to 65535."));
    anyNumber.dataType = 2;   // no limits of its own: the data type's range
    CParameter* signed16 = Make(anyNumber);
    EXPECT_FALSE(signed16->SetStringValue(L"-"));
    EXPECT_EQ(signed16->GetLastError(0), CString(L"For parameter 06 Parameter, \"-\" is not a valid number. Please "
                                                 L"enter a number from -32768 to 32767."));

    Fields zeroOnly;
    zeroOnly.type = 10;
    CParameter* reset = Make(zeroOnly);
    // The second argument switches the check on. With it, a type 10 parameter refuses anything but
    // 0; without it, the same 5 is stored. The tables in this suite rely on the unchecked form to
    // plant values that typed input could not produce.
    EXPECT_FALSE(reset->SetValue(WORD{5}, true));
    EXPECT_EQ(reset->GetLastError(0), Text(71));
    EXPECT_TRUE(reset->SetValue(WORD{5}, false));
    EXPECT_EQ(reset->GetValue(), 5);
}

// Here the raw value uses the full 32 bits: a float's bit pattern, a packed pointer or an integer,
// depending on the data type.
struct LargeCase {
    int dataType;
    int resolution;
    DWORD raw;
    const wchar_t* text;
};

// For data type 108 the resolution picks the number of decimals: 1 gives none, 100 two and 1000
// three. Other data types are told apart by how many of the 32 bits they read and whether these
// carry a sign.
TEST_F(ParameterTextTest, PanelLinkValuesDisplayByDataType) {
    // A pointer of data type 120 keeps its last field in the bits from 16 up, the first in bits 8
    // to 15 and the second in the low byte: 5, 10 and 12 show as +.010.012.05. Bit 0x800000 makes
    // the sign a minus, and 0x400000 marks a constant whose low 16 bits are signed, so 0xFFFB
    // shows as C.-00005. Data type 124 is signed over 24 bits, which makes 0xFFFFFB -5. Binary
    // forms show seven digits, even for 0xFF.
    const LargeCase cases[] = {
        {108, 100, std::bit_cast<DWORD>(12.345f), L"12.35"},
        {108, 1, std::bit_cast<DWORD>(-2.5f), L"-2"},
        {108, 1000, std::bit_cast<DWORD>(0.5f), L"0.500"},
        {108, 5, std::bit_cast<DWORD>(1.0f), L"Unsupported format"},
        {120, 1, (5u << 16) | (10u << 8) | 12u, L"+.010.012.05"},
        {120, 1, 0x800000u | (31u << 16) | (255u << 8) | 0u, L"-.255.000.31"},
        {120, 1, 0x400000u | 150u, L"C.00150"},
        {120, 1, 0x400000u | 0xFFFBu, L"C.-00005"},
        {121, 1, 0xFFFE, L"-2"},
        {122, 1, 5, L"0000101b"},
        {125, 1, 0xFF, L"1111111b"},
        {123, 1, 255, L"FFh"},
        {124, 1, 0xFFFFFB, L"-5"},
        {124, 1, 5, L"5"},
        {126, 1, 4000000000u, L"4000000000"},
        {130, 1, 1, L"UNSUPPORTED: 130"},
    };
    for (const LargeCase& c : cases) {
        Fields fields;
        fields.dataType = c.dataType;
        fields.resolution = c.resolution;
        CParameter* parameter = Make(fields, true);
        parameter->SetDWValue(c.raw, false);
        EXPECT_EQ(parameter->GetStringValue(), CString(c.text)) << "data type " << c.dataType << " raw " << c.raw;
    }
}

// There is no resolution column: these rows keep the default and vary the data type and the text.
struct LargeParseCase {
    int dataType;
    const wchar_t* text;
    bool ok;
    DWORD raw;  // on failure the value stays at 77
};

// Each refused row must leave the whole 32-bit value at 77, so a text that fails halfway, such as
// "+.1.1.32", may not store the fields already read.
TEST_F(ParameterTextTest, PanelLinkTextParsesByDataType) {
    // The pointer's first two fields end at 255 and its last at 31. A negative constant is stored
    // sign-extended, so "C.-5" keeps set bits above the low 16, which the display ignores. 8388608
    // is 2^23, one past the signed 24-bit range, and 4294967296 is 2^32, one past the unsigned
    // 32-bit one. The letter b may stand anywhere in a binary text: "1B1" reads as 11, which is 3,
    // but b alone has no digits.
    const LargeParseCase cases[] = {
        {108, L"1.5", true, std::bit_cast<DWORD>(1.5f)},
        {108, L"", false, 77},
        {120, L"+.10.12.5", true, (5u << 16) | (10u << 8) | 12u},
        {120, L"-.1.2.3", true, 0x800000u | (3u << 16) | (1u << 8) | 2u},
        {120, L"C.-5", true, static_cast<DWORD>(-5) | 0x400000u},
        {120, L"c.150", true, 0x400000u | 150u},
        {120, L"C.40000", false, 77},
        {120, L"C.+", false, 77},
        {120, L"C.", false, 77},
        {120, L"+.256.1.1", false, 77},
        {120, L"+.1.1.32", false, 77},
        {120, L"+.1.1", false, 77},
        {120, L"+.a.1.1", false, 77},
        {120, L"x.1", false, 77},
        {121, L"-2", true, 0xFFFE},
        {121, L"x", false, 77},
        {121, L"40000", false, 77},   // beyond the signed 16 bits: refused, not wrapped
        {121, L"2.5", false, 77},
        {108, L"abc", false, 77},
        {108, L"1e39", false, 77},   // beyond a float
        {124, L"8388608", false, 77},
        {126, L"-1", false, 77},
        {126, L"4294967296", false, 77},
        {122, L"101b", true, 5},
        {125, L"1B1", true, 3},
        {122, L"102", false, 77},
        {122, L"b", false, 77},
        {124, L"-5", true, 0xFFFFFFFB},
        {126, L"4000000000", true, 4000000000u},
        {123, L"FF", false, 77},
        {109, L"1", false, 77},
    };
    for (const LargeParseCase& c : cases) {
        Fields fields;
        fields.dataType = c.dataType;
        CParameter* parameter = Make(fields, true);
        parameter->SetDWValue(77, false);
        EXPECT_EQ(parameter->SetStringValue(c.text), c.ok) << CString(c.text).ToUtf8() << " data type " << c.dataType;
        EXPECT_EQ(parameter->GetDWValue(), c.raw) << CString(c.text).ToUtf8() << " data type " << c.dataType;
    }
    // The counts tie the messages to their rows: eight pointer texts of data type 120, two binary
    // texts without a valid reading, one for data type 123 and one for the list type 109. Adding a
    // refused row to the table means adjusting the matching count.
    const CStringArray errors = Errors();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), Text(222)), 8);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), CString(L"Inputted value is not a binary value")), 2);
    EXPECT_EQ(std::count(errors.begin(), errors.end(),
                         CString(L"CParameter::SetStringValue() no implementation for this data type")), 1);
    EXPECT_EQ(std::count(errors.begin(), errors.end(),
                         CString(L"CParameter::SetStringValue() FATAL bug: this function should not be used with "
                                 L"the value lists")), 1);
}

// The texts are in the exact form the display produces. "+.10.12.5" would parse too, but would
// come back padded as +.010.012.05.
TEST_F(ParameterTextTest, PanelLinkRoundTrips) {
    const std::pair<int, const wchar_t*> cases[] = {
        {120, L"+.010.012.05"}, {120, L"C.-00005"}, {122, L"0000101b"}, {124, L"-5"}, {121, L"-32768"}};
    for (const auto& [dataType, text] : cases) {
        Fields fields;
        fields.dataType = dataType;
        CParameter* parameter = Make(fields, true);
        // Stops the test at a refused text, because comparing the display of a value that was not
        // stored would say nothing about the round trip.
        ASSERT_TRUE(parameter->SetStringValue(text));
        EXPECT_EQ(parameter->GetStringValue(), CString(text));
    }
}

// In a type 1 list the signed value minus the minimum picks the entry: 0xFFFE is -2, and -2 - (-2)
// = 0 gives the first text. A value of 1 lands on the "#excl#" entry, which is not shown, so the
// number appears. 5 lies past the end and 0xFFFD, or -3, before the start; the latter shows
// unsigned as 65533.
TEST_F(ParameterTextTest, IndexListsShowTheirEntries) {
    Fields fields;
    fields.minimum = -2;
    fields.list = {L"minus two", L"minus one", L"zero", L"#excl#"};
    fields.listType = 1;
    CParameter* parameter = Make(fields);
    const std::pair<WORD, const wchar_t*> cases[] = {
        {0xFFFE, L"minus two"}, {0, L"zero"}, {1, L"1"}, {5, L"5"}, {0xFFFD, L"65533"}};
    for (const auto& [raw, text] : cases) {
        parameter->SetValue(raw, false);
        EXPECT_EQ(parameter->GetStringValue(), CString(text)) << raw;
    }
    // Entries are matched without regard to case. "minus one" is entry 1, so -2 + 1 = -1 is stored
    // as 0xFFFF.
    EXPECT_TRUE(parameter->SetValue(CString(L"MINUS ONE")));
    EXPECT_EQ(parameter->GetValue(), 0xFFFF);
    EXPECT_FALSE(parameter->SetValue(CString(L"three")));
    EXPECT_EQ(parameter->GetValue(), 0xFFFF);

    // The raw value of a text, the parameter restored through its previous text.
    EXPECT_EQ(parameter->GetValueListIndex(L"zero"), 0);
    // The lookup returns a signed number, so -2 comes back as -2 and an entry worth -1 stays
    // distinct from 65535, the answer for an unknown text.
    EXPECT_EQ(parameter->GetValueListIndex(L"minus two"), -2);
    EXPECT_EQ(parameter->GetValueListIndex(L"nothing"), 65535);
    EXPECT_EQ(parameter->GetStringValue(), CString(L"minus one"));
}

TEST_F(ParameterTextTest, IndexListWithResolutionAndZeroOnlyKind) {
    Fields fields;
    fields.minimum = 1;
    fields.resolution = 10;
    fields.list = {L"off", L"on"};
    fields.listType = 1;
    CParameter* parameter = Make(fields);
    // The resolution scales the minimum but not the step between entries: the list starts at raw 1
    // * 10 = 10, and 11 is the entry after it.
    parameter->SetValue(WORD{11}, false);
    EXPECT_EQ(parameter->GetStringValue(), CString(L"on"));
    EXPECT_TRUE(parameter->SetValue(CString(L"off")));
    EXPECT_EQ(parameter->GetValue(), 10);

    // With minimum 0, "on" stands for 1 and "off" for 0. A zero-only parameter therefore accepts
    // just the first entry, although both are in its list.
    fields.type = 3;
    fields.minimum = 0;
    fields.resolution = 1;
    CParameter* zeroOnly = Make(fields);
    EXPECT_FALSE(zeroOnly->SetValue(CString(L"on")));
    EXPECT_EQ(zeroOnly->GetLastError(0), Text(71));
    EXPECT_TRUE(zeroOnly->SetValue(CString(L"off")));
}

TEST_F(ParameterTextTest, ValueListsOfPermittedValues) {
    Fields fields;
    // In a type 2 list the entries are themselves the permitted values, so 5 is matched against
    // the text "5" and not used as a position.
    fields.list = {L"0", L"5", L"10"};
    fields.listType = 2;
    CParameter* parameter = Make(fields);
    parameter->SetValue(WORD{5}, false);
    EXPECT_EQ(parameter->GetStringValue(), CString(L"5"));
    // A value outside the list shows as the first permitted value and stays as it is.
    parameter->SetValue(WORD{7}, false);
    EXPECT_EQ(parameter->GetStringValue(), CString(L"0"));
    EXPECT_EQ(parameter->GetValue(), 7);

    // An empty list empties the entries and clears the type; a type-2 parameter
    // without entries shows an empty text.
    CParameter* emptied = Make(fields);
    const CStringArray none;
    emptied->SetValueList(&none);
    EXPECT_FALSE(emptied->IsValueList());
    // Setting the type again after the list was emptied creates a state that ordinary construction
    // avoids: a list type with no first entry to fall back on.
    emptied->SetValueListType(2);
    EXPECT_EQ(emptied->GetStringValue(), CString());
}

TEST_F(ParameterTextTest, ValueListAndValueAcceptsNumbersOutsideTheList) {
    Fields fields;
    fields.list = {L"auto", L"manual"};
    fields.listType = 1;
    fields.resolution = 10;
    CParameter* parameter = Make(fields);
    // "4.2" is no entry, so it is refused until the parameter is told to take numbers besides its
    // list. It is then read at resolution 10 and stored as 42, and since no entry matches 42 it is
    // shown as 4.2 again.
    EXPECT_FALSE(parameter->SetValue(CString(L"4.2")));
    parameter->SetValueListAndValueParameter(true);
    EXPECT_TRUE(parameter->SetValue(CString(L"4.2")));
    EXPECT_EQ(parameter->GetValue(), 42);
    EXPECT_EQ(parameter->GetStringValue(), CString(L"4.2"));
}

// The listAndValue flag decides whether numbers besides the entries are allowed, and large puts
// the parameter in the panel-link group, where the data type has its say as well.
struct ListDisplayCase {
    int type;
    int resolution;
    bool listAndValue;
    bool large;
    int dataType;
    WORD raw;
    const wchar_t* text;
};

// Showing a value never changes it, over and over: a number that the list or the
// parameter would take shows as its number, any other as the first entry.
TEST_F(ParameterTextTest, ShowingAValueListValueLeavesTheValueAlone) {
    // The entries are worth 1 and 2 in every row, so 7 and 0xFFFB are always outside the list.
    // Whether the number or the first entry "1" appears then depends on what the parameter's kind
    // could take as input.
    const ListDisplayCase cases[] = {
        {6, 4, true, false, 8, 7, L"7"},        // hexadecimal input reading "7" would store 28
        {1, 10, true, false, 8, 7, L"7"},       // resolution 10 reading "7" would store 70
        {1, 1, true, false, 8, 0xFFFB, L"-5"},
        {6, 1, true, false, 8, 0xFFFB, L"1"},   // "-5" is no hexadecimal number
        {7, 1, true, false, 8, 7, L"1"},        // "7" is no time
        {3, 1, true, false, 8, 7, L"1"},        // zero-only
        {1, 1, false, false, 8, 7, L"1"},
        {1, 1, false, false, 8, 2, L"2"},
        {1, 1, true, true, 109, 7, L"1"},       // a panel-link list type takes no number
        {1, 1, true, true, 126, 7, L"7"},
    };
    for (const ListDisplayCase& c : cases) {
        Fields fields;
        fields.type = c.type;
        fields.resolution = c.resolution;
        fields.maximum = 0;
        fields.dataType = c.dataType;
        fields.list = {L"1", L"2"};
        fields.listType = 2;
        CParameter* parameter = Make(fields, c.large);
        parameter->SetValueListAndValueParameter(c.listAndValue);
        parameter->SetValue(c.raw, false);
        // Shown several times because a display that altered the value would give a right text
        // first and a wrong one the next time.
        for (int shown = 0; shown < 3; ++shown)
            EXPECT_EQ(parameter->GetStringValue(), CString(c.text)) << "type " << c.type << " raw " << c.raw;
        // The raw value is compared before and after the lookup of "2", which gives 2 even at
        // resolutions 4 and 10, and 65535 for the zero-only type 3. No display may leave an error
        // behind either, although finding the text can involve readings that fail.
        EXPECT_EQ(parameter->GetValue(), c.raw) << "type " << c.type << " raw " << c.raw;
        EXPECT_EQ(parameter->GetLastError(0), CString()) << "type " << c.type;
        // Looking up an entry's value leaves the value too.
        EXPECT_EQ(parameter->GetValueListIndex(L"2"), c.type == 3 ? 65535 : 2) << "type " << c.type;
        EXPECT_EQ(parameter->GetValue(), c.raw) << "type " << c.type << " raw " << c.raw;
    }
    EXPECT_EQ(Errors(), CStringArray{});
}

namespace {
// A parameter whose value list is held by the drive: the drive sends its texts
// when the list is first needed.
class DriveHeldList : public CParameter {
public:
    // The unread list holds the placeholder entries the parameter starts with. It must not be
    // empty if the list type is to survive, since an empty list clears the type.
    DriveHeldList(CParameterGroup* group, int listType, CStringArray unread)
        : CParameter(group, L"01", L"Held", 101, 1, 0, 0, 1, L"", 8, std::move(unread), listType) {
        // Marks the list as not yet read, so the first use that needs its texts calls
        // ReadValueListFromDrive below.
        SetValueListInitializeState(false);
    }
    // What the drive will answer. It has to be filled before the first lookup, because the read
    // hands over whatever it holds at that moment.
    CStringArray onDrive;
    int reads = 0;

protected:
    // Stands in for the transfer: it ignores where the list would be read from, counts the call
    // and replaces the placeholders, so the tests can tell a list read once from one read
    // repeatedly or not at all.
    bool ReadValueListFromDrive(int, int, WORD, WORD) override {
        ++reads;
        SetValueList(&onDrive);
        return true;
    }
};
} // namespace

// Wizards turn list texts into raw values: a list the drive has not sent yet is
// read first, so a text gives the value that choosing it would store.
TEST_F(ParameterTextTest, AListTheDriveHasNotSentYetIsReadBeforeATextIsLookedUp) {
    // The unread entries may differ from those on the drive in number as well as in text, as in
    // the last row, where one placeholder becomes three values.
    struct Case {
        const char* name;
        bool sap;            // otherwise a panel-link group
        int listType;
        double maximum;
        CStringArray unread;
        CStringArray onDrive;
        WORD raw;
        const wchar_t* text;
        int expected;
    };
    // The current values 7 and 9 match no entry, so a lookup that restored the parameter through
    // its displayed text would lose them. "RUN" also checks that case is ignored in a list that
    // has just been read.
    const Case cases[] = {
        {"panel-link, value outside the list", false, 1, 2, {L"", L"", L""}, {L"off", L"on", L"auto"}, 7, L"auto", 2},
        {"panel-link, unknown entries", false, 1, 2, {L"", L"", L""}, {L"off", L"on", L"auto"}, 7, L"none", 65535},
        {"SAP, value outside the list", true, 1, 2, {L"", L""}, {L"stop", L"run"}, 9, L"RUN", 1},
        {"SAP, permitted values", true, 2, 0, {L"0"}, {L"0", L"4", L"8"}, 8, L"4", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_target.sap = c.sap;
        CParameterGroup* group = c.sap ? m_group : m_largeGroup;
        auto owned = std::make_unique<DriveHeldList>(group, c.listType, c.unread);
        // The plain pointer is taken before ownership moves into the group, which keeps the
        // parameter alive for the rest of the test.
        DriveHeldList* parameter = owned.get();
        group->AddChild(std::move(owned));
        // The constructor leaves both limits at 0; the upper one is set here to suit the list on
        // the drive.
        parameter->SetMaxValue(c.maximum);
        parameter->onDrive = c.onDrive;
        parameter->SetValue(c.raw, false);
        EXPECT_EQ(parameter->GetValueListIndex(c.text), c.expected);
        // Exactly one read: none would mean that the text was compared with the placeholders.
        EXPECT_EQ(parameter->reads, 1);
        EXPECT_EQ(parameter->GetValue(), c.raw);
        // Choosing the text must succeed exactly when the lookup found it. This comes last because
        // a successful call changes the value checked just before.
        EXPECT_EQ(parameter->SetValue(CString(c.text)), c.expected != 65535);
    }
    // The target belongs to the fixture, so the flag is put back before the test ends.
    m_target.sap = false;
}

TEST_F(ParameterTextTest, ConstructionEdgeCases) {
    Fields fields;
    fields.index = L"05";
    fields.name = L"Ramp time";
    // A resolution of 0 is replaced by 1 at construction, as a divisor of 0 would be useless.
    fields.resolution = 0;
    fields.listType = 1;  // with an empty list the type becomes 0
    CParameter* parameter = Make(fields);
    EXPECT_EQ(parameter->GetIndex(), CString(L"05"));
    EXPECT_EQ(parameter->GetName(), CString(L"Ramp time"));
    EXPECT_EQ(parameter->GetResolution(), 1);
    EXPECT_FALSE(parameter->IsValueList());
    EXPECT_EQ(parameter->GetIOList(), nullptr);
    const CWordArray io = {1, 2};
    parameter->SetIOList(&io);
    EXPECT_EQ(*parameter->GetIOList(), io);

    // The 16-bit reading of a value too wide for it is 0, while the 32-bit reading keeps all of
    // it.
    parameter->SetDWValue(0x10000, false);
    EXPECT_EQ(parameter->GetValue(), 0);
    EXPECT_EQ(parameter->GetDWValue(), 0x10000u);

    // "#p101" lacks the closing mark, so it is no reference and the parameter stays static,
    // although the call itself returns 1.
    CString minimum = L"#p101", maximum = L"", resolution = L"10", reference = L"", dataType = L"", unit = L"Hz";
    EXPECT_EQ(parameter->SetReferences(minimum, maximum, resolution, reference, dataType, unit), 1);
    EXPECT_FALSE(parameter->IsDynamicParameter());
    minimum = L"#p101#";
    unit = L"#cp7#";
    parameter->SetReferences(minimum, maximum, resolution, reference, dataType, unit);
    EXPECT_TRUE(parameter->IsDynamicParameter());
    CString outMin, outMax, outRes, outRef, outType, outUnit;
    parameter->GetReferences(outMin, outMax, outRes, outRef, outType, outUnit);
    EXPECT_EQ(outMin, CString(L"#p101#"));
    EXPECT_EQ(outUnit, CString(L"#cp7#"));
    EXPECT_TRUE(outMax.IsEmpty());
    // The plain "10" passed as resolution is not a reference either, so it is not handed back as
    // one.
    EXPECT_TRUE(outRes.IsEmpty());
}

TEST_F(ParameterTextTest, AssignmentTakesTheValueAndKindButNotTheName) {
    Fields source;
    source.reg = 4711;
    source.type = 6;
    source.resolution = 100;
    source.list = {L"a"};
    source.listType = 1;
    source.name = L"Source";
    CParameter* from = Make(source);
    from->SetDWValue(1234, false);
    from->SetModified(1);
    // The target starts with default fields, which makes every property that arrives from the
    // source visible. The modified mark is among them, so assigning from a changed parameter marks
    // the target as changed too.
    CParameter* to = Make(Fields{});
    *to = from;
    EXPECT_EQ(to->GetRegister(), 4711);
    EXPECT_EQ(to->GetDWValue(), 1234u);
    EXPECT_EQ(to->GetResolution(), 100);
    EXPECT_EQ(to->GetType(), 6);
    EXPECT_EQ(to->IsModified(), 1);
    // The list comes along with the value, and the name remains the target's own.
    EXPECT_EQ(*to->GetValueList(), CStringArray{L"a"});
    EXPECT_EQ(to->GetName(), CString(L"Parameter"));
    *to = to;
    // Assigning a parameter to itself must leave its contents intact.
    EXPECT_EQ(to->GetRegister(), 4711);
}

} // namespace
