/*
 * Reads a group's neighbours and its name, one service call each, writing the results on status 0
 * only; a successful call can still report an absent group in flag or a missing name in response,
 * so callers check those too.
 */
#include "CParameterSignalGroupObject.h"

#include "SapMessages.h"

using namespace pvn::sap;

WORD CParameterSignalGroupObject::ReadNextAndPreviousGroup(WORD node, BYTE group, WORD& flag, BYTE& previous1,
                                                           BYTE& previous2, BYTE& next1, BYTE& next2) {
    GroupRingAnswer answer;
    const WORD status = Call<pvn::sap::ReadNextAndPreviousGroup>(node, {group}, answer);
    if (status == 0) {
        flag = answer.flag;
        previous1 = answer.previous1;
        previous2 = answer.previous2;
        next1 = answer.next1;
        next2 = answer.next2;
    }
    return status;
}

WORD CParameterSignalGroupObject::ReadNameOfTheGroup(WORD node, BYTE group, CString& text, WORD& response) {
    return CallText<pvn::sap::ReadNameOfTheGroup>(node, {group}, text, response);
}
