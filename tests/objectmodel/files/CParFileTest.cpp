/*
 * Checks parameter files in both directions: a tree of groups and parameters is written as lines
 * of fields ended by ";", read back and compared, either as a description of the tree or byte by
 * byte. The root carries the drive name and versions of the first plain line, its children are the
 * groups, and their children are the parameters. Files come with or without stored values, with or
 * without a header line, in 8-bit or UTF-16 form. Further tests cover faulty and cut files, failed
 * saves, and the records for large drives that follow the parameters.
 */
#include "CParFile.h"

#include <memory>
#include <sstream>

#include "CControlParameter.h"
#include "CLargeDriveBackupData.h"
#include "CLibraryFrame.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CSAPDriveTexts.h"
#include "FilesTestSupport.h"

namespace {

using pvntest::ReadBytes;
using pvntest::WriteBytes;

// Every field of a tree that a parameter file carries, one line per node.
std::vector<std::string> Describe(CParameterGroup& root, bool values) {
    // The tree has a fixed depth: the root's children are taken as groups and theirs as
    // parameters, with no test for a failed cast. A tree of another shape cannot be passed in.
    std::vector<std::string> out{"root " + root.GetName().ToUtf8() + "|" + root.GetOsVersion().ToUtf8() + "|" +
                                 root.GetHwVersion().ToUtf8()};
    for (const auto& child : *root.GetChildren()) {
        auto* group = dynamic_cast<CParameterGroup*>(child.get());
        out.push_back("group " + group->GetIndex().ToUtf8() + "|" + group->GetName().ToUtf8());
        for (const auto& leaf : *group->GetChildren()) {
            auto* p = dynamic_cast<CParameter*>(leaf.get());
            std::ostringstream s;
            // 17 significant digits tell any two different doubles apart, so a limit that lost its
            // last bit on the way through the file shows up as a difference.
            s.precision(17);
            CString refs[6];
            // The six texts come out as minimum, maximum, resolution, parameter, data type and
            // unit, the order in which SetReferences takes them.
            p->GetReferences(refs[0], refs[1], refs[2], refs[3], refs[4], refs[5]);
            s << p->GetIndex().ToUtf8() << "|" << p->GetName().ToUtf8() << "|" << p->GetRegister() << "|"
              << p->GetType() << "|" << p->IsValueListAndValueParameter() << "|" << p->GetMinValue() << "|"
              << p->GetMaxValue() << "|" << p->GetResolution() << "|" << p->GetUnit().ToUtf8() << "|"
              << p->GetDataType() << "|" << p->GetValueListType() << "|" << p->IsDynamicParameter();
            for (const CString& r : refs) s << "|" << r.ToUtf8();
            if (const auto list = p->GetValueList())
                for (const CString& t : *list) s << "|[" << t.ToUtf8() << "]";
            // The drive-dependent mark belongs to the values, since it is written as "DD" in the
            // value column and is lost with it in a file without values.
            if (values) s << "|" << p->IsDriveDependent() << "|" << p->GetDWValue();
            out.push_back(s.str());
        }
    }
    return out;
}

// What a file without stored values carries: every value 0.
void ForgetValues(CParameterGroup& root) {
    for (const auto& group : root.Children())
        for (const auto& leaf : *group->GetChildren()) {
            auto* p = dynamic_cast<CParameter*>(leaf.get());
            p->SetDWValue(0, false);
            p->SetDriveDependent(false);
        }
}

// The file less its header line, which carries the time of writing; a UTF-16
// file keeps its byte-order mark.
std::string Body(const std::string& bytes) {
    // An 8-bit header begins with "[" and is dropped up to and including its CR LF. A file without
    // a header is returned whole.
    if (bytes.rfind("[", 0) == 0) return bytes.substr(bytes.find("\r\n") + 2);
    const std::string wideLineEnd("\r\0\n\0", 4);
    // In UTF-16 the header begins with the mark and "[" followed by a zero byte, and the line end
    // is four bytes long. The mark is put back in front, so comparing two bodies still notices a
    // change of encoding.
    if (bytes.rfind(std::string("\xFF\xFE[\0", 4), 0) == 0) return "\xFF\xFE" + bytes.substr(bytes.find(wideLineEnd) + 4);
    return bytes;
}

class ParFileTest : public pvntest::FileTest {
protected:
    // The root takes ownership of the group. The returned pointer is only for filling it and is
    // valid as long as the root keeps the group.
    CParameterGroup* AddGroup(CParameterGroup& root, const wchar_t* index, const wchar_t* name) {
        auto group = std::make_unique<CParameterGroup>(&root, name, index, 0, 0, false);
        CParameterGroup* raw = group.get();
        root.AddChild(std::move(group));
        return raw;
    }
    // Adds a parameter named "Name " plus its index and returns a pointer that the group owns. An
    // empty list is handed over as a null pointer, meaning no value list at all, which differs
    // from a list holding one empty text.
    CParameter* AddParameter(CParameterGroup* group, const wchar_t* index, WORD reg, int type, double min, double max,
                             int resolution, const wchar_t* unit, int dataType, CStringArray list = {},
                             int listType = 0, DWORD value = 0) {
        auto p = std::make_unique<CParameter>(group, index, CString(L"Name ") + index, reg, type, min, max, resolution,
                                              unit, dataType, list.empty() ? nullptr : &list, listType);
        p->SetDWValue(value, false);
        CParameter* raw = p.get();
        group->AddChild(std::move(p));
        return raw;
    }
    // A tree with every kind of line the format has.
    void BuildTree(CParameterGroup& root, const wchar_t* name) {
        root.SetName(name);
        root.SetOsVersion(L"2.20");
        root.SetHwVersion(L"B");
        CParameterGroup* g1 = AddGroup(root, L"1", L"MOTOR DATA");
        AddParameter(g1, L"01", 101, 1, 4, 1000, 1, L"A", 8, {}, 0, 100);
        // The value is above the signed range and must come back as 4294967280, not as a negative
        // number.
        AddParameter(g1, L"02", 102, 1, -6500, 6500, 10, L"rpm", 2, {}, 0, 0xFFFFFFF0u);   // above 2^31
        AddParameter(g1, L"03", 103, 1, 0.125, 2.5, 1000, L"s", 8, {}, 0, 7);             // needs all digits
        AddParameter(g1, L"04", 104, 1, -1, 0, 1, L"", 2);                                // holds ";-1;0;"
        // This line contains -1 and 0 next to each other, as a group line does after its index. It
        // checks that the reader does not take a parameter for a group because of these two
        // fields.
        AddParameter(g1, L"05", 105, 1, 0.01, 99.99, 100, L"%", 8);
        CParameterGroup* g2 = AddGroup(root, L"2", L"APPLIC \u00c4NDERN");
        AddParameter(g2, L"01", 201, 1, 0, 2, 1, L"", 8, {L"OFF", L"ON", L"AUTO"}, 1, 2);
        AddParameter(g2, L"02", 202, 1, 0, 0, 1, L"", 8, {L"1", L"5", L"10"}, 2, 5);
        // Type 3 together with the flag for list and value is written as type 10, and reading type
        // 10 restores both. Losing the flag would change the type column of a written file.
        CParameter* listAndValue = AddParameter(g2, L"03", 203, 3, 0, 3, 1, L"", 8, {L"a", L"b"}, 1);
        listAndValue->SetValueListAndValueParameter(true);
        CParameter* dd = AddParameter(g2, L"05", 205, 4, 0, 65535, 1, L"", 8);
        dd->SetDriveDependent(true);
        // Columns holding references, as a reader builds such a parameter.
        CParameter* dynamic = AddParameter(g2, L"06", 206, 1, 0, 0, 1, L"#p103#", 8, {L"#p201#"}, 2);
        CString min = L"#p101#", max = L"#p102#", res = L"5", par = L"#p201#", dataType = L"8", unit = L"#p103#";
        // The plain texts "5" and "8" are not references. The expected line therefore shows the
        // parameter's own resolution, 1, in that column and not 5.
        dynamic->SetReferences(min, max, res, par, dataType, unit);
    }
    // Builds the message the reader should give from the text table of the program, so the tests
    // do not depend on its wording. The line number is filled in throughout, the field name only
    // for messages about a single field.
    CString Error(unsigned id, int line, const wchar_t* field = nullptr) {
        CString text = CLibraryFrame::LoadText(id);
        if (field) text.Replace(L"REPLACEFIELD", field);
        text.Replace(L"REPLACELINE", CString::FormatC(L"%d", line));
        return text;
    }
    // Reads the bytes as a file of that name into a fresh root.
    bool Read(const std::string& name, const std::string& bytes, CParameterGroup& root, bool values,
              CString& errors) {
        WriteBytes(Path(name), bytes);
        CParFile file(WidePath(name));
        const bool ok = file.ReadFile(&root, values);
        // Taking the error text empties it, so it is fetched once and handed to the caller, who
        // could not ask the file object again after this function ends.
        errors = file.GetErrorMessage();
        return ok;
    }
};

TEST_F(ParFileTest, EveryKindOfFileReadsBackTheSameTree) {
    struct Kind {
        const char* name;
        bool values;
        const wchar_t* drive;
        bool header;
        bool unicode;
    };
    // The extension decides on the header, whatever its case: .par has none, while .pvp, .PVB and
    // .ap have one. The encoding follows the drive name in the root and not the file name, as a
    // later test shows by writing one path in both encodings.
    const Kind kinds[] = {
        {"Mvr876.par", false, L"MVR876", false, false}, {"doc.pvp", true, L"MVR876", true, false},
        {"set.PVB", true, L"GVR612", true, false},      {"subset.pvp", false, L"MVR876", true, false},
        {"Mvr936.pvp", true, L"MVR936", true, true},    {"unit.ap", true, L"GVR876", true, true},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        CParameterGroup original(nullptr);
        BuildTree(original, kind.drive);
        CParFile writer(WidePath(kind.name));
        ASSERT_TRUE(writer.WriteFile(&original, kind.values));
        EXPECT_TRUE(writer.GetErrorMessage().IsEmpty());
        const std::string bytes = ReadBytes(Path(kind.name));
        // rfind with position 0 tests for a prefix. For the 8-bit kinds the prefix is empty and
        // this line holds trivially; the check of the header's start below then tells whether an
        // unexpected mark stands in front.
        EXPECT_EQ(bytes.rfind(kind.unicode ? "\xFF\xFE" : "", 0), 0u);
        const CString header = CString(L"[") + CLibraryFrame::LoadText(69);
        const std::string start = kind.unicode ? ("\xFF\xFE" + header.ToUtf16LE()) : header.ToCp1252();
        EXPECT_EQ(bytes.rfind(start, 0) == 0, kind.header);

        CParameterGroup back(nullptr);
        CParFile reader(WidePath(kind.name));
        ASSERT_TRUE(reader.ReadFile(&back, kind.values));
        EXPECT_EQ(reader.GetErrorMessage(), CString());
        // The values are cleared only after the file has been written, so that they could have
        // reached it. What is read back must show zeros nevertheless.
        if (!kind.values) ForgetValues(original);   // a unit reference shows another parameter's value
        EXPECT_EQ(Describe(back, kind.values), Describe(original, kind.values));

        // Written again, the file is the same apart from the time in its header.
        CParFile again(WidePath(std::string("again-") + kind.name));
        ASSERT_TRUE(again.WriteFile(&back, kind.values));
        EXPECT_EQ(Body(ReadBytes(Path(std::string("again-") + kind.name))), Body(bytes));
    }
}

TEST_F(ParFileTest, LinesKeepTheirLayout) {
    CParameterGroup root(nullptr);
    BuildTree(root, L"MVR876");
    auto* g2 = dynamic_cast<CParameterGroup*>(root.Children()[1].get());
    // An empty list text is written as two blanks, because an empty column would mean no list. It
    // reads back as a list holding those two blanks, so this text does not survive unchanged.
    AddParameter(g2, L"07", 207, 1, 0, 0, 1, L"", 8, {L""}, 2);   // a list of one empty text
    CParFile file(WidePath("t.par"));
    ASSERT_TRUE(file.WriteFile(&root, true));
    // Limits follow the resolution: with 10 the limits of parameter 02 get one decimal, "-6500.0",
    // and with 1 those of 01 get none. Parameter 03 shows that 0.125 and 2.5 are not padded to the
    // three decimals its resolution of 1000 would allow. List entries are parted by tabs inside a
    // single column.
    const std::string expected =
        "MVR876;2.20;B\r\n"
        "1;-1;0;MOTOR DATA;\r\n"
        "01;101;1;Name 01;4;1000;1;A;8;;100;\r\n"
        "02;102;1;Name 02;-6500.0;6500.0;10;rpm;2;;4294967280;\r\n"
        "03;103;1;Name 03;0.125;2.5;1000;s;8;;7;\r\n"
        "04;104;1;Name 04;-1;0;1;;2;;0;\r\n"
        "05;105;1;Name 05;0.01;99.99;100;%;8;;0;\r\n"
        "2;-1;0;APPLIC \xc4NDERN;\r\n"
        "01;201;1;Name 01;0;2;1;;8;OFF\tON\tAUTO;2;\r\n"
        "02;202;1;Name 02;0;0;1;;8;1\t5\t10;5;\r\n"
        "03;203;10;Name 03;0;3;1;;8;a\tb;0;\r\n"
        "05;205;4;Name 05;0;65535;1;;8;;DD;\r\n"
        "06;206;1;Name 06;#p101#;#p102#;1;#p103#;8;#p201#;0;\r\n"
        "07;207;1;Name 07;0;0;1;;8;  ;0;\r\n";
    EXPECT_EQ(ReadBytes(Path("t.par")), expected);
    CParameterGroup back(nullptr);
    ASSERT_TRUE(file.ReadFile(&back, true));
    auto* g2back = dynamic_cast<CParameterGroup*>(back.Children()[1].get());
    EXPECT_EQ(*dynamic_cast<CParameter*>(g2back->Children().back().get())->GetValueList(), CStringArray{L"  "});

    // Without values, a line ends after the data type or after the value list.
    ASSERT_TRUE(file.WriteFile(&root, false));
    const std::string plain = ReadBytes(Path("t.par"));
    EXPECT_NE(plain.find("01;101;1;Name 01;4;1000;1;A;8;\r\n"), std::string::npos);
    EXPECT_NE(plain.find("01;201;1;Name 01;0;2;1;;8;OFF\tON\tAUTO;\r\n"), std::string::npos);
}

// Texts that reach the tree other than from a drive may hold the characters that
// end fields and lines: the writer marks them as texts coming in are marked, so
// the file reads back with every field in its place; marked texts stay as they are.
TEST_F(ParFileTest, TextsHoldingSeparatorsAreMarkedAndReadBackInTheirFields) {
    // Both forms are tried because the column after the value list exists only with values, so a
    // stray ";" would shift the fields of a line differently.
    for (const bool values : {false, true}) {
        SCOPED_TRACE(values ? "with values" : "without values");
        CParameterGroup root(nullptr);
        root.SetName(L"MVR;876");
        root.SetOsVersion(L"2;20");
        root.SetHwVersion(L"B");
        CParameterGroup* group = AddGroup(root, L"1", L"MOTOR;DATA");
        // Separators are replaced one by one with "#R#": "ON" tab "1" becomes "ON#R#1", and CR LF
        // gives two marks in a row. The entry that already holds "#R#" must pass through unchanged
        // and not be marked a second time.
        CParameter* named = AddParameter(group, L"01", 101, 1, 0, 2, 1, L"rpm;s", 8, {L"OFF;0", L"ON\t1", L"#R#kept"}, 1, 2);
        named->SetName(L"Speed;max\r\nlimit");
        AddParameter(group, L"02", 102, 1, 4, 1000, 1, L"A", 8, {}, 0, 100);
        CParFile writer(WidePath("marked.pvp"));
        ASSERT_TRUE(writer.WriteFile(&root, values));

        CParameterGroup back(nullptr);
        CParFile reader(WidePath("marked.pvp"));
        ASSERT_TRUE(reader.ReadFile(&back, values));
        EXPECT_EQ(reader.GetErrorMessage(), CString());
        // The expected tree is built with the marks already in its texts, as the reader does not
        // turn them back into the separators they stand for.
        CParameterGroup expected(nullptr);
        expected.SetName(L"MVR#R#876");
        expected.SetOsVersion(L"2#R#20");
        expected.SetHwVersion(L"B");
        CParameterGroup* expectedGroup = AddGroup(expected, L"1", L"MOTOR#R#DATA");
        AddParameter(expectedGroup, L"01", 101, 1, 0, 2, 1, L"rpm#R#s", 8, {L"OFF#R#0", L"ON#R#1", L"#R#kept"}, 1, 2)
            ->SetName(L"Speed#R#max#R##R#limit");
        AddParameter(expectedGroup, L"02", 102, 1, 4, 1000, 1, L"A", 8, {}, 0, 100);
        if (!values) ForgetValues(expected);
        EXPECT_EQ(Describe(back, values), Describe(expected, values));

        // What was marked is written again as it was read.
        CParFile again(WidePath("again.pvp"));
        ASSERT_TRUE(again.WriteFile(&back, values));
        EXPECT_EQ(Body(ReadBytes(Path("again.pvp"))), Body(ReadBytes(Path("marked.pvp"))));
    }
}

// A file cut off inside its last line (a copy that stopped half-way) reads as
// incomplete, naming that line, and the cut line is not read: no part of a value
// goes into the tree. A last line that holds all its fields (a script or a hand
// edit left the last line end off) is whole and read.
TEST_F(ParFileTest, AFileCutOffInsideItsLastLineIsIncompleteAndThatLineIsNotRead) {
    // The last line has 11 separators when it is whole. Taking off three bytes removes its line
    // end and the last ";", which leaves 10 and a value that might have gone on. That line is then
    // reported as number 4 and only the first parameter is read.
    const std::string whole =
        "MVR876;2.20;B\r\n"
        "1;-1;0;MOTOR DATA;\r\n"
        "01;101;1;Name 01;4;1000;1;A;8;;100;\r\n"
        "02;102;1;Name 02;0;65535;1;;8;;1234;\r\n";
    // cutLine is the expected number of the cut line, counted from 1, with 0 for a file that is
    // not cut. parameters is the number of parameters that must reach the tree over all its
    // groups.
    struct Case {
        const char* name;
        std::string bytes;
        int cutLine;
        std::size_t parameters;
    };
    const Case cases[] = {
        {"whole", whole, 0, 2},
        {"whole but the last line end", whole.substr(0, whole.size() - 2), 0, 2},
        {"cut after the last value", whole.substr(0, whole.size() - 3), 4, 1},   // "...;1234": could go on
        {"cut inside the last value", whole.substr(0, whole.size() - 5), 4, 1},   // "...;12": a line of 10 ";"
        {"cut after a CR", whole.substr(0, whole.size() - 1), 0, 2},
        {"a group line without its end", "MVR876;2.20;B\r\n1;-1;0;MOTOR DATA;", 0, 0},
        {"cut inside a group name", "MVR876;2.20;B\r\n1;-1;0;MOTOR D", 2, 0},
        {"cut inside the version line", "MVR876;2.", 1, 0},
        {"empty", "", 0, 0},
    };
    for (const bool unicode : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (unicode ? " (UTF-16)" : ""));
            // The 8-bit bytes are plain ASCII, so they can be read as UTF-8 and turned into
            // UTF-16. Each case then runs in both encodings and must give the same result.
            const std::string bytes = unicode ? "\xFF\xFE" + CString::FromUtf8(c.bytes).ToUtf16LE() : c.bytes;
            CParameterGroup root(nullptr);
            CString errors;
            CParFile file(WidePath("Gekürzt.par"));
            pvntest::WriteBytes(Path("Gekürzt.par"), bytes);
            ASSERT_TRUE(file.ReadFile(&root, true));
            // A cut line is no error in the text sense: ReadFile succeeds and the message stays
            // empty. Callers learn of it from IsIncomplete and CutLine alone.
            EXPECT_EQ(file.GetErrorMessage(), CString());
            EXPECT_EQ(file.CutLine(), c.cutLine);
            EXPECT_EQ(file.IsIncomplete(), c.cutLine != 0);
            std::size_t parameters = 0;
            for (const auto& group : root.Children()) parameters += group->GetChildren()->size();
            EXPECT_EQ(parameters, c.parameters);
            if (c.parameters == 2) {
                auto* group = dynamic_cast<CParameterGroup*>(root.Children()[0].get());
                EXPECT_EQ(dynamic_cast<CParameter*>(group->Children()[1].get())->GetDWValue(), 1234u);
            }
        }
}

