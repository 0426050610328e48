#pragma once
// Reads, while the user reads a page, what the pages after it will show, on the
// bus's spare time: each parameter of a SAP drive alone where its group was not
// read whole (CParameterBinding::FindParameter: its description, status word and
// value), then its permitted values where they are still to be read (a list's,
// or those that span its limits). A list the drive's definition holds is not
// read, nor anything read before: what was
// read stays in the drive's tree for as long as the drive object lives, so a
// page shown later, or shown again, finds it there.
//
// The reads run on a thread of their own, one parameter or one list at a time,
// and never write. Each request takes the port as any other caller does, so a
// Stop goes before the next of them (the bus hands the port to a Stop first).
// Anything the user does with the drive's tree stops the reading first (Stop):
// a list's read gives way between two of its requests (CGivingWay: the list
// stays to be read), a parameter read alone ends its three requests, and the
// thread is joined, so the caller is the tree's only user afterwards. A group the program read whole and that a write
// made stale would be walked whole again: such a parameter is left to its page.
// A parameter that could not be read ends the reading (a drive that does not
// answer is not asked further in the background).
//
// Start and Stop belong to one thread (the user-interface thread).
#include <atomic>
#include <cstddef>
#include <stop_token>
#include <thread>
#include <vector>

#include "CString.h"

class CParameterGroup;

class CSpareTimeReader {
public:
    CSpareTimeReader() = default;
    ~CSpareTimeReader() { Stop(); }
    CSpareTimeReader(const CSpareTimeReader&) = delete;
    CSpareTimeReader& operator=(const CSpareTimeReader&) = delete;

    // Reads the numbers in their order below the root (a SAP drive's tree;
    // nothing on another) on a thread of its own, the first firstWithoutLists
    // of them and those among withoutLists without their permitted values
    // (parameters written and never shown, or shown other than as a list); a
    // reading under way stops first.
    void Start(CParameterGroup* root, std::vector<CString> numbers, std::size_t firstWithoutLists = 0,
               std::vector<CString> withoutLists = {});
    // Ends the reading after the read under way and waits for its thread;
    // whether it had not come to its end.
    bool Stop();
    // Whether a reading has begun and not come to its end nor been stopped.
    bool IsReading() const { return m_thread.joinable() && !m_finished; }
    // Parameters and lists read from the drive by the readings so far.
    std::size_t ReadCount() const { return m_reads; }

private:
    void Read(std::stop_token stop, CParameterGroup* root, const std::vector<CString>& numbers,
              std::size_t firstWithoutLists, const std::vector<CString>& withoutLists);
    // One number: its parameter alone, then its list where asked; false when it could not be read.
    bool ReadOne(std::stop_token stop, CParameterGroup* root, const CString& number, bool withList);

    std::jthread m_thread;
    std::atomic<bool> m_finished{true};
    std::atomic<std::size_t> m_reads{0};
};
