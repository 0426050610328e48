#pragma once
// The mass storage of a simulated SAP drive: its file directory and files, and
// the one block transfer that may run. A written file takes effect only when the
// whole file arrived with the right checksum; an aborted write changes nothing.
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

private:
    enum class Mode { None, Reading, Writing };

    bool m_newInterface = true;
    WORD m_storage = 2;
    DWORD m_capacity = 64 * 1024;
    std::map<FileKey, std::vector<BYTE>> m_files;
    Mode m_mode = Mode::None;
    FileKey m_open;
    std::vector<BYTE> m_incoming;
    DWORD m_received = 0;
    int m_aborted = 0;
};