// A unit naming another parameter shows that parameter's value text, and showing
// a parameter with a parameter reference takes the referenced limits: writing the
// tree must do neither, so the file written is the file read.
TEST_F(ParFileTest, WritingLeavesTheTreeAsItIs) {
    // Parameter 01 takes its unit from 102 and must be written with "#p102#", not with the text
    // shown for it. Parameter 04 refers to 105, whose limits are -5 and 5, and has to keep its own
    // 0 and 100 in the file.
    const std::string bytes =
        "MVR876;2.20;B\r\n"
        "1;-1;0;G;\r\n"
        "01;101;1;a;0;100;1;#p102#;8;;3;\r\n"
        "02;102;11;b;0;0;4;;8;1\t2;7;\r\n"
        "03;103;1;c;0;100;1;#p104#;8;;5;\r\n"
        "04;104;1;d;0;100;1;;8;#p105#;5;\r\n"
        "05;105;1;e;-5.0;5.0;10;;2;;0;\r\n";
    CParameterGroup root(nullptr);
    CString errors;
    ASSERT_TRUE(Read("in.par", bytes, root, true, errors));
    EXPECT_EQ(errors, CString());
    CParFile file(WidePath("out.par"));
    // The first pass could change the tree and still write the right bytes. The second pass writes
    // from the tree the first one left, so such a change would appear then.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(file.WriteFile(&root, true));
        EXPECT_EQ(ReadBytes(Path("out.par")), bytes) << "pass " << pass;
    }
}

