/*
 * Reads one item of a fault log entry as raw bytes, which are handed over without being
 * interpreted.
 */
#include "CFaultLoggerObject.h"

#include "SapMessages.h"

WORD CFaultLoggerObject::ReadFaultInformationOne(WORD& node, const WORD& entry, const WORD& item,
                                                 std::vector<BYTE>& data) {
    pvn::sap::BytesAnswer answer;
    const WORD status = Call<pvn::sap::ReadFaultInformationOne>(node, {entry, item}, answer);
    // Replaces the caller's bytes on success only; after a failure the old content remains.
    if (status == 0) data = std::move(answer.data);
    return status;
}
