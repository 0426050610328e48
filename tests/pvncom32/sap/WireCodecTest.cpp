// The wire form of the service payloads: field layout, bounds, and answers that
// are malformed or truncated.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "CByteReader.h"
#include "CCommunicationFacade.h"
#include "CByteWriter.h"
#include "CServiceCodec.h"
#include "PanelLinkMessages.h"
#include "SapMessages.h"

using Bytes = std::vector<BYTE>;

// Pins exact bytes, so a change in field order, width or byte order fails here even if the encoder
// and decoder still agree with each other.
TEST(WireCodec, RequestsLayOutTheirFieldsBigEndian) {
    Bytes sap;
    // Each field takes four bytes after a three-byte header: -2 goes out in two's complement as FF
    // FF FF FE, and 1000 (0x3E8) as 00 00 03 E8.
    ASSERT_TRUE(CServiceCodec::EncodeSapRequest<pvn::sap::SpecialReferenceMessage>({0x12345678, -2, 1000}, 7, sap));
    EXPECT_EQ(sap, (Bytes{0x02, 0x07, 0x07, 0x12, 0x34, 0x56, 0x78, 0xFF, 0xFF, 0xFF, 0xFE, 0x00, 0x00, 0x03, 0xE8}));

    Bytes panelLink;
    // Here a single byte precedes the fields, and widths differ: 200 and 3 are two-byte words (00
    // C8, 00 03), while the value takes four bytes.
    ASSERT_TRUE(CServiceCodec::EncodePanelLinkRequest<pvn::pl::StoreParameterValue>({200, 3, 0x42C80000}, panelLink));
    EXPECT_EQ(panelLink, (Bytes{0x02, 0x00, 0xC8, 0x00, 0x03, 0x42, 0xC8, 0x00, 0x00}));
}

TEST(WireCodec, AnswersRoundTripTextsAndLists) {
    pvn::pl::ReadParameterInfo1::Answer info{9, 255, 0x01020304, L"DIRECTION", L"Drehrichtung \u00fc", true, 7, 12};
    const Bytes payload = CServiceCodec::EncodePanelLinkAnswer(0, 2, info);
    pvn::pl::ReadParameterInfo1::Answer decoded;
    BYTE events = 0;
    ASSERT_EQ(CServiceCodec::DecodePanelLinkAnswer<pvn::pl::ReadParameterInfo1>(payload, decoded, events), 0);
    // The event byte comes back through its own argument, apart from both the returned status and
    // the answer's fields.
    EXPECT_EQ(events, 2);
    EXPECT_EQ(decoded.name, CString(L"DIRECTION"));
    EXPECT_EQ(decoded.text, CString(L"Drehrichtung \u00fc"));
    EXPECT_EQ(decoded.value, 0x01020304u);
    EXPECT_TRUE(decoded.hasNextIndex);
    EXPECT_EQ(decoded.nextIndex, 12);

    // Covers the edges of an entry: the largest word, 0xFFFF, and an empty text, which must stay
    // in the list as an entry of its own.
    pvn::sap::TextValuesAnswer values{{{0xFFFF, L"REV"}, {0, L""}, {1, L"FWD"}}};
    pvn::sap::TextValuesAnswer back;
    ASSERT_EQ(CServiceCodec::DecodeSapAnswer<pvn::sap::ReadNextAndPreviousTextValues>(
                  CServiceCodec::EncodeSapAnswer(0, values), back),
              0);
    EXPECT_EQ(back.entries, values.entries);
}

TEST(WireCodec, AFailedStatusCarriesNoFields) {
    pvn::sap::ResponseTextAnswer text{0, L"never sent"};
    // With a status other than 0 the encoder drops the answer's fields, so only the two status
    // bytes go out, high byte first.
    EXPECT_EQ(CServiceCodec::EncodeSapAnswer(0x9003, text), (Bytes{0x90, 0x03}));
    pvn::sap::ResponseTextAnswer decoded;
    // The decoder hands the sender's status back unchanged and leaves the text as it was, so
    // callers must check for 0 before using the fields.
    EXPECT_EQ(CServiceCodec::DecodeSapAnswer<pvn::sap::ReadFaultText>(Bytes{0x90, 0x03}, decoded), 0x9003);
    EXPECT_TRUE(decoded.text.IsEmpty());
}