TEST_F(ParFileTest, StoredValuesAndMarksAreReadAsTheFormatSays) {
    CParameterGroup root(nullptr);
    CString errors;
    // The first three lines test the value column: the largest DWORD, the "dd" mark in small
    // letters and a negative number. The fourth leaves both the list and the value empty, which
    // gives no list and the value 0.
    ASSERT_TRUE(Read("v.par",
                     "D;1;2\r\n7;-1;0;G;\r\n"
                     "01;1;10;a;0;5;1;;8;x\ty;4294967295;\r\n"
                     "02;2;1;b;0;9;1;;8;;dd;\r\n"
                     "03;3;9;c;0;0;1;;8;1\t2;-1;\r\n"
                     "04;4;1;d;0;9;1;;8;;;\r\n",
                     root, true, errors));
    EXPECT_EQ(errors, CString());
    const auto& params = *dynamic_cast<CParameterGroup*>(root.GetChildren()->front().get())->GetChildren();
    auto at = [&](int i) { return dynamic_cast<CParameter*>(params[static_cast<std::size_t>(i)].get()); };
    // Type 10 in the file comes back as type 3 with the flag for list and value, and type 9 comes
    // back as type 1. The list type is 1 for the texts x and y and 2 for the numbers 1 and 2.
    EXPECT_EQ(at(0)->GetType(), 3);
    EXPECT_TRUE(at(0)->IsValueListAndValueParameter());
    EXPECT_EQ(at(0)->GetValueListType(), 1);
    EXPECT_EQ(at(0)->GetDWValue(), 0xFFFFFFFFu);
    EXPECT_TRUE(at(1)->IsDriveDependent());
    EXPECT_EQ(at(1)->GetDWValue(), 0u);
    EXPECT_EQ(at(2)->GetType(), 1);
    EXPECT_EQ(at(2)->GetValueListType(), 2);
    EXPECT_EQ(at(2)->GetDWValue(), 0xFFFFFFFFu);   // a negative text wraps as unsigned
    EXPECT_FALSE(at(3)->IsValueList());
    EXPECT_EQ(at(3)->GetDWValue(), 0u);
    // A number beyond 32 bits stops at the largest DWORD. With wrapping, 4294967296 would read as
    // 0, which is also the value of an empty column.
    EXPECT_EQ(CParFile::ParseStoredValue(L"4294967296"), 0xFFFFFFFFu);
    EXPECT_EQ(CParFile::ParseStoredValue(L"2147483648"), 0x80000000u);
}

