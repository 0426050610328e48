#pragma once
// Request and answer payloads of the panel-link and SAP services. An operation is
// a record with its codes and a Request and an Answer record listing their fields
// (PanelLinkMessages.h, SapMessages.h). Decoders never read past the payload: a
// malformed or truncated answer gives kBadAnswer.
#include <cstddef>
#include <vector>

#include "CByteReader.h"
#include "CByteWriter.h"
#include "CServiceStatus.h"
#include "ServiceWire.h"
#include "WinTypes.h"

class CServiceCodec {
public:
    // Fields only, with the reader's whole-payload check.
    template <class Record>
    static bool DecodeFields(const BYTE* data, std::size_t size, Record& record) {
        CByteReader reader(data, size);
        record.Fields(reader);
        return reader.Complete();
    }

    // ---- library side ----

    // Panel-link request: operation, fields. False when the fields do not fit.
    template <class Op>
    static bool EncodePanelLinkRequest(const typename Op::Request& request, std::vector<BYTE>& out) {
        CByteWriter writer;
        writer.Put(Op::kOperation);
        request.Fields(writer);
        out = writer.Take();
        return writer.Ok();
    }

    // Panel-link answer: status word, pending events, and on status 0 the fields.
    // Returns the drive's status, or kBadAnswer for a malformed payload.
    template <class Op>
    static WORD DecodePanelLinkAnswer(const std::vector<BYTE>& answer, typename Op::Answer& out, BYTE& events) {
        WORD status = 0;
        if (!ReadHeader(answer, pvn::wire::kPanelLinkAnswerHeader, status)) return CServiceStatus::kBadAnswer;
        events = answer[2];
        return DecodeBody(answer, pvn::wire::kPanelLinkAnswerHeader, status, out);
    }

    // SAP request: object, operation, session, fields.
    template <class Op>
    static bool EncodeSapRequest(const typename Op::Request& request, BYTE session, std::vector<BYTE>& out) {
        CByteWriter writer;
        writer(Op::kObject, Op::kOperation, session);
        request.Fields(writer);
        out = writer.Take();
        return writer.Ok();
    }

    // SAP answer: status word and on status 0 the fields.
    template <class Op>
    static WORD DecodeSapAnswer(const std::vector<BYTE>& answer, typename Op::Answer& out) {
        WORD status = 0;
        if (!ReadHeader(answer, pvn::wire::kSapAnswerHeader, status)) return CServiceStatus::kBadAnswer;
        return DecodeBody(answer, pvn::wire::kSapAnswerHeader, status, out);
    }

    // ---- drive side ----

    // Answers carry their fields only on status 0. Fields that do not fit (which a
    // drive model must not produce) turn into a bare kInvalidArgument answer.
    template <class Record>
    static std::vector<BYTE> EncodePanelLinkAnswer(WORD status, BYTE events, const Record& fields) {
        CByteWriter writer;
        writer(status, events);
        if (status == 0) fields.Fields(writer);
        if (!writer.Ok()) return EncodePanelLinkAnswer(CServiceStatus::kInvalidArgument, events, Nothing());
        return writer.Take();
    }
    static std::vector<BYTE> EncodePanelLinkStatus(WORD status, BYTE events) {
        return EncodePanelLinkAnswer(status, events, Nothing());
    }

    template <class Record>
    static std::vector<BYTE> EncodeSapAnswer(WORD status, const Record& fields) {
        CByteWriter writer;
        writer(status);
        if (status == 0) fields.Fields(writer);
        if (!writer.Ok()) return EncodeSapStatus(CServiceStatus::kInvalidArgument);
        return writer.Take();
    }
    static std::vector<BYTE> EncodeSapStatus(WORD status) { return EncodeSapAnswer(status, Nothing()); }

private:
    struct Nothing {
        template <class Visitor>
        void Fields(Visitor&) const {}
    };

    static bool ReadHeader(const std::vector<BYTE>& answer, std::size_t headerSize, WORD& status) {
        if (answer.size() < headerSize) return false;
        status = static_cast<WORD>((answer[0] << 8) | answer[1]);
        return true;
    }

    template <class Record>
    static WORD DecodeBody(const std::vector<BYTE>& answer, std::size_t headerSize, WORD status, Record& out) {
        const BYTE* body = answer.data() + headerSize;
        const std::size_t size = answer.size() - headerSize;
        if (status != 0) return size == 0 ? status : CServiceStatus::kBadAnswer;
        return DecodeFields(body, size, out) ? WORD{0} : CServiceStatus::kBadAnswer;
    }
};
