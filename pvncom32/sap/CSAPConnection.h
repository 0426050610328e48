#pragma once
// The SAP connections of the library, one per drive node. A request to a node
// without a connection opens one first; the drive numbers its connections and
// answers 0x9001 or 0x9003 when a request carries one it no longer knows, and the
// caller then drops the connection and asks again. Requests from all threads pass
// here one at a time, so that a connection is opened once.
#include <map>
#include <mutex>
#include <vector>

#include "WinTypes.h"

class CSAPConnection {
public:
    // Sends a SAP request (object, operation, a session byte that is filled in
    // here, fields) and gives back the answer payload. Returns 0 when an answer
    // arrived, 3 when the drive stopped answering, or the transport's status.
    static WORD Transact(WORD node, std::vector<BYTE> request, std::vector<BYTE>& answer);

    // Drops the connection to the node, telling the drive when one is open.
    // 0 whenever no connection is left.
    static WORD Disconnect(WORD node);

    // Forgets every connection without telling the drives (the port was closed).
    static void ForgetAll();

private:
    static WORD OpenLocked(WORD node, BYTE& session);
    static WORD MapTransportStatus(WORD status);

    static std::mutex s_mutex;
    static std::map<WORD, BYTE> s_sessions;
};
