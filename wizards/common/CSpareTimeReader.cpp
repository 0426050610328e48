#include "CSpareTimeReader.h"

#include <algorithm>

#include "CCommunicationFacade.h"
#include "CGivingWay.h"
#include "CParameter.h"
#include "CParameterBinding.h"
#include "CParameterGroup.h"
#include "ValueText.h"

void CSpareTimeReader::Start(CParameterGroup* root, std::vector<CString> numbers, std::size_t firstWithoutLists,
                             std::vector<CString> withoutLists) {
    Stop();
    if (!root || !root->IsSAPDrive() || numbers.empty()) return;
    m_finished = false;
    m_thread = std::jthread([this, root, numbers = std::move(numbers), firstWithoutLists,
                             withoutLists = std::move(withoutLists)](std::stop_token stop) {
        Read(stop, root, numbers, firstWithoutLists, withoutLists);
        m_finished = true;
    });
}

bool CSpareTimeReader::Stop() {
    if (!m_thread.joinable()) return false;
    const bool unfinished = !m_finished;
    m_thread.request_stop();
    m_thread.join();
    m_finished = true;
    return unfinished;
}

void CSpareTimeReader::Read(std::stop_token stop, CParameterGroup* root, const std::vector<CString>& numbers,
                            std::size_t firstWithoutLists, const std::vector<CString>& withoutLists) {
    // A list's read ends between two requests once the reading is to stop.
    const CGivingWay::Scope givingWay(stop);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const bool withList = i >= firstWithoutLists &&
                              std::find(withoutLists.begin(), withoutLists.end(), numbers[i]) == withoutLists.end();
        if (stop.stop_requested() || !ReadOne(stop, root, numbers[i], withList)) return;
    }
}

bool CSpareTimeReader::ReadOne(std::stop_token stop, CParameterGroup* root, const CString& number, bool withList) {
    CParameterGroup* group = CParameterBinding::GroupOfNumber(root, number);
    if (!group) return true;
    // A group read whole that a write made stale would be walked whole for one
    // parameter: far longer than a request, and its page reads it anyway.
    const bool readWhole = group->IsChildrenInitialized();
    if (readWhole && group->ReadsChildrenWhenUsed()) return true;
    const auto reg = static_cast<WORD>(valuetext::ToInteger(number));
    const bool held = readWhole || group->HoldsChildReadAlone(reg);
    CParameter* parameter = CParameterBinding::FindParameter(root, number);
    if (!held && parameter) ++m_reads;
    DWORD silent = 0;
    // Nothing usable came from the drive: it is not asked further meanwhile.
    if (CCommunicationFacade::GetUnansweredOperations(silent) > 0) return false;
    if (!parameter || !withList || stop.stop_requested() || !parameter->ArePermittedValuesPending()) return true;
    // As the page's binding will ask: the list, then the text and the limits
    // (the limits of a parameter whose permitted values span them).
    if (parameter->IsValueList()) parameter->GetValueList();
    parameter->GetStringValue();
    parameter->GetMinValue();
    parameter->GetMaxValue();
    ++m_reads;
    return CCommunicationFacade::GetUnansweredOperations(silent) == 0;
}
