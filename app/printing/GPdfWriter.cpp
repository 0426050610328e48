/*
 * Writes a PDF front to back and counts the bytes, since the cross-reference table needs the
 * position of each object. Open comes first, Reserve hands out numbers, BeginObject notes where an
 * object starts, and Finish or Cancel ends the document. A failed write sets m_failed, after which
 * Write does nothing, so callers can carry on and learn the outcome from Finish.
 */
#include "GPdfWriter.h"

#include <QRandomGenerator>
#include <cstdio>

// A document still open when the writer goes away is dropped.
GPdfWriter::~GPdfWriter() { Cancel(); }

bool GPdfWriter::Open(const QString& target) {
    Cancel();
    m_target = target;
    // Slot 0 is the free entry heading the table, so the first Reserve returns 1.
    m_offsets.assign(1, 0);
    m_position = 0;
    // A new name of our own beside the target: nothing else is overwritten.
    for (int attempt = 0; attempt < 8 && !m_file.isOpen(); ++attempt) {
        m_file.setFileName(target + QStringLiteral(".%1.part").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                                    QLatin1Char('0')));
        // NewOnly refuses a name already in use. After an OpenError another random name is tried;
        // other errors end the loop.
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && m_file.error() != QFileDevice::OpenError) break;
    }
    m_failed = !m_file.isOpen();
    if (m_failed) return false;
    // The binary comment tells transfer programs the file is not text.
    Write("%PDF-1.6\n%\xE2\xE3\xCF\xD3\n");
    return !m_failed;
}

int GPdfWriter::Reserve() {
    m_offsets.push_back(0);
    return static_cast<int>(m_offsets.size() - 1);
}

void GPdfWriter::BeginObject(int number) {
    // The number must come from Reserve, which made its slot.
    m_offsets[static_cast<std::size_t>(number)] = m_position;
    Write(std::to_string(number));
    Write(" 0 obj\n");
}

void GPdfWriter::EndObject() { Write("\nendobj\n"); }

void GPdfWriter::Write(std::string_view text) {
    if (m_failed) return;
    const auto size = static_cast<qint64>(text.size());
    if (m_file.write(text.data(), size) != size) {
        m_failed = true;
        return;
    }
    m_position += size;
}

void GPdfWriter::WriteStream(int number, std::string_view entries, std::string_view data) {
    BeginObject(number);
    Write("<<");
    Write(entries);
    Write(" /Length ");
    // Counts the data alone, not the line break before endstream.
    Write(std::to_string(data.size()));
    Write(" >>\nstream\n");
    Write(data);
    Write("\nendstream");
    EndObject();
}

bool GPdfWriter::Finish(int catalog, int info) {
    if (!m_file.isOpen()) return false;
    // Taken before the table is written, because startxref must give the position of the word
    // xref.
    const qint64 xref = m_position;
    Write("xref\n0 " + std::to_string(m_offsets.size()) + "\n0000000000 65535 f \n");
    std::string entries;
    entries.reserve(m_offsets.size() * 20);
    char entry[24];
    for (std::size_t i = 1; i < m_offsets.size(); ++i) {
        // An entry must be exactly 20 bytes, line end included: offset 1234 becomes 0000001234,
        // and the space before the line break fills the last place.
        std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(m_offsets[i]));
        entries += entry;
    }
    Write(entries);
    Write("trailer\n<< /Size " + std::to_string(m_offsets.size()) + " /Root " + std::to_string(catalog) +
          " 0 R /Info " + std::to_string(info) + " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
    if (!m_failed && !m_file.flush()) m_failed = true;
    // Closed before the rename, so an error in writing out the last bytes still keeps the older
    // target from being replaced.
    m_file.close();
    if (!m_failed && m_file.error() != QFileDevice::NoError) m_failed = true;
    if (!m_failed &&
        std::rename(QFile::encodeName(m_file.fileName()).constData(), QFile::encodeName(m_target).constData()) != 0)
        m_failed = true;
    if (m_failed) m_file.remove();
    m_file.setFileName(QString());
    return !m_failed;
}

void GPdfWriter::Cancel() {
    if (!m_file.isOpen()) return;
    m_file.close();
    m_file.remove();
    m_file.setFileName(QString());
}
