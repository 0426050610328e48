/*
 * Moves whole files between a caller's buffer and the drive: open, one block after another, then a
 * finish that carries the checksum. ReadFileData and WriteFileData keep that order on one thread,
 * polling the library-wide abort flag before the open, before each block and before the finish. A
 * listener that refuses a step raises the same flag, so both kinds of abort leave through Stop.
 * Once the file is open, a failure in the block loop also goes through Stop, while the status of
 * Finish is returned as it is.
 */
#include "CMassStorageDeviceObject.h"

#include <algorithm>

#include "CCrc32.h"
#include "SapMessages.h"

using namespace pvn::sap;

namespace {
// Rounds up, so a last partial block counts as a step: one byte more than two full blocks gives 3,
// and an empty file gives 0.
int BlockCount(std::size_t size) {
    return static_cast<int>((size + pvn::wire::kFileBlock - 1) / pvn::wire::kFileBlock);
}

bool IsLost(WORD status) {
    return status == CServiceStatus::kConnectionLost || status == CServiceStatus::kNoAnswer;
}

// Statuses that are the drive's own word on a request: its answer came and was read.
bool IsDrivesAnswer(WORD status) { return status == 0 || status >= 0x8000; }

// Finishes the drive did not take: sent again as long as it says so, this often at most.
constexpr int kFinishSends = 3;
} // namespace

void CMassStorageDeviceObject::Announce(CCommunicationProgressListener* listener, std::size_t size) {
    if (!listener) return;
    listener->SetRange(0, BlockCount(size));
    listener->SetStep(1);
}

void CMassStorageDeviceObject::Report(CCommunicationProgressListener* listener, int blocksDone) {
    // The flag is only raised here; the transfer loop acts on it at its next check, after the
    // current block is complete.
    if (listener && !listener->StepIt(blocksDone)) AskToAbortSAPService();
}

WORD CMassStorageDeviceObject::Stop(WORD node, WORD status) {
    if (!IsLost(status)) {
        NoFields answer;
        // The abort's own result is dropped, so the caller sees why the transfer stopped.
        Call<AbortFileTransfer>(node, {}, answer);
    }
    return status;
}

WORD CMassStorageDeviceObject::WriteBlock(WORD node, const WriteBlockRequest& block) {
    NoFields answer;
    const WORD status = Call<WriteFileBlock>(node, block, answer);
    if (status != CServiceStatus::kTransferSequence) return status;
    // A block sent again after its answer came garbled is refused as out of
    // sequence when the drive took the first: the drive says whether it holds it.
    TransferStateAnswer state;
    if (Call<ReadTransferState>(node, {}, state) != 0) return status;
    // Offset 200 with 100 bytes counts as taken only if the drive reports 300 bytes received; at
    // 200 the refusal stands.
    const bool taken = state.state == kWritingFile && state.received == block.offset + block.data.size();
    return taken ? WORD{0} : status;
}

WORD CMassStorageDeviceObject::Finish(WORD node, std::uint32_t checksum, BYTE transfer) {
    WORD status = 0;
    for (int send = 0; send < kFinishSends; ++send) {
        NoFields answer;
        status = Call<FinishFileTransfer>(node, {checksum}, answer);
        if (IsDrivesAnswer(status)) return status;
        // The finish went out once and its answer cannot be told (garbled, or
        // none came): the drive says whether its transfer is over and how.
        TransferStateAnswer state;
        // With both requests lost, the caller gets the plain loss status; if either one failed in
        // another way, the outcome counts as unconfirmed.
        if (const WORD asked = Call<ReadTransferState>(node, {}, state); asked != 0)
            return IsLost(status) && IsLost(asked) ? status : CServiceStatus::kNotConfirmed;
        // The drive keeps the result of the transfer it ended, so this stands in for the answer
        // that went missing, 0 meaning success.
        if (state.state == kNoTransfer) return state.ended;
        // The transfer is still open: the drive never took the finish.
        if (state.state != transfer) return CServiceStatus::kTransferSequence;
    }
    return status;
}

