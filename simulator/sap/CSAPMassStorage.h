#pragma once
// The mass storage of a simulated SAP drive: its file directory and files, and
// the one block transfer that may run. A written file takes effect only when the
// whole file arrived with the right checksum; an aborted write changes nothing.
// As a drive keeps them: a block is taken only at its offset (the next byte it
// lacks), so a block sent again is refused; a transfer ends with the first
// finish or abort, and a finish after that is refused. Asked, it tells where
// its transfer stands and what the finish that ended the last one came to.
#include <map>
#include <tuple>
#include <vector>

#include "WinTypes.h"

class CSAPMassStorage {
public:
    struct FileKey {
        WORD storage = 0;
        BYTE number = 0;
        BYTE type = 0;
        friend auto operator<=>(const FileKey&, const FileKey&) = default;
    };

    CSAPMassStorage();

    // A drive with the old interface has no directory (0x9005) and keeps its
    // files in storage 3 as file number 1.
    void SetNewInterface(bool newInterface);
    void SetCapacity(DWORD bytes);
    void PutFile(const FileKey& key, std::vector<BYTE> data);
    void RemoveFile(const FileKey& key) { m_files.erase(key); }
    const std::vector<BYTE>* File(const FileKey& key) const;
    int AbortedTransfers() const { return m_aborted; }
    bool TransferOpen() const { return m_mode != Mode::None; }

    WORD Directory(WORD& version, WORD& storage, WORD& count, std::vector<WORD>& entries, DWORD& size,
                   WORD& blockSize) const;
    WORD OpenRead(const FileKey& key, DWORD& size);
    WORD ReadBlock(DWORD offset, BYTE length, std::vector<BYTE>& data) const;
    WORD OpenWrite(const FileKey& key, DWORD size);
    WORD WriteBlock(DWORD offset, const std::vector<BYTE>& data);
    WORD Finish(DWORD checksum);
    WORD Abort();
    // The transfer open (pvn::sap::TransferState), the bytes received of a file
    // open for writing, and the answer to the finish that ended the last
    // transfer (0x9009 when none did since the last open).
    void State(BYTE& state, DWORD& received, WORD& ended) const;
    int Finishes() const { return m_finishes; }

private:
    enum class Mode { None, Reading, Writing };

    WORD EndTransfer(DWORD checksum);

    bool m_newInterface = true;
    WORD m_storage = 2;
    DWORD m_capacity = 64 * 1024;
    std::map<FileKey, std::vector<BYTE>> m_files;
    Mode m_mode = Mode::None;
    FileKey m_open;
    std::vector<BYTE> m_incoming;
    DWORD m_received = 0;
    int m_aborted = 0;
    int m_finishes = 0;   // every finish that came, refused ones included
    WORD m_ended;
};
