#pragma once
// The SAP connections of the library, one per drive node. A request to a node
// without a connection opens one first; the drive numbers its connections and
// answers 0x9001 or 0x9003 when a request carries one it no longer knows (a
// connection idle for a minute lapses): the request is then asked once more on
// a connection opened anew, and only a second such answer reaches the caller,
// who may drop the connection and ask again. Requests from all threads pass
// here one at a time, so that a connection is opened once.
//
// A request of a Stop (CStopCommand on the calling thread) is the exception: it
// travels on a connection of its own, opened by the drive with the very frame
// that carries the request (pvn::sap::kOnOwnConnection), so that nothing can
// part it from its connection: not a connection the library forgot when the
// drive stopped answering, nor one a late connect replaced at the drive. It
// waits for the request under way here and goes before every other one waiting
// (as the bus lets it go first at the port), so that no ordinary request is on
// its way with the connection the Stop replaces; every attempt of its frame
// goes to the wire. The drive's new connection is kept when its number came
// back; otherwise the next ordinary request opens another.
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <vector>

#include "CommStatus.h"
#include "WinTypes.h"

class CSAPConnection {
public:
    // Sends a SAP request (object, operation, a session byte that is filled in
    // here, fields) as the kind given (CServiceLink::KindOf) and gives back the
    // answer payload. Returns 0 when an answer arrived, 3 when the drive
    // stopped answering, 24 when a request sent once may have been carried out
    // but its answer could not be told, or the transport's status. The connect
    // before it is harmless twice whatever the request is.
    static WORD Transact(WORD node, std::vector<BYTE> request, std::vector<BYTE>& answer, pvn::comm::WriteKind kind);

    // Drops the connection to the node, telling the drive when one is open.
    // 0 whenever no connection is left.
    static WORD Disconnect(WORD node);

    // Forgets every connection without telling the drives (the port was closed).
    static void ForgetAll();

private:
    // The SAP lock, after the Stops waiting for it.
    static std::unique_lock<std::mutex> TakeTurn();
    static WORD TransactLocked(WORD target, std::vector<BYTE> request, std::vector<BYTE>& answer,
                               pvn::comm::WriteKind kind);
    static WORD TransactOnOwnConnection(WORD target, const std::vector<BYTE>& request, std::vector<BYTE>& answer,
                                        pvn::comm::WriteKind kind);
    static WORD TransactOnOwnConnectionLocked(WORD target, const std::vector<BYTE>& request,
                                              const std::vector<BYTE>& wrapped, std::vector<BYTE>& answer,
                                              pvn::comm::WriteKind kind);
    static WORD OpenLocked(WORD node, BYTE& session);
    static WORD MapTransportStatus(WORD status);

    // The connections known; under s_mutex.
    static bool Find(WORD node, BYTE& session);
    static void Keep(WORD node, BYTE session);
    static void Forget(WORD node);

    static std::mutex s_mutex;                   // one request at a time
    static std::condition_variable s_stopDone;   // ordinary requests wait for the Stops
    static std::atomic<int> s_stopsWaiting;
    static std::map<WORD, BYTE> s_sessions;
};
