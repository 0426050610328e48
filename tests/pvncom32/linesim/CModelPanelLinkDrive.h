#pragma once
// A panel-link drive as the service simulation models it, beside the register
// drive of the same node (CModelDrive): it carries out each panel-link request
// it hears, in turn. A few parameters keep every value they took, with its
// moment; one of them is a command word the drive acts on with each write it
// takes (a reset), counted by the operation whose request it was; a range of
// further parameters takes the values of a download. The drive
// holds events, numbered in the order it raised them, announces them in every
// answer and hands out the oldest on each event request, once.
#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "CValueHistory.h"
#include "WinTypes.h"

class CModelPanelLinkDrive {
public:
    using Clock = std::chrono::steady_clock;
    using Frame = std::vector<BYTE>;

    static constexpr WORD kGroup = 2;
    static constexpr WORD kParameters = 4;   // indexes 1 .. kParameters
    static constexpr WORD kCommandIndex = 10;
    // The parameters a download writes: indexes kDownloadFirst onwards.
    static constexpr WORD kDownloadFirst = 100;
    static constexpr WORD kDownloadParameters = 48;

    CModelPanelLinkDrive();

    // The request frame (CRC checked, of the drive's node) heard and carried
    // out at the moment, sent while operation `op` was under way: the answer
    // frame without its CRC.
    std::optional<Frame> CarryOut(const Frame& request, Clock::time_point at, int op);

    // The drive raises its next event; its text is its number.
    void RaiseEvent();
    bool HeldWithin(WORD index, DWORD value, Clock::time_point from, Clock::time_point to) const;
    // Command words carried out for the operation.
    int Carried(int op) const;

private:
    std::vector<BYTE> Answer(const std::vector<BYTE>& request, Clock::time_point at, int op);
    BYTE Pending() const;

    std::map<WORD, CValueHistory> m_parameters;
    std::deque<unsigned> m_events;
    unsigned m_raised = 0;
    std::map<int, int> m_carried;
};
