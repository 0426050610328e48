#pragma once
// The SAP connections of the library, one per drive node. A request to a node
// without a connection opens one first; the drive numbers its connections and
// answers 0x9001 or 0x9003 when a request carries one it no longer knows, and the
// caller then drops the connection and asks again. Requests from all threads pass
// here one at a time, so that a connection is opened once.
//
// A connection whose drive gave no answer (or that a closed port left behind)
// is doubtful: an ordinary request opens a new one first, but its number is
// kept. The operations of a Stop (CStopCommand) ask no connection first: they go
// out with the number last known, doubtful or not, so that nothing the library
// guesses about the connection keeps a Stop from the wire; where the drive
// refuses the number it has not carried the request out, and the Stop opens a
// connection and asks once more.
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

    // Makes every connection doubtful without telling the drives (the port was closed).
    static void ForgetAll();

private:
    struct Session {
        BYTE number = 0;
        bool doubtful = false;
    };

    // The node's connection: the one known, unless doubtful, else a new one.
    static WORD OpenLocked(WORD node, BYTE& session);
    // The request out with the session's number, and what its answer says of the connection.
    static WORD SendLocked(WORD node, BYTE session, std::vector<BYTE>& request, std::vector<BYTE>& answer);
    static WORD MapTransportStatus(WORD status);

    static std::mutex s_mutex;
    static std::map<WORD, Session> s_sessions;
};
