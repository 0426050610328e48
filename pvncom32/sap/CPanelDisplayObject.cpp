/*
 * Fetches the long display message in one service call and moves the decoded fields into the
 * caller's variables on status 0; on another status they keep their old contents, so check the
 * status before using them.
 */
#include "CPanelDisplayObject.h"

#include "SapMessages.h"

WORD CPanelDisplayObject::ReagLongDisplayMessage(WORD node, WORD& kind, std::vector<WORD>& codes,
                                                 std::vector<WORD>& values, std::vector<BYTE>& text,
                                                 std::vector<BYTE>& attributes) {
    pvn::sap::DisplayMessageAnswer answer;
    const WORD status = Call<pvn::sap::ReagLongDisplayMessage>(node, {}, answer);
    if (status == 0) {
        kind = answer.kind;
        codes = std::move(answer.codes);
        values = std::move(answer.values);
        text = std::move(answer.text);
        attributes = std::move(answer.attributes);
    }
    return status;
}