// An 8-bit file's characters are those of its code page wherever they stand in a
// line: its own characters (80-9F hex) and the first 256 alike, before and after
// each separator and at any distance from the start of the line.
TEST_F(ParFileTest, EightBitLinesReadTheCodePageAtEveryPlace) {
    const std::string codePage = "\x80\x8A\x96\xC4;";   // the separator ends the name field
    const std::wstring wide = L"\u20AC\u0160\u2013\u00C4";
    std::string bytes = "D;1;2\r\n1;-1;0;G\x80;\r\n";
    // Each line starts its name with one more "a", from 0 to 39, which moves the special
    // characters and the separators after them through 40 positions. A reader that handles several
    // bytes at once is thus tested with them at different places of its block.
    for (int shift = 0; shift < 40; ++shift)
        bytes += std::to_string(shift) + ";" + std::to_string(shift) + ";1;" + std::string(shift, 'a') + codePage +
                 "0;9;1;\x9C;8;x\x9F\ty;" + std::to_string(shift) + ";\r\n";
    CParameterGroup root(nullptr);
    CString errors;
    ASSERT_TRUE(Read("cp.par", bytes, root, true, errors));
    EXPECT_EQ(errors, CString());
    const auto* group = dynamic_cast<CParameterGroup*>(root.Children().front().get());
    EXPECT_EQ(group->GetName(), CString(L"G\u20AC"));
    ASSERT_EQ(group->Children().size(), 40u);
    for (int shift = 0; shift < 40; ++shift) {
        SCOPED_TRACE(shift);
        auto* p = dynamic_cast<CParameter*>(group->Children()[static_cast<std::size_t>(shift)].get());
        EXPECT_EQ(p->GetName(), CString(std::wstring(static_cast<std::size_t>(shift), L'a') + wide));
        EXPECT_EQ(p->GetUnit(), CString(L"\u0153"));
        EXPECT_EQ(*p->GetValueList(), (CStringArray{L"x\u0178", L"y"}));
        // The value stands at the end of the line, so it is right only if the separators before it
        // were found in the right places.
        EXPECT_EQ(p->GetDWValue(), static_cast<DWORD>(shift));
    }
}

