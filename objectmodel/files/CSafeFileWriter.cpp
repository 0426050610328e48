/*
 * Turns a series of writes into one replacement of a file: Open creates a uniquely named temporary
 * file beside the resolved target, Write appends to it, and Commit syncs, closes and renames it
 * over the target. The descriptor doubles as the state: at -1, Write and Commit return false. A
 * failed system call drops the temporary file but leaves its error text readable until the next
 * Open.
 */
#include "CSafeFileWriter.h"

#include "CWholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>

namespace {

// A link is replaced through its destination, so the link itself survives the save.
std::string ResolveTarget(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_symlink(path, ec)) {
        const auto resolved = std::filesystem::weakly_canonical(path, ec);
        if (!ec) return resolved.string();
    }
    return path;
}

std::string TemporaryName(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    return target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

} // namespace

CSafeFileWriter::~CSafeFileWriter() { Discard(); }

bool CSafeFileWriter::Fail(int error) {
    m_error = CWholeFile::SystemText(error);
    Discard();
    return false;
}

bool CSafeFileWriter::Open(const CString& path) {
    Discard();
    m_error.Empty();
    if (path.IsEmpty()) return Fail(ENOENT);
    m_target = ResolveTarget(path.ToUtf8());
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        m_temp = TemporaryName(m_target);
        // O_EXCL refuses a name that already exists, so EEXIST only moves on to the next counter
        // value, while other errors end the attempts at once.
        m_fd = ::open(m_temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd < 0 && errno != EEXIST) return Fail(errno);
    }
    if (m_fd < 0) return Fail(EEXIST);
    // A replaced file keeps the permissions it had.
    struct stat existing {};
    // The mode given to open is cut down by the umask, so the old permission bits have to be set
    // explicitly.
    if (::stat(m_target.c_str(), &existing) == 0) ::fchmod(m_fd, existing.st_mode & 07777);
    return true;
}

bool CSafeFileWriter::Write(std::string_view bytes) {
    if (m_fd < 0) return false;
    while (!bytes.empty()) {
        const ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return Fail(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool CSafeFileWriter::Commit() {
    if (m_fd < 0) return false;
    // The sync must precede the rename, or a crash could leave the target's name on data not yet
    // on disk. EINVAL comes from files that cannot be synced and is let pass.
    if (::fsync(m_fd) != 0 && errno != EINVAL) return Fail(errno);
    const int fd = m_fd;
    // Given up before close, since a descriptor must not be closed twice even when close reports
    // an error.
    m_fd = -1;
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(m_temp.c_str());
        m_error = CWholeFile::SystemText(error);
        return false;
    }
    if (::rename(m_temp.c_str(), m_target.c_str()) != 0) {
        const int error = errno;
        ::unlink(m_temp.c_str());
        m_error = CWholeFile::SystemText(error);
        return false;
    }
    return true;
}

void CSafeFileWriter::Discard() {
    if (m_fd < 0) return;
    ::close(m_fd);
    m_fd = -1;
    ::unlink(m_temp.c_str());
}

bool CSafeFileWriter::WriteWhole(const CString& path, std::string_view bytes, CString& errorText) {
    CSafeFileWriter writer;
    const bool ok = writer.Open(path) && writer.Write(bytes) && writer.Commit();
    if (!ok) errorText = writer.ErrorText();
    return ok;
}
