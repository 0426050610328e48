#pragma once
// The file side of a PDF document: numbered objects written as they come, the
// cross-reference table and trailer at the end. The file is written under a
// temporary name beside the target and renamed to the target only when the
// document is finished, so a document that fails or is cancelled leaves no
// file behind and an older file of that name untouched. (No sync to disk
// before the rename: a printout is not worth the wait.)
#include <QFile>
#include <QString>
#include <string>
#include <string_view>
#include <vector>

class GPdfWriter {
public:
    // Opens the temporary file for the target; false when it cannot be written.
    bool Open(const QString& target);
    bool IsOpen() const { return m_file.isOpen(); }
    ~GPdfWriter();

    // A new object number, for objects referred to before they are written.
    int Reserve();
    // Starts and ends the object with the number (reserved earlier).
    void BeginObject(int number);
    void EndObject();
    void Write(std::string_view text);
    // A whole stream object: the dictionary's entries besides the length, and the data.
    void WriteStream(int number, std::string_view entries, std::string_view data);

    // Writes the cross-reference table and trailer and gives the file its name;
    // false (and no file) when anything failed.
    bool Finish(int catalog, int info);
    // Drops the temporary file.
    void Cancel();
    bool HasFailed() const { return m_failed; }

private:
    QFile m_file;   // under the temporary name
    QString m_target;
    std::vector<qint64> m_offsets;   // by object number; 0 for object 0
    qint64 m_position = 0;
    bool m_failed = false;
};