WORD CMassStorageDeviceObject::ReadFileData(WORD node, WORD storage, BYTE fileNumber, BYTE fileType,
                                            std::vector<BYTE>& data, CCommunicationProgressListener* listener) {
    // Lives until the function returns, so the transfer is counted out again on each exit path.
    CBackgroundTransfer running;
    if (IsAbortRequested()) return CServiceStatus::kAborted;
    DWordAnswer opened;
    if (const WORD status = Call<OpenFileForReading>(node, {storage, fileNumber, fileType}, opened); status != 0)
        return status;
    const std::size_t size = opened.value;
    // Checked before the buffer is reserved, as the size is the drive's word; the file is already
    // open there, hence Stop.
    if (size > pvn::wire::kMaxFileSize) return Stop(node, CServiceStatus::kFileTooLarge);
    Announce(listener, size);

    std::vector<BYTE> file;
    file.reserve(size);
    std::uint32_t crc = 0;
    for (int done = 0; file.size() < size;) {
        if (IsAbortRequested()) return Stop(node, CServiceStatus::kAborted);
        // The cast keeps the value only while kFileBlock is at most 255.
        const auto length = static_cast<BYTE>(std::min(pvn::wire::kFileBlock, size - file.size()));
        BytesAnswer answer;
        const auto offset = static_cast<DWORD>(file.size());
        if (const WORD status = Call<ReadFileBlock>(node, {offset, length}, answer); status != 0)
            return Stop(node, status);
        // An empty answer would leave file.size() where it is and the loop would never end; a
        // longer one could run past the announced size.
        if (answer.data.size() != length) return Stop(node, CServiceStatus::kBadAnswer);
        crc = CCrc32::Update(crc, answer.data.data(), answer.data.size());
        file.insert(file.end(), answer.data.begin(), answer.data.end());
        Report(listener, ++done);
    }
    // An abort raised by the report on the last block is caught here, since the loop has already
    // ended.
    if (IsAbortRequested()) return Stop(node, CServiceStatus::kAborted);
    if (const WORD status = Finish(node, crc, kReadingFile); status != 0) return status;
    data = std::move(file);
    return 0;
}

WORD CMassStorageDeviceObject::WriteFileData(WORD node, WORD storage, BYTE fileNumber, BYTE fileType,
                                             const std::vector<BYTE>& data, CCommunicationProgressListener* listener) {
    CBackgroundTransfer running;
    if (IsAbortRequested()) return CServiceStatus::kAborted;
    // Nothing is open on the drive yet, so this returns without Stop.
    if (data.size() > pvn::wire::kMaxFileSize) return CServiceStatus::kFileTooLarge;
    NoFields opened;
    const WriteFileRequest open{storage, fileNumber, fileType, static_cast<DWORD>(data.size())};
    if (const WORD status = Call<OpenFileForWriting>(node, open, opened); status != 0) return status;
    Announce(listener, data.size());

    std::uint32_t crc = 0;
    std::size_t offset = 0;
    for (int done = 0; offset < data.size();) {
        if (IsAbortRequested()) return Stop(node, CServiceStatus::kAborted);
        const std::size_t length = std::min(pvn::wire::kFileBlock, data.size() - offset);
        const WriteBlockRequest block{static_cast<DWORD>(offset),
                                      {data.begin() + static_cast<std::ptrdiff_t>(offset),
                                       data.begin() + static_cast<std::ptrdiff_t>(offset + length)}};
        if (const WORD status = WriteBlock(node, block); status != 0) return Stop(node, status);
        // The checksum takes in a block only after the drive is known to hold it, in file order;
        // an empty file skips the loop and finishes with 0.
        crc = CCrc32::Update(crc, data.data() + offset, length);
        offset += length;
        Report(listener, ++done);
    }
    if (IsAbortRequested()) return Stop(node, CServiceStatus::kAborted);
    return Finish(node, crc, kWritingFile);
}
