// Mass-storage file transfers against the simulator's SAP drive model: the file
// directory, block transfers with progress, aborts midway, and broken transfers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "CMassStorageDeviceObject.h"
#include "CModelExchange.h"
#include "CParameterObject.h"
#include "SapMessages.h"

using Status = CServiceStatus;
using Bytes = std::vector<BYTE>;

namespace {
// Records the progress calls and can stop the transfer after a number of blocks,
// either by answering false or by asking the library to abort.
class CRecordingProgress : public CCommunicationProgressListener {
public:
    enum class Stop { Never, AnswerFalse, AskToAbort };

    bool StepIt(int blocksDone) override {
        steps.push_back(blocksDone);
        backgroundSeen = backgroundSeen && CSAPBase::IsBackgroundMessagingInProgress();
        if (stop != Stop::Never && blocksDone == stopAfter) {
            if (stop == Stop::AskToAbort) CSAPBase::AskToAbortSAPService();
            return stop != Stop::AnswerFalse;
        }
        return true;
    }
    void SetRange(int lower, int upper) override { range = {lower, upper}; }
    void SetStep(int value) override { step = value; }

    std::vector<int> steps;
    std::pair<int, int> range{-1, -1};
    int step = 0;
    bool backgroundSeen = true;
    Stop stop = Stop::Never;
    int stopAfter = 0;
};

Bytes Pattern(std::size_t size, BYTE seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<BYTE>(seed + i * 7);
    return bytes;
}
} // namespace

class MassStorage : public testing::Test {
protected:
    // As the user's start does: an abort asked for an earlier transfer is forgotten.
    void SetUp() override { CSAPBase::ClearAbortRequest(); }

    std::unique_ptr<CSAPDriveModel> drive = CSAPDriveModel::Sample();
    CModelExchange bus{drive.get(), nullptr};
    CMassStorageDeviceObject storage;
    const CSAPMassStorage::FileKey backup{2, 1, 3};
};

TEST_F(MassStorage, TheDirectoryNamesTheBackupImage) {
    CParameterObject parameters;
    WORD version = 0, storageValue = 0, count = 0, blockSize = 0;
    Bytes::size_type entriesSeen = 0;
    std::vector<WORD> entries;
    DWORD size = 0;
    ASSERT_EQ(parameters.ReadParameterDownUploadFileIndexes(0, version, storageValue, count, entries, size, blockSize),
              0);
    entriesSeen = entries.size();
    EXPECT_EQ(storageValue, 2);
    EXPECT_EQ(count, entriesSeen);
    EXPECT_EQ(entries, (std::vector<WORD>{0x0103, 0x0205}));
    EXPECT_EQ(blockSize, pvn::wire::kFileBlock);

    drive->SetNewFileInterface(false);
    EXPECT_EQ(parameters.ReadParameterDownUploadFileIndexes(0, version, storageValue, count, entries, size, blockSize),
              Status::kNoFileDirectory);
}

TEST_F(MassStorage, ABackupIsReadBlockByBlockWithProgress) {
    CRecordingProgress progress;
    Bytes data;
    ASSERT_EQ(storage.ReadFileData(0, 2, 1, 3, data, &progress), 0);
    EXPECT_EQ(data, drive->StoredFile(backup));
    const int blocks = static_cast<int>((data.size() + pvn::wire::kFileBlock - 1) / pvn::wire::kFileBlock);
    EXPECT_EQ(progress.range, std::make_pair(0, blocks));
    EXPECT_EQ(progress.step, 1);
    ASSERT_EQ(progress.steps.size(), static_cast<std::size_t>(blocks));
    EXPECT_EQ(progress.steps.back(), blocks);
    EXPECT_TRUE(progress.backgroundSeen);
    EXPECT_FALSE(CSAPBase::IsBackgroundMessagingInProgress());
}

TEST_F(MassStorage, AWrittenFileReadsBackTheSame) {
    const Bytes image = Pattern(1000, 3);
    ASSERT_EQ(storage.WriteFileData(0, 2, 1, 3, image, nullptr), 0);
    EXPECT_EQ(drive->StoredFile(backup), image);
    Bytes back;
    ASSERT_EQ(storage.ReadFileData(0, 2, 1, 3, back, nullptr), 0);
    EXPECT_EQ(back, image);

    // An empty file and a file of exactly one block.
    for (std::size_t size : {std::size_t{0}, pvn::wire::kFileBlock}) {
        ASSERT_EQ(storage.WriteFileData(0, 2, 4, 5, Pattern(size, 9), nullptr), 0) << size;
        ASSERT_EQ(storage.ReadFileData(0, 2, 4, 5, back, nullptr), 0) << size;
        EXPECT_EQ(back, Pattern(size, 9));
    }
}