TEST(WireCodec, LongTextsAreCutAtACharacterBoundary) {
    std::wstring text(pvn::wire::kMaxText - 1, L'a');
    text += L"\u00e9\u00e9";   // two bytes each in UTF-8: the first one would straddle the limit
    const std::string wire = CByteWriter::WireText(CString(text));
    EXPECT_EQ(wire.size(), pvn::wire::kMaxText - 1);
    EXPECT_EQ(CString::FromUtf8(wire), CString(std::wstring(pvn::wire::kMaxText - 1, L'a')));
}

TEST(WireCodec, WriterRefusesPayloadsPastTheLimit) {
    CByteWriter writer;
    // Parentheses matter: this is 200 bytes of value 1, where braces would give two bytes. A count
    // byte goes in front, which makes 201.
    writer.Put(Bytes(200, 1));
    EXPECT_TRUE(writer.Ok());
    writer.Put(Bytes(60, 2));    // 201 + 61 > 250
    EXPECT_FALSE(writer.Ok());
    // A refused Put leaves nothing behind, not even its count byte, so the size stays at 201.
    EXPECT_EQ(writer.Size(), 201u);

    pvn::sap::WriteBlockRequest tooLong{0, Bytes(300, 0)};
    Bytes request;
    EXPECT_FALSE(CServiceCodec::EncodeSapRequest<pvn::sap::WriteFileBlock>(tooLong, 1, request));
    // A drive model answer that cannot fit turns into a bare refusal, not a long frame.
    pvn::sap::BytesAnswer huge{Bytes(255, 0)};
    // 255 bytes still fit a one-byte count, but not the 250-byte limit. The status passed in as 0
    // is replaced by the refusal, so the receiver doesn't take it for success.
    EXPECT_EQ(CServiceCodec::EncodeSapAnswer(0, huge), (Bytes{0x00, CServiceStatus::kInvalidArgument}));
}

// One parameter set: the text in what is printed when the case fails, to tell which payload it
// was.
struct MalformedAnswer {
    const char* what;
    Bytes payload;
};

class MalformedSapAnswer : public testing::TestWithParam<MalformedAnswer> {};

// A good answer must be used up exactly. In the list case the count 200 asks for 400 bytes of
// words while 8 remain; the next two cases are one byte short and one byte over. A failed status
// followed by a field byte also gives kBadAnswer, not the 0x9005 it carries.
TEST_P(MalformedSapAnswer, GivesBadAnswerAndReadsNothingPastTheEnd) {
    pvn::sap::FileIndexesAnswer answer;
    EXPECT_EQ(CServiceCodec::DecodeSapAnswer<pvn::sap::ReadParameterDownUploadFileIndexes>(GetParam().payload, answer),
              CServiceStatus::kBadAnswer)
        << GetParam().what;
}

// Directory answer: status, version, storage, count, entries (count byte, words), size, block size.
INSTANTIATE_TEST_SUITE_P(
    WireCodec, MalformedSapAnswer,
    testing::Values(MalformedAnswer{"empty", {}}, MalformedAnswer{"half a status", {0x00}},
                    MalformedAnswer{"status only", {0x00, 0x00}},
                    MalformedAnswer{"list count past the frame",
                                    {0, 0, 0, 1, 0, 2, 0, 1, 200, 0x01, 0x03, 0, 0, 1, 0, 0, 192}},
                    MalformedAnswer{"truncated last field", {0, 0, 0, 1, 0, 2, 0, 1, 1, 0x01, 0x03, 0, 0, 1, 0, 0}},
                    MalformedAnswer{"bytes left over", {0, 0, 0, 1, 0, 2, 0, 1, 1, 0x01, 0x03, 0, 0, 1, 0, 0, 192, 9}},
                    MalformedAnswer{"failed status with fields", {0x90, 0x05, 0x00}}));