// The value-list column holds either a list or a parameter reference. A list
// whose first and last entries are the excluded-entry mark also begins and ends
// with "#": it stays a list through a save and a reopen, and references read as
// they always did.
TEST_F(ParFileTest, ListsWithExcludedEntriesStayListsAndReferencesStayReferences) {
    // Parameter 102 has a list that begins and ends with "#", as the reference "#p101#" of
    // parameter 104 does. The tabs between its entries are one visible difference, but 103 has a
    // single entry and no tab, so "#excl#" must be told apart by itself.
    const std::string bytes =
        "D;1;2\r\n1;-1;0;G;\r\n"
        "01;101;1;a;0;1;1;;8;OFF\tON;1;\r\n"
        "02;102;1;b;0;3;1;;8;#excl#\tON\tAUTO\t#excl#;1;\r\n"
        "03;103;1;c;0;1;1;;8;#excl#;0;\r\n"
        "04;104;1;d;0;1;1;;8;#p101#;1;\r\n";
    struct Case {
        std::size_t position;
        const wchar_t* reference;
        const wchar_t* shown;
    };
    // List entries are counted from 0 and excluded ones keep their number: value 1 of parameter
    // 102 picks "ON", the entry after the excluded one. Parameter 104 has no list, so its value 1
    // is looked up in the list of 101, OFF and ON.
    const Case cases[] = {
        {1, L"", L"ON"},
        {2, L"", L"0"},            // its only entry is excluded: the number shows
        {3, L"#p101#", L"ON"},     // the display follows parameter 101
    };
    auto check = [&](CParameterGroup& root, const char* when) {
        const auto& params = *dynamic_cast<CParameterGroup*>(root.GetChildren()->front().get())->GetChildren();
        for (const Case& c : cases) {
            auto* p = dynamic_cast<CParameter*>(params[c.position].get());
            CString refs[6];
            p->GetReferences(refs[0], refs[1], refs[2], refs[3], refs[4], refs[5]);
            EXPECT_EQ(refs[3], CString(c.reference)) << when << " " << c.position;
            EXPECT_EQ(p->IsDynamicParameter(), *c.reference != L'\0') << when << " " << c.position;
            EXPECT_EQ(p->GetStringValue(), CString(c.shown)) << when << " " << c.position;
        }
    };
    CParameterGroup root(nullptr);
    CString errors;
    ASSERT_TRUE(Read("lists.par", bytes, root, true, errors));
    EXPECT_EQ(errors, CString());
    // This check asks for the display texts before the tree is saved. The comparison of bytes
    // below therefore also shows that displaying a parameter does not alter the columns written
    // for it.
    check(root, "read");
    CParFile file(WidePath("saved.par"));
    ASSERT_TRUE(file.WriteFile(&root, true));
    EXPECT_EQ(ReadBytes(Path("saved.par")), bytes);
    CParameterGroup reopened(nullptr);
    ASSERT_TRUE(file.ReadFile(&reopened, true));
    check(reopened, "reopened");
}

