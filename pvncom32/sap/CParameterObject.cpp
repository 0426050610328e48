/*
 * Turns each parameter service into a typed call: the arguments become the operation's request,
 * CSAPBase sends it and decodes the answer, and the fields are copied to the caller's references.
 * The references are written on status 0 only, so after a failure they still hold what the caller
 * put there. The object keeps nothing between calls; a walk through a list goes on from the
 * position the caller passes in. ReadNextAndPreviousTextValues is the one method that may make
 * several service calls, and it and ReadNextAndPreviousValue first check whether the thread must
 * give way.
 */
#include "CParameterObject.h"

#include "CGivingWay.h"
#include "CommStatus.h"
#include "SapMessages.h"

using namespace pvn::sap;

WORD CParameterObject::ReadSpecialParameterMessageForTool(WORD node, BYTE group, BYTE previousIndex,
                                                          BYTE& replyGroup, BYTE& index, BYTE& displayFormat,
                                                          BYTE& unitCode, WORD& minimum, WORD& maximum,
                                                          WORD& third) {
    ParameterMessageAnswer answer;
    // The operation has the same name as this method, and inside the class the member is found
    // first, so the pvn::sap:: prefix is needed despite the using directive.
    const WORD status = Call<pvn::sap::ReadSpecialParameterMessageForTool>(node, {group, previousIndex}, answer);
    if (status == 0) {
        replyGroup = answer.group;
        index = answer.index;
        displayFormat = answer.displayFormat;
        unitCode = answer.unitCode;
        minimum = answer.minimum;
        maximum = answer.maximum;
        third = answer.third;
    }
    return status;
}

WORD CParameterObject::ReadStatusWord(WORD node, BYTE group, BYTE index, WORD& statusWord) {
    return CallWord<ReadParameterStatusWord>(node, {group, index}, statusWord);
}

WORD CParameterObject::ReadValueOfTheParameter(WORD node, BYTE group, BYTE index, WORD& value) {
    return CallWord<pvn::sap::ReadValueOfTheParameter>(node, {group, index}, value);
}

WORD CParameterObject::WriteValueOfTheParameter(WORD node, BYTE group, BYTE index, WORD value) {
    NoFields answer;
    return Call<pvn::sap::WriteValueOfTheParameter>(node, {group, index, value}, answer);
}

WORD CParameterObject::ReadNextAndPreviousValue(WORD node, BYTE group, BYTE index, WORD value, WORD& previous,
                                                WORD& next) {
    // A thread that gives way to its user asks nothing more of a list's walk.
    if (CGivingWay::Now()) return pvn::comm::kCancelled;
    NeighbourAnswer answer;
    const WORD status = Call<pvn::sap::ReadNextAndPreviousValue>(node, {group, index, value}, answer);
    if (status == 0) {
        previous = answer.previous;
        next = answer.next;
    }
    return status;
}

WORD CParameterObject::ReadParameterName(WORD node, BYTE group, BYTE index, CString& text, WORD& response) {
    // Status 0 means that the exchange worked, not that a name exists: with response 0x221 the
    // call still succeeds and text is overwritten, so callers check both.
    return CallText<pvn::sap::ReadParameterName>(node, {group, index}, text, response);
}

WORD CParameterObject::ReadUnitInText(WORD node, BYTE group, BYTE index, BYTE unit, CString& text,
                                      WORD& response) {
    return CallText<pvn::sap::ReadUnitInText>(node, {group, index, unit}, text, response);
}

