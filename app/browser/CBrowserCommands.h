#pragma once
// The browser's commands: the parameter subset, reading and writing the selected
// rows or the whole parameter set, opening every group, comparing and printing,
// and the context menu that offers the two reading commands. They work through
// the view's rows and the document, collect their errors in the error store and
// show them in the warnings report.
//
// A failed Upload, Upload All, Download All or refresh upload leaves the
// modified marks as they were: only a transfer that worked makes the set the
// drive's. A value whose read failed shows as not read, never as changed by the
// user, so that no download of changed values writes it over the drive's own.
#include <QPoint>
#include <QPointer>

#include "BrowserCommandEnables.h"
#include "CCompareResultsDlg.h"
#include "WinTypes.h"

class IBrowserRowsView;

class CBrowserCommands {
public:
    explicit CBrowserCommands(IBrowserRowsView& view);
    ~CBrowserCommands();

    BrowserEnables Enables() const;

    void OnParameterSubset();
    void OnOpenAllParameters();
    void OnUpload();
    void OnDownload();
    void OnUploadAll();
    void OnDownloadAll();
    void OnCompare();
    // The results window of the last comparison, while it is open.
    CCompareResultsDlg* GetCompareResults() const { return m_compareResults.data(); }
    void OnPrint();
    // The context menu at the position, when a row is selected.
    void OnRightClick(const QPoint& globalPosition);

    // Text ids.
    static constexpr UINT kNoDrives = 236;
    static constexpr UINT kNothingSelected = 12009;
    static constexpr UINT kConfirmDownload = 187;
    static constexpr UINT kUploading = 244;
    static constexpr UINT kDownloading = 245;
    static constexpr UINT kDownloaded = 12010;
    static constexpr UINT kDownloadFinishedWithErrors = 12011;
    static constexpr UINT kGroupInfoError = 12012;
    static constexpr UINT kUploadMenuText = 10052;
    static constexpr UINT kUploadAllMenuText = 10054;
    static constexpr UINT kOtherFamilyOnBus = 13084;
    static constexpr WORD kFellBackToSingleReads = 0x8002;

private:
    // The connection is made sure of; false (after the message) when no drive answers.
    bool CheckConnection();
    // An offline document writes into whatever drive answers on the bus: only into
    // one of its own product family (type and model); false after the message.
    bool DriveOnBusFits();
    void AfterTransfer();

    IBrowserRowsView& m_view;
    QPointer<CCompareResultsDlg> m_compareResults;
};
