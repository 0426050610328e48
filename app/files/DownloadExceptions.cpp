/*
 * Connects the exception interface to the parameter object's calls for node 0 and walks a drive's
 * list of one kind of exception. The adapter keeps no state: each call fetches the service anew
 * and hands its status word straight back. WalkKind needs only the interface; it feeds each step's
 * second identifier back as the next position and reports a failed step through the same source's
 * ErrorText.
 */
#include "DownloadExceptions.h"

#include "AppTexts.h"
#include "CCommunicationFacade.h"
#include "CErrorStorage.h"
#include "CParameterObject.h"

namespace {
constexpr WORD kNode = 0;
// Every kind has at most 255 parameters, two per step.
constexpr int kMostSteps = 256;

class CDriveExceptionSource : public IDownloadExceptionSource {
public:
    WORD ReadAmounts(std::vector<WORD>& amounts) override {
        // The service also fills a count, which is dropped here; the caller gets the vector and
        // the status.
        WORD count = 0;
        return Service()->ReadTheExceptionAmountsOfDownload(kNode, count, amounts);
    }
    WORD ReadNext(WORD position, BYTE kind, WORD& first, WORD& second) override {
        BYTE firstInfo = 0, secondInfo = 0;
        return Service()->ReadNextAndPreviousExceptionInDownload(kNode, position, kind, 1, first, firstInfo, second,
                                                                 secondInfo);
    }
    WORD ReadMessage(BYTE group, BYTE index, WORD& downloaded, BYTE& dataType, BYTE& unitCode) override {
        WORD value = 0, statusWord = 0;
        return Service()->ReadSpecialDownloadExceptionParameterMessage(kNode, group, index, value, statusWord,
                                                                       downloaded, dataType, unitCode);
    }
    WORD ReadLimits(BYTE group, BYTE index, WORD& minimum, WORD& maximum) override {
        return Service()->ReadParameterMaximumAndMinimum(kNode, group, index, minimum, maximum);
    }
    WORD WriteValue(BYTE group, BYTE index, WORD value) override {
        return Service()->WriteValueOfTheParameter(kNode, group, index, value);
    }
    WORD ReadValue(BYTE group, BYTE index, WORD& value) override {
        return Service()->ReadValueOfTheParameter(kNode, group, index, value);
    }
    CString ErrorText(WORD status, bool detailed) override {
        return CCommunicationFacade::GetErrorMessage(status, detailed);
    }

private:
    static CParameterObject* Service() { return CCommunicationFacade::SAPGetParameterObject(); }
};
} // namespace

std::unique_ptr<IDownloadExceptionSource> MakeDriveExceptionSource() { return std::make_unique<CDriveExceptionSource>(); }

namespace downloadexceptions {

CString KindText(BYTE kind) {
    switch (kind) {
    case kBelowLimit: return AppTexts::Load(285);
    case kOverLimit: return AppTexts::Load(286);
    case kInvalid: return AppTexts::Load(287);
    case kExtra: return AppTexts::Load(288);
    case kMissing: return AppTexts::Load(289);
    default: return AppTexts::Load(290);
    }
}

// 0x0803 splits into kind 8 here and amount 3 in AmountOf.
BYTE KindOf(WORD amount) { return static_cast<BYTE>(amount >> 8); }

int AmountOf(WORD amount) { return amount & 0xFF; }

void WalkKind(IDownloadExceptionSource& source, BYTE kind, const std::function<bool(WORD identifier)>& addRow) {
    WORD position = 0;
    WORD firstSeen = 0;
    for (int step = 0; step < kMostSteps; ++step) {
        WORD a = 0, b = 0;
        if (const WORD status = source.ReadNext(position, kind, a, b); status != 0) {
            CErrorStorage::AddError(source.ErrorText(status, true));
            return;
        }
        // While firstSeen is still 0, this also ends the walk without a row when the first
        // identifier comes back as 0.
        if (a == firstSeen) return;   // round the list
        // An odd number of parameters ends here: for A, B, C the steps give (A, B) and then (C,
        // A), so only C is still new. In the first step a second identifier of 0 ends the walk the
        // same way, after one row.
        if (b == firstSeen) {
            addRow(a);
            return;
        }
        // A list of one gives the same identifier twice and must yield one row; the next step then
        // starts with it again and ends the walk.
        if (a == b) {
            if (!addRow(a)) return;
        } else if (!addRow(a) || !addRow(b)) {
            return;
        }
        // Set in the first step only, since an identifier of 0 has already returned above.
        if (firstSeen == 0) firstSeen = a;
        position = b;
    }
}

} // namespace downloadexceptions
