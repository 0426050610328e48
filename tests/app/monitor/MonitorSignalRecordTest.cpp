// A monitored-signal record written to its cpvn2.ini section reads back the same,
// field by field, over the values users store.
#include "CMonitorSignal.h"
#include "MonitorTestSupport.h"

using namespace monitortest;

namespace {

// Each row of the table drives one round trip: Make turns the row and its position into a record,
// the record goes out through one settings store and comes back through a fresh one, and
// ExpectSame compares it with a second record built from the same row.
struct RecordCase {
    const char* name;
    const wchar_t* index;
    const wchar_t* nameText;
    WORD reg;
    double scale;
    int minY;
    int large;
};

// The result depends on the arguments alone, so the test can call it again for the expected
// record. The two flags are opposites, 0 and 1 at position 0, 1 and 0 at position 1, so a mix-up
// of their keys shows.
CMonitorSignal Make(const RecordCase& c, int position) {
    CMonitorSignal record;
    record.SetEnablePointMarks(position % 2);
    record.SetRegister(c.reg);
    record.SetIsAutoCoefficient(1 - position % 2);
    record.SetMaxY(30000 + position);
    record.SetVisibleMaxY(2000);
    record.SetVisibleMinY(c.minY);
    // Doubling keeps the two lower limits apart: -200000 becomes -400000 here. Only the row with 0
    // has them equal.
    record.SetMinY(c.minY * 2);
    record.SetName(c.nameText);
    record.SetIndex(c.index);
    record.SetInterval(20 + position);
    record.SetScale(c.scale);
    record.SetSampleAmount(1000000);
    record.SetDataType(position == 0 ? 2 : 108);
    record.SetResolution(position == 0 ? 0 : 100);
    record.SetXAxisLength(15 + position);
    record.SetMVR936Series(c.large);
    return record;
}

// EXPECT rather than ASSERT lets one run report each field that differs. IsValid is left out
// because it does differ: true for the record read, false for the one built by Make. A new field
// needs a line both here and in Make.
void ExpectSame(const CMonitorSignal& a, const CMonitorSignal& b) {
    EXPECT_EQ(a.GetEnablePointMarks(), b.GetEnablePointMarks());
    EXPECT_EQ(a.GetRegister(), b.GetRegister());
    EXPECT_EQ(a.GetIsAutoCoefficient(), b.GetIsAutoCoefficient());
    EXPECT_EQ(a.GetMaxY(), b.GetMaxY());
    EXPECT_EQ(a.GetVisibleMaxY(), b.GetVisibleMaxY());
    EXPECT_EQ(a.GetVisibleMinY(), b.GetVisibleMinY());
    EXPECT_EQ(a.GetMinY(), b.GetMinY());
    EXPECT_EQ(a.GetName(), b.GetName());
    EXPECT_EQ(a.GetIndex(), b.GetIndex());
    EXPECT_EQ(a.GetInterval(), b.GetInterval());
    EXPECT_DOUBLE_EQ(a.GetScale(), b.GetScale());
    EXPECT_EQ(a.GetSampleAmount(), b.GetSampleAmount());
    EXPECT_EQ(a.GetDataType(), b.GetDataType());
    EXPECT_EQ(a.GetResolution(), b.GetResolution());
    EXPECT_EQ(a.GetXAxisLength(), b.GetXAxisLength());
    EXPECT_EQ(a.GetMVR936Series(), b.GetMVR936Series());
}

using MonitorSignalRecord = MonitorFixture;

TEST_F(MonitorSignalRecord, EveryFieldSurvivesTheFile) {
    const RecordCase cases[] = {
        {"register 0", L"1.01", L"SPEED & DIR", 0, 1.0, -10, 0},
        {"the largest register", L"655.35", L"LAST", 65535, 0.1, 0, 0},
        {"a large drive's group and index", L"26.05", L"MOTOR SPEED", 0x1A05, 13.0, -200000, 1},
        {"a German name, a small coefficient", L"1.10", L"ANTRIEBSTEMPERATUR Ü", 110, 1e-5, -1, 0},
    };
    // The position is the record's slot in the store as well as the row number.
    for (int position = 0; position < 4; ++position) settings->WriteMonitorSignal(position, Make(cases[position], position));
    settings->Save();
    // With nullptr the ini file stays as Save left it and a new CAppSettings loads it, so the
    // values below come from the file and not from the old object's memory.
    LoadSettings(nullptr);
    for (int position = 0; position < 4; ++position) {
        SCOPED_TRACE(cases[position].name);
        const CMonitorSignal written = Make(cases[position], position);
        CMonitorSignal read;
        settings->ReadMonitorSignal(position, &read);
        EXPECT_TRUE(read.IsValid());
        ExpectSame(read, written);
        EXPECT_FALSE(written.IsValid()) << "the writer works on its own copy";

        CMonitorSignal copy = read;
        ExpectSame(copy, read);
        copy.SetName(L"changed");
        EXPECT_EQ(read.GetName(), CString(cases[position].nameText)) << "copies own their texts";
    }
}

TEST_F(MonitorSignalRecord, ARegisterAboveSixteenBitsReadsAsItsLowBits) {
    LoadSettings(
        "[MonitorSignal0]\nIndex=1\nName=x\nRegister=70000\nInterval=20\nMaxY=1\nMinY=0\nXAxisLength=10\nVisibleMaxY=1\n"
        "VisibleMinY=0\nResolution=1\nDataType=2\nScale=1\nSampleAmount=1000\nEnablePointMarks=0\nIsAutoCoefficient=0\n"
        "MVR936Series=0\n");
    CMonitorSignal read;
    settings->ReadMonitorSignal(0, &read);
    EXPECT_TRUE(read.IsValid());
    // 70000 - 65536 = 4464, what is left of the number in a 16-bit WORD.
    EXPECT_EQ(read.GetRegister(), 70000 - 65536);
}

} // namespace
