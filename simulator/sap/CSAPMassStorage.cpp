/*
 * Keeps files in a map and runs at most one block transfer over them: an open sets the mode and
 * the key, block calls move the data, and Finish or Abort sets the mode back to None. A read takes
 * its blocks straight from the stored file, while a write gathers them in m_incoming and touches
 * the map only once length and checksum agree. Requests answer with a status word, 0 for success.
 */
#include "CSAPMassStorage.h"

#include "CCrc32.h"
#include "CServiceStatus.h"
#include "SapMessages.h"
#include "ServiceWire.h"

using Status = CServiceStatus;

CSAPMassStorage::CSAPMassStorage() : m_ended(Status::kTransferSequence) {}

void CSAPMassStorage::SetNewInterface(bool newInterface) { m_newInterface = newInterface; }
void CSAPMassStorage::SetCapacity(DWORD bytes) { m_capacity = bytes; }
void CSAPMassStorage::PutFile(const FileKey& key, std::vector<BYTE> data) { m_files[key] = std::move(data); }

const std::vector<BYTE>* CSAPMassStorage::File(const FileKey& key) const {
    const auto found = m_files.find(key);
    return found == m_files.end() ? nullptr : &found->second;
}

WORD CSAPMassStorage::Directory(WORD& version, WORD& storage, WORD& count, std::vector<WORD>& entries, DWORD& size,
                                WORD& blockSize) const {
    if (!m_newInterface) return Status::kNoFileDirectory;
    version = 1;
    storage = m_storage;
    entries.clear();
    // The map sorts by storage, number and type, so the entries come out ascending; number 1 of
    // type 3 is listed as 0x0103.
    for (const auto& [key, data] : m_files)
        if (key.storage == m_storage && entries.size() < 100)
            entries.push_back(static_cast<WORD>((key.number << 8) | key.type));
    count = static_cast<WORD>(entries.size());
    size = m_capacity;
    blockSize = static_cast<WORD>(pvn::wire::kFileBlock);
    return 0;
}

WORD CSAPMassStorage::OpenRead(const FileKey& key, DWORD& size) {
    const std::vector<BYTE>* file = File(key);
    if (!file) return Status::kNoSuchFile;
    m_mode = Mode::Reading;
    m_open = key;
    m_ended = Status::kTransferSequence;
    size = static_cast<DWORD>(file->size());
    return 0;
}

WORD CSAPMassStorage::ReadBlock(DWORD offset, BYTE length, std::vector<BYTE>& data) const {
    const std::vector<BYTE>* file = m_mode == Mode::Reading ? File(m_open) : nullptr;
    // The offset is compared with the size before the subtraction, which would otherwise wrap
    // round in unsigned arithmetic. A zero length at the very end of the file passes and yields an
    // empty block.
    if (!file || length > pvn::wire::kFileBlock || offset > file->size() || length > file->size() - offset)
        return Status::kTransferSequence;
    data.assign(file->begin() + offset, file->begin() + offset + length);
    return 0;
}

WORD CSAPMassStorage::OpenWrite(const FileKey& key, DWORD size) {
    // Both checks come before any state changes, so a refused open leaves a running transfer as it
    // was.
    if (key.type < 1 || key.type > 8) return Status::kNoSuchFile;
    if (size > m_capacity) return Status::kFileTooLarge;
    m_mode = Mode::Writing;
    m_open = key;
    m_ended = Status::kTransferSequence;
    m_incoming.assign(size, 0);
    m_received = 0;
    return 0;
}

WORD CSAPMassStorage::WriteBlock(DWORD offset, const std::vector<BYTE>& data) {
    // An accepted offset equals m_received, which never exceeds the buffer size, so the
    // subtraction cannot wrap.
    if (m_mode != Mode::Writing || offset != m_received || data.size() > m_incoming.size() - offset)
        return Status::kTransferSequence;
    std::copy(data.begin(), data.end(), m_incoming.begin() + offset);
    m_received += static_cast<DWORD>(data.size());
    return 0;
}

WORD CSAPMassStorage::Finish(DWORD checksum) {
    ++m_finishes;
    if (m_mode == Mode::None) return Status::kTransferSequence;
    // Reached only with a transfer open: a surplus finish is counted above but leaves the answer
    // of the one that ended the transfer.
    m_ended = EndTransfer(checksum);
    return m_ended;
}

WORD CSAPMassStorage::EndTransfer(DWORD checksum) {
    const Mode mode = m_mode;
    // Cleared before any check, so a failed finish closes the transfer as well and the file must
    // be opened anew.
    m_mode = Mode::None;
    if (mode == Mode::Reading) {
        const std::vector<BYTE>* file = File(m_open);
        if (!file) return Status::kTransferSequence;
        return CCrc32::Update(0, file->data(), file->size()) == checksum ? WORD{0} : Status::kChecksumMismatch;
    }
    if (m_received != m_incoming.size()) return Status::kTransferSequence;
    if (CCrc32::Update(0, m_incoming.data(), m_incoming.size()) != checksum) return Status::kChecksumMismatch;
    // A moved-from vector has no specified content, hence the explicit clear after it.
    m_files[m_open] = std::move(m_incoming);
    m_incoming.clear();
    return 0;
}

void CSAPMassStorage::State(BYTE& state, DWORD& received, WORD& ended) const {
    state = m_mode == Mode::Reading ? pvn::sap::kReadingFile
                                    : (m_mode == Mode::Writing ? pvn::sap::kWritingFile : pvn::sap::kNoTransfer);
    received = m_mode == Mode::Writing ? m_received : 0;
    ended = m_ended;
}

WORD CSAPMassStorage::Abort() {
    if (m_mode != Mode::None) ++m_aborted;
    m_mode = Mode::None;
    m_incoming.clear();
    return 0;
}
