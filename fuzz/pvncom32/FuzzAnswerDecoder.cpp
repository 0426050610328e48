// Feeds arbitrary bytes to the answer decoder of every panel-link and SAP
// operation (the first byte picks the operation). A decoder must give a status
// for any payload and never read past it; what decodes is encoded again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "CServiceCodec.h"
#include "PanelLinkMessages.h"
#include "SapMessages.h"

namespace {
using Bytes = std::vector<BYTE>;
using Decoder = void (*)(const Bytes&);

// Decodes the payload as the answer of one operation. Status 0 means the answer was filled in, and
// only then is it encoded again, with the event byte the decoder returned. The encoded bytes are
// dropped, not compared with the payload, so this step finds crashes and sanitizer reports, not
// differences.
template <class Op>
void DecodePanelLink(const Bytes& payload) {
    typename Op::Answer answer;
    BYTE events = 0;
    if (CServiceCodec::DecodePanelLinkAnswer<Op>(payload, answer, events) == 0)
        CServiceCodec::EncodePanelLinkAnswer(0, events, answer);
}

// The SAP counterpart of DecodePanelLink: the same rule on status 0, but these answers carry no
// event byte.
template <class Op>
void DecodeSap(const Bytes& payload) {
    typename Op::Answer answer;
    if (CServiceCodec::DecodeSapAnswer<Op>(payload, answer) == 0) CServiceCodec::EncodeSapAnswer(0, answer);
}

namespace pl = pvn::pl;
namespace sap = pvn::sap;

// Each entry is a template instance with the same signature, so one index can pick among different
// answer types. The position is what a saved input refers to: the 14 panel-link decoders come
// first, so byte 14 picks sap::Connect. Inserting or reordering entries makes existing inputs
// exercise other operations, and even appending changes where larger bytes wrap. A new operation
// is fuzzed only once it is listed here.
const Decoder kDecoders[] = {
    DecodePanelLink<pl::ReadParameterValue>, DecodePanelLink<pl::StoreParameterValue>,
    DecodePanelLink<pl::WriteOperationalValue>, DecodePanelLink<pl::ReadParameterInfo1>,
    DecodePanelLink<pl::ReadParameterInfo2>, DecodePanelLink<pl::ReadParameterInfo3>,
    DecodePanelLink<pl::InitListGroups>, DecodePanelLink<pl::ReadGroupListSegment>,
    DecodePanelLink<pl::ReadGroupInfo>, DecodePanelLink<pl::ChangeControlMode>,
    DecodePanelLink<pl::RequestWatchDog>, DecodePanelLink<pl::ReadFaultText>, DecodePanelLink<pl::ReadEvent>,
    DecodePanelLink<pl::ReadIdentity>,
    DecodeSap<sap::Connect>, DecodeSap<sap::Disconnect>, DecodeSap<sap::ReadSAPVersion>,
    DecodeSap<sap::WriteSAPVersion>, DecodeSap<sap::ReadTextAndLanguageSupport>, DecodeSap<sap::ReadSWVersion>,
    DecodeSap<sap::ReadDriveType>, DecodeSap<sap::ReadDriveModel>, DecodeSap<sap::ReadDriveStatusWord>,
    DecodeSap<sap::WriteControlWord>, DecodeSap<sap::WriteParameterSystemCommand>,
    DecodeSap<sap::SpecialReferenceMessage>, DecodeSap<sap::ReadActiveFaultCode>, DecodeSap<sap::ReadAlarm>,
    DecodeSap<sap::ReadNotice>, DecodeSap<sap::ReadNotices>, DecodeSap<sap::WriteNoticeSAPVersion100>,
    DecodeSap<sap::WriteNoticeSAPVersion101>, DecodeSap<sap::ReadSpecialParameterMessageForTool>,
    DecodeSap<sap::ReadParameterStatusWord>, DecodeSap<sap::ReadValueOfTheParameter>,
    DecodeSap<sap::WriteValueOfTheParameter>, DecodeSap<sap::ReadNextAndPreviousValue>,
    DecodeSap<sap::ReadParameterName>, DecodeSap<sap::ReadUnitInText>,
    DecodeSap<sap::ReadNextAndPreviousTextValues>, DecodeSap<sap::ReadParameterDownUploadFileIndexes>,
    DecodeSap<sap::ReadTheExceptionAmountsOfDownload>, DecodeSap<sap::ReadNextAndPreviousExceptionInDownload>,
    DecodeSap<sap::ReadSpecialDownloadExceptionParameterMessage>, DecodeSap<sap::ReadParameterMaximumAndMinimum>,
    DecodeSap<sap::ReadNextAndPreviousGroup>, DecodeSap<sap::ReadNameOfTheGroup>, DecodeSap<sap::ReadFaultText>,
    DecodeSap<sap::ReadAlarmText>, DecodeSap<sap::ReadFaultInformationOne>, DecodeSap<sap::ReagLongDisplayMessage>,
    DecodeSap<sap::WriteCommunicationSpeed>, DecodeSap<sap::OpenFileForReading>, DecodeSap<sap::ReadFileBlock>,
    DecodeSap<sap::OpenFileForWriting>, DecodeSap<sap::WriteFileBlock>, DecodeSap<sap::FinishFileTransfer>,
    DecodeSap<sap::AbortFileTransfer>,
};
// Taken from the table, so it follows when entries are added. With 58 entries byte 58 wraps to the
// first decoder and byte 72 to sap::Connect again. One byte can reach at most 256 entries.
constexpr std::size_t kDecoderCount = sizeof kDecoders / sizeof kDecoders[0];
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Without a first byte there is no operation to pick. A single byte is enough: it runs its
    // decoder on an empty payload.
    if (size == 0) return 0;
    // An exact copy of the payload, so that the sanitizer sees any read past it.
    const Bytes payload(data + 1, data + size);
    kDecoders[data[0] % kDecoderCount](payload);
    return 0;
}