WORD CParameterObject::ReadNextAndPreviousTextValues(WORD node, BYTE group, BYTE index, BYTE count,
                                                     BYTE direction, WORD start,
                                                     std::vector<CValueTextEntry>& entries) {
    // A long list does not fit one answer: ask on from the last value received
    // until the count is reached or the drive has no more.
    std::vector<CValueTextEntry> collected;
    while (collected.size() < count) {
        // A thread that gives way to its user ends the list between two requests.
        if (CGivingWay::Now()) return pvn::comm::kCancelled;
        TextValuesAnswer answer;
        // With count 10 and 6 entries in the first answer, the second request asks for 4, starting
        // from the sixth value. The loop condition keeps this between 1 and 255, so it fits the
        // byte.
        const BYTE wanted = static_cast<BYTE>(count - collected.size());
        const WORD status = Call<pvn::sap::ReadNextAndPreviousTextValues>(
            node, {group, index, wanted, direction, start}, answer);
        if (status != 0) return status;
        // An empty answer is the normal end of the list and still gives status 0 with what was
        // collected. An answer with more entries than asked for is dropped whole, so the result
        // never exceeds count.
        if (answer.entries.empty() || answer.entries.size() > wanted) break;
        // Asking again from the same start could bring the same answer for ever.
        if (answer.entries.back().value == start) break;   // the drive did not move on
        // Must come before the loop below, which moves the entries out of the answer.
        start = answer.entries.back().value;
        for (CValueTextEntry& entry : answer.entries) collected.push_back(std::move(entry));
    }
    entries = std::move(collected);
    return 0;
}

WORD CParameterObject::ReadParameterDownUploadFileIndexes(WORD node, WORD& version, WORD& storage, WORD& count,
                                                          std::vector<WORD>& entries, DWORD& storageSize,
                                                          WORD& blockSize) {
    FileIndexesAnswer answer;
    const WORD status = Call<pvn::sap::ReadParameterDownUploadFileIndexes>(node, {}, answer);
    if (status == 0) {
        version = answer.version;
        storage = answer.storage;
        // This is the count the drive sent as a field of its own, unlike in
        // ReadTheExceptionAmountsOfDownload, where it is the length of the list.
        count = answer.count;
        entries = std::move(answer.entries);
        storageSize = answer.storageSize;
        blockSize = answer.blockSize;
    }
    return status;
}

WORD CParameterObject::ReadTheExceptionAmountsOfDownload(WORD node, WORD& count, std::vector<WORD>& amounts) {
    ExceptionAmountsAnswer answer;
    const WORD status = Call<pvn::sap::ReadTheExceptionAmountsOfDownload>(node, {}, answer);
    if (status == 0) {
        // Taken before the move, after which the size of answer.amounts can no longer be relied
        // on: three words give 3.
        count = static_cast<WORD>(answer.amounts.size());
        amounts = std::move(answer.amounts);
    }
    return status;
}

WORD CParameterObject::ReadNextAndPreviousExceptionInDownload(WORD node, WORD position, BYTE kind, BYTE direction,
                                                              WORD& first, BYTE& firstInfo, WORD& second,
                                                              BYTE& secondInfo) {
    ExceptionWalkAnswer answer;
    // One step of the walk per call; no place in the list is remembered here, so the caller
    // supplies position, kind and direction each time.
    const WORD status =
        Call<pvn::sap::ReadNextAndPreviousExceptionInDownload>(node, {position, kind, direction}, answer);
    if (status == 0) {
        first = answer.first;
        firstInfo = answer.firstInfo;
        second = answer.second;
        secondInfo = answer.secondInfo;
    }
    return status;
}

WORD CParameterObject::ReadSpecialDownloadExceptionParameterMessage(WORD node, BYTE group, BYTE index,
                                                                    WORD& value, WORD& statusWord,
                                                                    WORD& downloaded, BYTE& displayFormat,
                                                                    BYTE& unitCode) {
    ExceptionMessageAnswer answer;
    const WORD status = Call<pvn::sap::ReadSpecialDownloadExceptionParameterMessage>(node, {group, index}, answer);
    if (status == 0) {
        value = answer.value;
        statusWord = answer.statusWord;
        downloaded = answer.downloaded;
        displayFormat = answer.displayFormat;
        unitCode = answer.unitCode;
    }
    return status;
}

WORD CParameterObject::ReadParameterMaximumAndMinimum(WORD node, BYTE group, BYTE index, WORD& minimum,
                                                      WORD& maximum) {
    LimitsAnswer answer;
    const WORD status = Call<pvn::sap::ReadParameterMaximumAndMinimum>(node, {group, index}, answer);
    // A parameter without limits ends here with its nonzero status, and minimum and maximum keep
    // the caller's values, which must not be taken for limits.
    if (status == 0) {
        minimum = answer.minimum;
        maximum = answer.maximum;
    }
    return status;
}
