#pragma once
// Holds back the library's message boxes that ask nothing, raised on this thread
// while the hold lives, so that no box is shown (or waited for) while a lock is
// held: a part takes a hold before its lock and the hold goes after it. The
// outermost hold on a thread shows what is left when it goes; an inner one hands
// its texts to the hold around it. Boxes that ask a question are never held.
#include <vector>

#include "CString.h"
#include "PvnExport.h"
#include "WinTypes.h"

class PVNBO32_API CHeldMessages {
public:
    struct Message {
        CString text;
        CString caption;
        UINT style = 0;
    };

    CHeldMessages();
    ~CHeldMessages();
    CHeldMessages(const CHeldMessages&) = delete;
    CHeldMessages& operator=(const CHeldMessages&) = delete;

    // The messages held so far, in the order raised; they are no longer held.
    std::vector<Message> Take();

    // Holds the message when a hold lives on this thread and the box asks
    // nothing; false when it must be shown now. The outermost hold shows it
    // through the message sink with the caption given here.
    static bool Hold(const CString& text, const CString& caption, UINT style);

private:
    CHeldMessages* m_outer;
    std::vector<Message> m_messages;
};
