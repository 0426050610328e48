#include "CMassStorageDeviceObject.h"

#include <algorithm>

#include "CCrc32.h"
#include "SapMessages.h"

using namespace pvn::sap;

namespace {
int BlockCount(std::size_t size) {
    return static_cast<int>((size + pvn::wire::kFileBlock - 1) / pvn::wire::kFileBlock);
}

bool IsLost(WORD status) {
    return status == CServiceStatus::kConnectionLost || status == CServiceStatus::kNoAnswer;
}
} // namespace

void CMassStorageDeviceObject::Announce(CCommunicationProgressListener* listener, std::size_t size) {
    if (!listener) return;
    listener->SetRange(0, BlockCount(size));
    listener->SetStep(1);
}

void CMassStorageDeviceObject::Report(CCommunicationProgressListener* listener, int blocksDone) {
    if (listener && !listener->StepIt(blocksDone)) AskToAbortSAPService();
}

WORD CMassStorageDeviceObject::Stop(WORD node, WORD status) {
    if (!IsLost(status)) {
        NoFields answer;
        Call<AbortFileTransfer>(node, {}, answer);
    }
    return status;
}

WORD CMassStorageDeviceObject::Finish(WORD node, std::uint32_t checksum) {
    NoFields answer;
    return Call<FinishFileTransfer>(node, {checksum}, answer);
}

WORD CMassStorageDeviceObject::ReadFileData(WORD node, WORD storage, BYTE fileNumber, BYTE fileType,
                                            std::vector<BYTE>& data, CCommunicationProgressListener* listener) {
    ClearAbortRequest();
    CBackgroundTransfer running;
    DWordAnswer opened;
    if (const WORD status = Call<OpenFileForReading>(node, {storage, fileNumber, fileType}, opened); status != 0)
        return status;
    const std::size_t size = opened.value;
    if (size > pvn::wire::kMaxFileSize) return Stop(node, CServiceStatus::kFileTooLarge);
    Announce(listener, size);

    std::vector<BYTE> file;
    file.reserve(size);
    std::uint32_t crc = 0;
    for (int done = 0; file.size() < size;) {
        if (IsAbortRequested()) return Stop(node, CServiceStatus::kAborted);
        const auto length = static_cast<BYTE>(std::min(pvn::wire::kFileBlock, size - file.size()));
        BytesAnswer answer;
        const auto offset = static_cast<DWORD>(file.size());
        if (const WORD status = Call<ReadFileBlock>(node, {offset, length}, answer); status != 0)
            return Stop(node, status);
        if (answer.data.size() != length) return Stop(node, CServiceStatus::kBadAnswer);
        crc = CCrc32::Update(crc, answer.data.data(), answer.data.size());
        file.insert(file.end(), answer.data.begin(), answer.data.end());
        Report(listener, ++done);
    }
    if (IsAbortRequested()) return Stop(node, CServiceStatus::kAborted);
    if (const WORD status = Finish(node, crc); status != 0) return status;
    data = std::move(file);
    return 0;
}

WORD CMassStorageDeviceObject::WriteFileData(WORD node, WORD storage, BYTE fileNumber, BYTE fileType,
                                             const std::vector<BYTE>& data,
                                             CCommunicationProgressListener* listener) {
    ClearAbortRequest();
    CBackgroundTransfer running;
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
        WriteBlockRequest request{static_cast<DWORD>(offset), {data.begin() + static_cast<std::ptrdiff_t>(offset),
                                                                data.begin() + static_cast<std::ptrdiff_t>(offset + length)}};
        NoFields answer;
        if (const WORD status = Call<WriteFileBlock>(node, request, answer); status != 0) return Stop(node, status);
        crc = CCrc32::Update(crc, data.data() + offset, length);
        offset += length;
        Report(listener, ++done);
    }
    if (IsAbortRequested()) return Stop(node, CServiceStatus::kAborted);
    return Finish(node, crc);
}