TEST_F(ParFileTest, FaultyLinesAreReportedWithTheirNumbersAndReadingGoesOn) {
    CParameterGroup root(nullptr);
    CString errors;
    // Lines are numbered from 1 and the count includes the header and the empty line, so a message
    // leads to the line an editor shows. The first line needs its header because the name ends in
    // .pvp.
    ASSERT_TRUE(Read("f.pvp",
                     "[" + CLibraryFrame::LoadText(69).ToCp1252() + " any date]\r\n"   // line 1
                     "NAME;1.0\r\n"                                                    // 2: two fields
                     "01;1;1;orphan;0;1;1;;8;\r\n"                                     // 3: no group yet
                     "1;-1;0;GOOD;\r\n"                                                // 4
                     ";1;;p;0;1;;;8;\r\n"                                              // 5: empty fields
                     "02;2;1;q;5;1;1;;8;a\tb;\r\n"                                     // 6: min above max
                     "a;b;c;d;e;f;g;h;\r\n"                                            // 7: 8 separators
                     "a;b;c;d;e;f;g;h;i;j;k;l;\r\n"                                    // 8: 12 separators
                     "\r\n"                                                            // 9: empty
                     "bck;chk;1;2;3\r\n"                                               // 10: large-drive record
                     "2;-1;0;;\r\n"                                                    // 11: no name
                     "03;3;1;dropped;0;1;1;;8;\r\n"                                    // 12: group invalid
                     ";-1;0;NOINDEX;\r\n"                                              // 13: no index
                     "3;-2;0;x;;-1;0;\r\n"                                             // 14: not a group
                     "4;-1;0;LAST;\r\n"                                                // 15
                     "04;4;1;kept;0;1;1;;8;\r\n",                                      // 16
                     root, false, errors));
    CString wanted = Error(3, 2) + Error(4, 3) + Error(21, 5, L"index") + Error(21, 5, L"type") +
                     Error(21, 5, L"resolution") + Error(22, 6) + Error(6, 7) + Error(6, 8) + Error(5, 9) +
                     Error(10, 11) + Error(4, 12) + Error(9, 13) + Error(11, 14);
    // The message texts end in a line feed and the reader drops the last one, so the joined text
    // is trimmed in the same way.
    wanted.TrimRight(L"\n");
    EXPECT_EQ(errors, wanted);

    EXPECT_EQ(root.GetName(), CString(L"NAME"));
    // The version line with two fields is reported but still used: its name and first version are
    // taken, and the second version stays empty.
    EXPECT_EQ(root.GetOsVersion(), CString(L"1.0"));
    EXPECT_EQ(root.GetHwVersion(), CString());
    const auto& groups = *root.GetChildren();
    ASSERT_EQ(groups.size(), 2u);
    auto* good = dynamic_cast<CParameterGroup*>(groups[0].get());
    // A fault in a parameter's fields does not remove the parameter. Both the line with empty
    // fields and the one whose minimum 5 is above its maximum 1 are in the group, the latter
    // without its list.
    ASSERT_EQ(good->GetChildren()->size(), 2u);
    auto* emptyFields = dynamic_cast<CParameter*>((*good->GetChildren())[0].get());
    EXPECT_EQ(emptyFields->GetIndex(), CString(L"index"));   // read as its label
    auto* noList = dynamic_cast<CParameter*>((*good->GetChildren())[1].get());
    EXPECT_FALSE(noList->IsValueList());
    auto* last = dynamic_cast<CParameterGroup*>(groups[1].get());
    EXPECT_EQ(last->GetName(), CString(L"LAST"));
    EXPECT_EQ(last->GetChildren()->size(), 1u);
}

TEST_F(ParFileTest, HeaderDecidesByExtension) {
    // The content has no header. As a .pvp file it is refused before anything reaches the root,
    // while the same bytes in a .par file are read without a message.
    const std::string content = "MVR;1;2\r\n1;-1;0;G;\r\n01;1;1;p;0;1;1;;8;\r\n";
    CParameterGroup refused(nullptr);
    refused.SetName(L"untouched");
    CString errors;
    EXPECT_FALSE(Read("doc.pvp", content, refused, false, errors));
    CString headerError = CLibraryFrame::LoadText(70);
    headerError.TrimRight(L"\n");
    EXPECT_EQ(errors, headerError);
    EXPECT_EQ(refused.GetName(), CString(L"untouched"));
    EXPECT_TRUE(refused.Children().empty());

    CParameterGroup accepted(nullptr);
    EXPECT_TRUE(Read("doc.par", content, accepted, false, errors));
    EXPECT_EQ(errors, CString());
    EXPECT_EQ(accepted.GetName(), CString(L"MVR"));

    CParameterGroup empty(nullptr);
    // A .pvp file with no bytes is accepted although it has no header either, and it gives an
    // empty tree. A successful read is thus no proof that groups were found.
    EXPECT_TRUE(Read("empty.pvp", "", empty, false, errors));
    EXPECT_TRUE(empty.Children().empty());
}

TEST_F(ParFileTest, ReadingAppendsToWhatTheRootHolds) {
    CParameterGroup root(nullptr);
    AddGroup(root, L"9", L"EARLIER");
    CString errors;
    // Groups of the file are added behind those the root already has. A caller that wants only the
    // content of the file has to pass an empty root.
    ASSERT_TRUE(Read("a.par", "X;1;2\r\n1;-1;0;NEW;\r\n", root, false, errors));
    ASSERT_EQ(root.Children().size(), 2u);
    EXPECT_EQ(root.Children()[0]->GetName(), CString(L"EARLIER"));
    EXPECT_EQ(root.Children()[1]->GetName(), CString(L"NEW"));
}

