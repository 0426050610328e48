#pragma once
// A parameter file into a drive document. Opening builds a new document's drive
// offline from the file; an offline document takes the file's values; an online
// document checks that the file is of its drive's family and versions and
// downloads it, after which the drive is identified anew. The download's box
// counts the values the drive holds afterwards; the report after it names, one
// line each, those that did not reach the drive (with the reason), those the
// file holds no value for and the drive's parameters the file has no line for.
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "CString.h"
#include "ChangedValueDownload.h"

class IParameterDocument;
class CParameter;
class CParameterSet;
struct ParameterSetIdentity;
class CTarget;
class IUserPrompt;

class CParameterFileLoad {
public:
    // The document's open step (File Open of a new document, Open in Browser);
    // true when the document shows a parameter set afterwards.
    static bool OpenDocument(IParameterDocument& document, const CString& path);
    // A large drive's backup (opened or restored): the parts the user picks in "Restore parameters",
    // the ID run results first, then the user data, each behind its box; true
    // when all went, false when one failed, nothing when the user cancelled
    // (also at the question about a running drive, which the user data ask
    // unless runningAgreed says it was answered before).
    static std::optional<bool> DownloadChosenParts(CTarget& drive, bool runningAgreed = false);
    // Before every parameter goes into the drive: a drive seen running (its
    // status read now), or whose status cannot be read (it may be running),
    // asks first; true when it is seen standing or the user agrees. The
    // question follows the drive while it is open.
    static bool AgreedToRestoreInto(CTarget& drive, IUserPrompt& prompt);
    // A drive in local control refuses, with the Hand/Off or the Local-mode text.
    static bool RefusedInLocalMode(CTarget* drive, IUserPrompt& prompt);
    // The filter of a dialog that opens a parameter set (Open in Browser,
    // Compare): its own filters ("name|patterns", joined by "|"), then the
    // parameter files of a drive library, which read the same way, then the
    // two kinds together, and the closing "||".
    static CString OpenFilter(const CString& filters);

    // The file read into a set of its own, apart from any drive; null after the
    // message when it cannot be read or holds nothing (an empty file says so).
    // cutLine: the number of the file's last line when the file was cut off
    // inside it and it was left unread, else 0.
    // lead goes before the message (a restore says that it failed).
    static std::unique_ptr<CParameterSet> ReadApart(const CString& path, int& cutLine, IUserPrompt& prompt,
                                                    const CString& lead = CString());
    // Whether the user wants the complete lines of a file cut off inside its last line downloaded.
    static bool ConfirmPartialDownload(const CString& path, int cutLine, IUserPrompt& prompt);
    // The warning for a file cut off inside the given line.
    static CString CutOffText(const CString& path, int cutLine);
    // The parameters of a tree's groups whose values a download writes: not of
    // a kind the drive computes, nor in a group no download writes.
    static std::vector<CParameter*> WrittenParameters(CParameterSet* set);
    // How many of those hold a value (are not marked not read).
    static std::size_t ValuesToWrite(CParameterSet* set);
    // A download's success as counts: the values the drive holds afterwards, of
    // the drive's values a download writes.
    static CString DownloadedText(std::size_t written, std::size_t ofDrive);

    // What the drive's tree, before the file replaces it, tells the download
    // and its report: the place of each of its written parameters (group and
    // index) in its order, a line for each of them the file has no line for,
    // their limits (the drive's, which the file's tree may not hold: a refused
    // value quotes them), and the file's values past those limits, each with
    // its refusal (parfilechecks::PastDriveLimits), in the drive's order.
    struct DriveSide {
        std::map<CString, std::size_t> order;
        std::vector<std::pair<CString, CString>> lacking;   // place, line
        std::map<CString, changedvalues::QuotedLimits> limits;
        std::vector<std::pair<CString, CString>> pastLimits;   // place, refusal
    };
    static DriveSide DriveSideOf(CParameterSet* driveSet, CParameterSet* fileSet);
    // Before the first write: where the file holds values past the drive's
    // limits, the question names them and asks whether the file's other values
    // are written (true) or nothing (false). True, unasked, where it holds none.
    static bool AgreedToWriteTheRest(const DriveSide& drive, IUserPrompt& prompt);
    // What writing a file's values came to: how many the drive holds
    // afterwards, the report's lines in the drive's order (what did not go as
    // the file asked, the values never sent in one line last), and whether
    // the drive holds every value of the file (nothing to report).
    struct FileDownload {
        std::size_t written = 0;
        std::vector<CString> lines;
        bool whole = false;
        bool everySentTaken = false;   // the drive holds every value the download sent
    };
    // The values of the file that replaced the drive's tree written (the
    // download of changed values), but for those past the drive's limits,
    // which are not sent and are named in the report.
    static FileDownload WriteFileValues(CParameterSet& root, const DriveSide& drive);

private:
    static bool BuildFromFile(IParameterDocument& document, const ParameterSetIdentity& file);
    // The document's drive takes the tree read from the file, its readers paused meanwhile.
    static bool ReplaceTree(IParameterDocument& document, const CString& path, std::unique_ptr<CParameterSet> read);
    // The checks that the file fits the connected drive, on the set read apart;
    // only a file that passes replaces the drive's tree and is downloaded.
    static bool OpenOnline(IParameterDocument& document, const CString& path, std::unique_ptr<CParameterSet> read,
                           int cutLine);
    // The values of the file that replaced the drive's tree written, the box that
    // says how many the drive holds and the report of those it does not.
    static void DownloadFileValues(CParameterSet& root, const DriveSide& drive);
};