TEST(WireCodec, ReaderChecksEveryLengthBeforeReading) {
    // The lambdas below capture these by reference, so they must outlive the cases array.
    CString text;
    std::vector<CValueTextEntry> entries;
    bool flag = false;
    struct Case {
        const char* what;
        Bytes payload;
        std::function<void(CByteReader&)> read;
    };
    // Each payload breaks one rule. In the 202 bytes of value 201, the first is the length and
    // exactly 201 follow, so the frame is long enough and only the maximum text length can refuse
    // it. The count of 3 is followed by one whole entry.
    const Case cases[] = {
        {"text length past the end", {5, 'a', 'b'}, [&](CByteReader& r) { r(text); }},
        {"text longer than allowed", Bytes(202, 201), [&](CByteReader& r) { r(text); }},
        {"entry count past the end", {3, 0, 1, 1, 'x'}, [&](CByteReader& r) { r(entries); }},
        {"entry text past the end", {1, 0, 1, 9, 'x'}, [&](CByteReader& r) { r(entries); }},
        {"boolean out of range", {2}, [&](CByteReader& r) { r(flag); }},
    };
    for (const Case& c : cases) {
        CByteReader reader(c.payload);
        c.read(reader);
        EXPECT_FALSE(reader.Ok()) << c.what;
        // Complete must also be false after a failed read, even for a payload like the lone
        // boolean byte, where nothing further is left to read.
        EXPECT_FALSE(reader.Complete()) << c.what;
    }
}

// The event byte is required even with a failed status, unlike the SAP answers, where two status
// bytes stand alone. So {0, 17} is malformed, while {0, 17, 0} yields status 17, which is
// kNoParameter.
TEST(WireCodec, PanelLinkAnswerNeedsItsEventByte) {
    pvn::pl::ReadParameterValue::Answer answer;
    BYTE events = 0;
    EXPECT_EQ(CServiceCodec::DecodePanelLinkAnswer<pvn::pl::ReadParameterValue>(Bytes{0, 17}, answer, events),
              CServiceStatus::kBadAnswer);
    EXPECT_EQ(CServiceCodec::DecodePanelLinkAnswer<pvn::pl::ReadParameterValue>(Bytes{0, 17, 0}, answer, events),
              CServiceStatus::kNoParameter);
}

TEST(ServiceStatusTexts, EveryServiceStatusHasItsOwnTextThroughTheFacade) {
    // The list is kept by hand: a new status is only covered once it is added here.
    const WORD statuses[] = {
        CServiceStatus::kValueOutOfLimits, CServiceStatus::kReadOnly, CServiceStatus::kNoSuchList,
        CServiceStatus::kNoText, CServiceStatus::kNoEvent, CServiceStatus::kUnknownOperation,
        CServiceStatus::kMalformedRequest, CServiceStatus::kSessionTimedOut, CServiceStatus::kUnknownService,
        CServiceStatus::kNoSession, CServiceStatus::kNoSuchParameter, CServiceStatus::kNoFileDirectory,
        CServiceStatus::kValueRefused, CServiceStatus::kWriteProtected, CServiceStatus::kNoSuchFile,
        CServiceStatus::kTransferSequence, CServiceStatus::kFileTooLarge, CServiceStatus::kChecksumMismatch,
        CServiceStatus::kNoException, CServiceStatus::kMalformedSapRequest, CServiceStatus::kNoSuchEntry,
        CServiceStatus::kNoActiveAlarm, CServiceStatus::kNoLimits, CServiceStatus::kGroupListBusy,
        CServiceStatus::kGroupListRebuilding, CServiceStatus::kAborted, CServiceStatus::kConnectionLost,
        CServiceStatus::kBadAnswer, CServiceStatus::kNoParameter};
    // A set keeps equal texts once, so two statuses sharing a text make it smaller than the array.
    std::set<std::string> texts;
    for (WORD status : statuses) {
        const std::string text = CCommunicationFacade::GetErrorMessage(status, false).ToUtf8();
        // The search is case-sensitive and applies to kUnknownOperation and kUnknownService too,
        // so their texts must not contain "Unknown" with a capital either.
        EXPECT_EQ(std::string::npos, text.find("Unknown")) << std::hex << status;
        texts.insert(text);
    }
    EXPECT_EQ(std::size(statuses), texts.size());
}