TEST_F(ParFileTest, FailuresOfReadingAndWriting) {
    CParameterGroup root(nullptr);
    CParFile missing(WidePath("none.par"));
    EXPECT_FALSE(missing.ReadFile(&root, false));
    EXPECT_EQ(missing.GetErrorMessage(), CString(L"File named '") + WidePath("none.par") + L"' was not found.");
    EXPECT_EQ(missing.GetErrorMessage(), CString());   // taking the text empties it

    std::filesystem::create_directory(Path("dir.par"));
    // A path that exists but cannot be read as a file gets its own message, apart from the one for
    // a missing file.
    CParFile folder(WidePath("dir.par"));
    EXPECT_FALSE(folder.ReadFile(&root, false));
    EXPECT_EQ(folder.GetErrorMessage(), CString(L"Unable to open par file '") + WidePath("dir.par") + L"'.");

    CParFile writer(WidePath("w.par"));
    EXPECT_FALSE(writer.WriteFile(nullptr, false));
    EXPECT_EQ(writer.GetErrorMessage(), CString(L"There was no valid rootgroup (must be given as attribute)."));
    CParFile noPath;
    EXPECT_FALSE(noPath.WriteFile(&root, false));
    EXPECT_EQ(noPath.GetErrorMessage(), CString(L"Invalid par file name, ''."));

    // A save that cannot complete leaves the old file whole.
    WriteBytes(Path("keep.par"), "OLD;1;2\r\n");
    // The folder does not exist, so the write fails as soon as the target is opened. The message
    // carries the system's reason after an empty line.
    CParFile lost(WidePath("no-folder/x.par"));
    EXPECT_FALSE(lost.WriteFile(&root, false));
    EXPECT_EQ(lost.GetErrorMessage(), CString(L"Could not open file for write.\n\nNo such file or directory"));
    // A folder bears the name of the target, so the new content cannot take its place. The listing
    // below must show no further file, which would be a partly written or temporary one.
    CParFile overFolder(WidePath("dir.par"));
    EXPECT_FALSE(overFolder.WriteFile(&root, false));
    EXPECT_TRUE(std::filesystem::is_directory(Path("dir.par")));
    EXPECT_EQ(ReadBytes(Path("keep.par")), "OLD;1;2\r\n");
    EXPECT_EQ(Listing(), (std::vector<std::string>{"dir.par", "keep.par"}));
}

TEST_F(ParFileTest, LargeDriveWritesGroup99BeforeTheFirstPlainGroup) {
    CParameterGroup root(nullptr);
    root.SetName(L"MVR918");
    // The groups are added as 1, 2, 10, 99, and the first two are then marked as signal groups. In
    // the file 99 moves ahead of 10, the first group without that mark, while the others keep
    // their order.
    for (const wchar_t* index : {L"1", L"2", L"10", L"99"}) AddGroup(root, index, L"G");
    for (int i : {0, 1}) dynamic_cast<CParameterGroup*>(root.Children()[static_cast<std::size_t>(i)].get())->SetSignalGroup(true);
    root.SetIsLargeDrive(true);
    CParFile file(WidePath("large.par"));
    ASSERT_TRUE(file.WriteFile(&root, false));
    // The root was given no versions, and each of them is written as 0, so the first line still
    // has its three fields.
    EXPECT_EQ(ReadBytes(Path("large.par")),
              "MVR918;0;0\r\n1;-1;0;G;\r\n2;-1;0;G;\r\n99;-1;0;G;\r\n10;-1;0;G;\r\n");
}

TEST_F(ParFileTest, SampleDriveTablesReadCleanAndWriteBackTheSameTree) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(PVN_DRIVES_DIR)) {
        if (entry.path().extension() != ".par") continue;
        ++files;
        SCOPED_TRACE(entry.path().filename().string());
        CParameterGroup root(nullptr);
        CParFile reader(pvntest::Wide(entry.path()));
        // The samples are read as files with values. A table without them is read just as well and
        // gives values of 0, which the copy then states in its value column.
        ASSERT_TRUE(reader.ReadFile(&root, true));
        EXPECT_EQ(reader.GetErrorMessage(), CString());
        CParFile copy(WidePath("copy.par"));
        ASSERT_TRUE(copy.WriteFile(&root, true));
        CParameterGroup back(nullptr);
        ASSERT_TRUE(copy.ReadFile(&back, true));
        EXPECT_EQ(copy.GetErrorMessage(), CString());
        // The trees are compared and not the bytes, as the copy has a value column even where the
        // sample left it out.
        EXPECT_EQ(Describe(back, true), Describe(root, true));
    }
    EXPECT_GT(files, 0);
}

} // namespace