TEST_F(MassStorage, AnOldDriveKeepsItsImageInStorageThreeFileOne) {
    drive->SetNewFileInterface(false);
    drive->Storage().PutFile({3, 1, 1}, Pattern(500, 1));
    Bytes data;
    ASSERT_EQ(storage.ReadFileData(0, 3, 1, 1, data, nullptr), 0);
    EXPECT_EQ(data, Pattern(500, 1));
    EXPECT_EQ(storage.ReadFileData(0, 3, 1, 7, data, nullptr), Status::kNoSuchFile);
}

TEST_F(MassStorage, ATransferAbortedMidwayChangesNothing) {
    struct Case {
        const char* what;
        bool write;
        CRecordingProgress::Stop stop;
    };
    const Case cases[] = {
        {"read, abort asked", false, CRecordingProgress::Stop::AskToAbort},
        {"read, listener says stop", false, CRecordingProgress::Stop::AnswerFalse},
        {"write, abort asked", true, CRecordingProgress::Stop::AskToAbort},
        {"write, listener says stop", true, CRecordingProgress::Stop::AnswerFalse},
    };
    int aborted = 0;
    for (const Case& c : cases) {
        CSAPBase::ClearAbortRequest();
        const Bytes before = drive->StoredFile(backup);
        CRecordingProgress progress;
        progress.stop = c.stop;
        progress.stopAfter = 5;
        Bytes data = {1, 2, 3};
        const WORD status = c.write ? storage.WriteFileData(0, 2, 1, 3, Pattern(3000, 77), &progress)
                                    : storage.ReadFileData(0, 2, 1, 3, data, &progress);
        EXPECT_EQ(status, Status::kAborted) << c.what;
        EXPECT_EQ(progress.steps.size(), 5u) << c.what;
        EXPECT_EQ(data, (Bytes{1, 2, 3})) << c.what;
        EXPECT_EQ(drive->StoredFile(backup), before) << c.what;
        EXPECT_EQ(drive->AbortedTransfers(), ++aborted) << c.what;
        EXPECT_FALSE(drive->Storage().TransferOpen()) << c.what;
    }
}

// An abort asked after the user's start and before the transfer's first
// request (its thread not yet running) stops the transfer: nothing goes to the
// drive. The transfer never clears it; the next start does.
TEST_F(MassStorage, AnAbortAskedBeforeTheFirstRequestStopsTheTransferAndSendsNothing) {
    const Bytes stored = drive->StoredFile(backup);
    for (const bool write : {false, true}) {
        SCOPED_TRACE(write ? "write" : "read");
        CSAPBase::AskToAbortSAPService();
        const int requests = bus.requests;
        CRecordingProgress progress;
        Bytes data = {1, 2, 3};
        const WORD status = write ? storage.WriteFileData(0, 2, 1, 3, Pattern(3000, 77), &progress)
                                  : storage.ReadFileData(0, 2, 1, 3, data, &progress);
        EXPECT_EQ(status, Status::kAborted);
        EXPECT_EQ(bus.requests, requests) << "nothing sent";
        EXPECT_TRUE(progress.steps.empty());
        EXPECT_EQ(data, (Bytes{1, 2, 3}));
        EXPECT_EQ(drive->StoredFile(backup), stored);
        EXPECT_EQ(drive->AbortedTransfers(), 0);
        EXPECT_FALSE(CSAPBase::IsBackgroundMessagingInProgress());
    }
    CSAPBase::ClearAbortRequest();
    Bytes data;
    EXPECT_EQ(storage.ReadFileData(0, 2, 1, 3, data, nullptr), 0);
    EXPECT_EQ(data, stored);
}

TEST_F(MassStorage, ACorruptedBlockFailsTheChecksum) {
    bus.mangle = [](const Bytes& request, Bytes& answer) {
        const bool blockAnswer = request.size() > 1 && request[0] == pvn::sap::ReadFileBlock::kObject &&
                                 request[1] == pvn::sap::ReadFileBlock::kOperation;
        if (blockAnswer && answer.size() > 10) answer[10] ^= 0xFF;
    };
    Bytes data = {9};
    EXPECT_EQ(storage.ReadFileData(0, 2, 1, 3, data, nullptr), Status::kChecksumMismatch);
    EXPECT_EQ(data, Bytes{9});
}

TEST_F(MassStorage, ADriveLostMidwayEndsTheTransferWithoutFurtherRequests) {
    bus.mangle = [this](const Bytes&, Bytes&) {
        if (bus.requests == 6) bus.silent = true;
    };
    Bytes data;
    EXPECT_EQ(storage.ReadFileData(0, 2, 1, 3, data, nullptr), Status::kConnectionLost);
    EXPECT_EQ(bus.requests, 7);
    EXPECT_TRUE(data.empty());
}

