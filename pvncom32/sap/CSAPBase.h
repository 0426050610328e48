#pragma once
// Base of the SAP service objects, and the library-wide SAP settings: the speed
// forced on SAP drives, the extended parameter-set record, the parameter system
// command last written, and the abort of a running file transfer.
#include <vector>

#include "CSAPConnection.h"
#include "CServiceCodec.h"
#include "CServiceLink.h"
#include "Pvncom32Api.h"
#include "WinTypes.h"

class PVNCOM32_API CSAPBase {
public:
    // Left by the drive builder for the library; kept while the library is loaded.
    struct CExtendedParameterSetConfiguration {
        BYTE active = 0;
        WORD previousValue = 0;
        WORD reg = 0;
    };

    virtual ~CSAPBase() = default;

    // The speed forced on SAP drives when the port opens again (0 = none).
    static void SetForceSAPSpeed(const DWORD& speed);
    static DWORD GetForceSAPSpeed();

    static CExtendedParameterSetConfiguration& GetExtendedParameterSetConfiguration();

    // The parameter system command word last written to a drive (0 at start).
    static WORD GetInternalParameterSystemCommand();

    // The running file transfer stops at its next block and returns 0xFFFE; a
    // transfer asked before its first request sends none.
    static void AskToAbortSAPService();
    // Forgets an abort asked for an earlier transfer. Called where the user
    // starts a transfer, on the thread that takes the user's Abort, before the
    // transfer's own thread starts: an Abort pressed after the start, however
    // early, stands. A transfer never clears the request itself.
    static void ClearAbortRequest();

    // True while a file transfer runs.
    static bool IsBackgroundMessagingInProgress();

protected:
    // One request and its answer; on status 0 the answer's fields are filled
    // in. It goes to the bus as the operation says (pvn::wire::TwiceOf) and the
    // calling thread's marks (CServiceLink::KindOf).
    template <class Op>
    static WORD Call(WORD node, const typename Op::Request& request, typename Op::Answer& answer) {
        std::vector<BYTE> payload;
        if (!CServiceCodec::EncodeSapRequest<Op>(request, 0, payload)) return CServiceStatus::kInvalidArgument;
        std::vector<BYTE> reply;
        const pvn::comm::WriteKind kind = CServiceLink::KindOf(pvn::wire::TwiceOf<Op>());
        if (const WORD status = CSAPConnection::Transact(node, std::move(payload), reply, kind); status != 0)
            return status;
        return CServiceCodec::DecodeSapAnswer<Op>(reply, answer);
    }

    // Text services: the text and the drive's response word (0x221, 0x223, 0x1E: no text).
    template <class Op>
    static WORD CallText(WORD node, const typename Op::Request& request, CString& text, WORD& response) {
        typename Op::Answer answer;
        const WORD status = Call<Op>(node, request, answer);
        if (status == 0) {
            text = answer.text;
            response = answer.response;
        }
        return status;
    }

    // One word out: filled in on status 0 only.
    template <class Op>
    static WORD CallWord(WORD node, const typename Op::Request& request, WORD& value) {
        typename Op::Answer answer;
        const WORD status = Call<Op>(node, request, answer);
        if (status == 0) value = answer.value;
        return status;
    }

    static void SetInternalParameterSystemCommand(WORD command);

    // A transfer polls the abort request before its first request and per block.
    static bool IsAbortRequested();

    // Counts a running transfer for IsBackgroundMessagingInProgress while it lives.
    class CBackgroundTransfer {
    public:
        CBackgroundTransfer();
        ~CBackgroundTransfer();
        CBackgroundTransfer(const CBackgroundTransfer&) = delete;
        CBackgroundTransfer& operator=(const CBackgroundTransfer&) = delete;
    };
};