namespace {

// Derives from ParFileTest to use its Read helper. Its tests follow the records of large drives
// from the file into the backup data of the root and back again.
class LargeDriveRecordsTest : public ParFileTest {
protected:
    // Turns a list of items into texts such as "97.1=100", that is group, index and value, so that
    // whole lists can be compared at once. A null item is an empty place and becomes "empty"; a
    // pause gets " sleep" added.
    static std::vector<std::string> Items(const CLargeDriveBackupData::ItemList& list) {
        std::vector<std::string> out;
        for (const auto& item : list) {
            if (!item) {
                out.push_back("empty");
                continue;
            }
            WORD group = 0, index = 0;
            item->GetLargeDriveParameter(group, index);
            out.push_back(std::to_string(group) + "." + std::to_string(index) + "=" + std::to_string(item->GetDWValue()) +
                          (CLargeDriveBackupData::IsPause(*item) ? " sleep" : ""));
        }
        return out;
    }
    static const std::string kRecords;
};

// The fields are the mark "bck", the kind, the group, the index and the value. Checks go into one
// list, while runs and pauses share another one, in the order of the file, since a pause is a step
// between runs. The lock is a single item and not a list.
const std::string LargeDriveRecordsTest::kRecords =
    "bck;chk;33;1;4294967295\r\n"
    "bck;chk;33;2;7\r\n"
    "bck;lck;16;2;1\r\n"
    "bck;run;97;1;100\r\n"
    "bck;sleep;0;0;2\r\n"
    "bck;run;97;2;;\r\n"      // an empty field: an empty place in the run list
    "bck;other;1;2;3\r\n";    // no kind anywhere: no item at all

TEST_F(LargeDriveRecordsTest, RecordsAreReadIntoTheRootsBackupData) {
    CParameterGroup root(nullptr);
    CString errors;
    const std::string header = "[" + CLibraryFrame::LoadText(69).ToCp1252() + " x]\r\n";
    // The records follow the parameters in the same file. They are not counted as groups or
    // parameters, which is why the root must still have exactly one group at the end.
    ASSERT_TRUE(Read("set.pvb", header + "MVR918;1;2\r\n1;-1;0;G;\r\n01;1;1;p;0;1;1;;8;;5;\r\n" + kRecords, root,
                     true, errors));
    EXPECT_EQ(errors, CString());
    CLargeDriveBackupData* data = root.GetLargeDriveBackupData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(Items(data->GetCheckParameters()), (std::vector<std::string>{"33.1=4294967295", "33.2=7"}));
    // The pause has group 0 and index 0, and its number 2 is kept as the value. The run record
    // with an empty value still takes up its place in the list, as a null item.
    EXPECT_EQ(Items(data->GetIDRunParameters()), (std::vector<std::string>{"97.1=100", "0.0=2 sleep", "empty"}));
    ASSERT_NE(data->GetLockParameter(), nullptr);
    WORD group = 0, index = 0;
    data->GetLockParameter()->GetLargeDriveParameter(group, index);
    EXPECT_EQ(group, 16);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(root.Children().size(), 1u);
}

TEST_F(LargeDriveRecordsTest, RecordsAreAppendedAfterTheParametersAndReadBack) {
    for (const char* drive : {"MVR918", "MVR936"}) {   // 8-bit and UTF-16
        SCOPED_TRACE(drive);
        CParameterGroup source(nullptr);
        CString errors;
        // The source is read from a .par file, which needs no header, while the output is a .pvb
        // file and gets one.
        ASSERT_TRUE(Read("in.par", std::string(drive) + ";1;2\r\n1;-1;0;G;\r\n01;1;1;p;0;1;1;;8;;5;\r\n" + kRecords,
                         source, true, errors));
        CParFile file(WidePath("out.pvb"));
        ASSERT_TRUE(file.WriteFile(&source, true));
        // The bytes are kept before the records are added, so the comparison below shows that
        // WriteLargeDriveData appends and leaves the part already written as it was. WriteFile
        // must run first, as it replaces the whole file.
        const std::string parameters = ReadBytes(Path("out.pvb"));
        CErrorStorage::ClearErrorArray();
        file.WriteLargeDriveData(&source);
        EXPECT_EQ(file.GetErrorMessage(), CString());
        // No drive answers here: every upload fails, is reported, and the held value is written.
        EXPECT_EQ(CErrorStorage::GetErrorsCopy().size(), 3u);
        // Kinds are written as checks, lock and then the run list, each in the order of its items.
        // Numbers are decimal and unsigned, so the largest DWORD stays 4294967295. The empty place
        // of the run list gives no record.
        const std::string records = "bck;chk;33;1;4294967295\r\nbck;chk;33;2;7\r\nbck;lck;16;2;1\r\n"
                                    "bck;run;97;1;100\r\nbck;sleep;0;0;2\r\n";
        const bool unicode = std::string(drive) == "MVR936";
        // The appended records must have the encoding of the file they go into. Bytes of the 8-bit
        // form at the end of a UTF-16 file would spoil its text from there on.
        EXPECT_EQ(ReadBytes(Path("out.pvb")), parameters + (unicode ? CString::FromUtf8(records).ToUtf16LE() : records));

        CParameterGroup back(nullptr);
        ASSERT_TRUE(file.ReadFile(&back, true));
        EXPECT_EQ(file.GetErrorMessage(), CString());
        // The run list read back is one place shorter than the source's, because its empty place
        // was not written.
        EXPECT_EQ(Items(back.GetLargeDriveBackupData()->GetIDRunParameters()),
                  (std::vector<std::string>{"97.1=100", "0.0=2 sleep"}));
        EXPECT_EQ(Items(back.GetLargeDriveBackupData()->GetCheckParameters()),
                  Items(source.GetLargeDriveBackupData()->GetCheckParameters()));
    }
    // Neither a root without backup data nor a null root is an error here, and no file is created
    // for either of them.
    CParameterGroup plain(nullptr);
    CParFile untouched(WidePath("none.pvb"));
    untouched.WriteLargeDriveData(&plain);   // no backup data: nothing happens
    untouched.WriteLargeDriveData(nullptr);
    EXPECT_FALSE(std::filesystem::exists(Path("none.pvb")));
}

// A drive whose texts came from a UTF-16 file.
class UnicodeTextsDrive : public CTarget {
public:
    explicit UnicodeTextsDrive(const CString& textFile) { m_texts.LoadTextFile(textFile); }
    CString GetDriveParameterPath() override { return CString(); }
    CSAPDriveTexts* GetDriveTexts() override { return &m_texts; }
    CSAPDriveTexts m_texts;
};

TEST_F(ParFileTest, DriveTextsReadFromUtf16MakeTheFileUtf16) {
    WriteBytes(Path("texts.txt"), "\xFF\xFE" + CString(L"x\r\n").ToUtf16LE());
    UnicodeTextsDrive drive(WidePath("texts.txt"));
    ASSERT_TRUE(drive.m_texts.IsUnicodeText());
    // The drive is declared before the root that is built on it, so it is destroyed after it.
    CParameterGroup root(&drive);
    // This name is none of those that lead to UTF-16 in the tests above, which leaves the texts of
    // the drive as the reason for the mark in the file.
    root.SetName(L"ANY");
    CParFile file(WidePath("u.par"));
    ASSERT_TRUE(file.WriteFile(&root, false));
    EXPECT_EQ(ReadBytes(Path("u.par")), "\xFF\xFE" + CString(L"ANY;0;0\r\n").ToUtf16LE());
}

} // namespace