TEST_F(MassStorage, AnnouncedSizesAndShortBlocksAreChecked) {
    // The open answer claims a file far larger than any image.
    bus.mangle = [](const Bytes& request, Bytes& answer) {
        if (request.size() > 1 && request[0] == pvn::sap::OpenFileForReading::kObject &&
            request[1] == pvn::sap::OpenFileForReading::kOperation)
            answer = {0, 0, 0x7F, 0xFF, 0xFF, 0xFF};
    };
    Bytes data;
    EXPECT_EQ(storage.ReadFileData(0, 2, 1, 3, data, nullptr), Status::kFileTooLarge);
    // A block answer shorter than asked for.
    bus.mangle = [](const Bytes& request, Bytes& answer) {
        if (request.size() > 1 && request[0] == pvn::sap::ReadFileBlock::kObject &&
            request[1] == pvn::sap::ReadFileBlock::kOperation) {
            answer.pop_back();
            answer[2] = static_cast<BYTE>(answer.size() - 3);
        }
    };
    EXPECT_EQ(storage.ReadFileData(0, 2, 1, 3, data, nullptr), Status::kBadAnswer);
    EXPECT_TRUE(data.empty());
}

namespace {
bool IsRequest(const Bytes& request, BYTE operation) {
    return request.size() > 1 && request[0] == pvn::sap::kMassStorageDeviceObject && request[1] == operation;
}
// A block request at the offset (read or write: the offset is the first field).
bool IsBlockAt(const Bytes& request, BYTE operation, DWORD offset) {
    if (!IsRequest(request, operation) || request.size() < 7) return false;
    return static_cast<DWORD>((request[3] << 24) | (request[4] << 16) | (request[5] << 8) | request[6]) == offset;
}
}   // namespace

// A garbled answer in a transfer stops nothing the drive took: a block goes
// out again (the drive refuses the one it holds and says it holds it), the
// finish once, and where its answer cannot be told the drive says how the
// transfer ended; a finish the drive never took goes out again. Where the drive
// cannot be asked either, the outcome is not confirmed (24), never a failure
// the drive may not have had, nor a success it may not have had.
TEST(MassStorageThroughFaults, AGarbledAnswerOrALostFinishStopsNothingTheDriveTook) {
    using pvn::comm::WriteKind;
    constexpr BYTE kReadBlock = pvn::sap::ReadFileBlock::kOperation, kWriteBlock = pvn::sap::WriteFileBlock::kOperation,
                   kFinish = pvn::sap::FinishFileTransfer::kOperation;
    constexpr DWORD kThirdBlock = 2 * pvn::wire::kFileBlock;
    using Match = CModelExchange::Match;
    const Match finish = [](const Bytes& r) { return IsRequest(r, kFinish); };
    const Match thirdWritten = [](const Bytes& r) { return IsBlockAt(r, kWriteBlock, kThirdBlock); };
    const Match thirdRead = [](const Bytes& r) { return IsBlockAt(r, kReadBlock, kThirdBlock); };
    struct Case {
        const char* what;
        bool write;
        Match garbles, loses;   // the first request each picks
        bool silentAfterFinish;
        WORD status;
    };
    const Case cases[] = {
        {"restore, a block's answer", true, thirdWritten, {}, false, 0},
        {"restore, the finish's answer", true, finish, {}, false, 0},
        {"restore, the finish lost on its way", true, {}, finish, false, 0},
        {"restore, the finish's answer, then the drive silent", true, finish, {}, true, Status::kNotConfirmed},
        {"backup, a block's answer", false, thirdRead, {}, false, 0},
        {"backup, the finish's answer", false, finish, {}, false, 0},
    };
    const auto once = [](const Match& match) -> Match {
        if (!match) return {};
        return [match, done = false](const Bytes& request) mutable { return !done && (done = match(request)); };
    };
    const CSAPMassStorage::FileKey backup{2, 1, 3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<CSAPDriveModel> drive = CSAPDriveModel::Sample();
        CModelExchange exchange{drive.get(), nullptr};
        CMassStorageDeviceObject storage;
        exchange.garbles = once(c.garbles);
        exchange.loses = once(c.loses);
        if (c.silentAfterFinish)
            exchange.mangle = [&exchange](const Bytes& request, Bytes&) {
                if (IsRequest(request, kFinish)) exchange.silent = true;
            };
        const Bytes image = Pattern(3000, 21);
        Bytes read;
        const WORD status = c.write ? storage.WriteFileData(0, 2, 1, 3, image, nullptr)
                                    : storage.ReadFileData(0, 2, 1, 3, read, nullptr);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(drive->FinishedTransfers(), 1) << "the drive had one finish";
        if (c.write) EXPECT_EQ(drive->StoredFile(backup), image) << "the drive holds the whole new file";
        else EXPECT_EQ(read, c.status == 0 ? drive->StoredFile(backup) : Bytes{});
        EXPECT_FALSE(drive->Storage().TransferOpen());
        EXPECT_EQ(drive->AbortedTransfers(), 0);
        // Each request says whether twice can harm: the finish is a command, every other request a value.
        ASSERT_EQ(exchange.kinds.size(), exchange.sent.size());
        for (std::size_t i = 0; i < exchange.sent.size(); ++i)
            EXPECT_EQ(exchange.kinds[i], IsRequest(exchange.sent[i], kFinish) ? WriteKind::kCommand : WriteKind::kValue)
                << i;
    }
}
