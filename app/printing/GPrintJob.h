#pragma once
// One print job from start to end: the print dialog on the program's printer
// settings, the output file when the user prints to a file, the printer's
// canvas, the document, the content a derived job produces, and the document's
// end. A command handler makes a derived job on the stack, calls Print once and
// lets the job go. Preview shows the same document in the print preview.
//
// Print's results: 0 printed, 1 the print dialog was not confirmed, 2 setting up
// the job or starting the document failed, 3 the output file was not chosen,
// 4 the content could not be drawn: the document was aborted and the user told.
#include <QPoint>
#include <memory>

#include "CString.h"
#include "GPrintInfo.h"
#include "GRect.h"
#include "IPrintCanvas.h"

class IPrintPrompt;
class QPrinter;

class GPrintJob {
public:
    enum Result : int { kPrinted = 0, kNotConfirmed = 1, kSetupFailed = 2, kNoOutputFile = 3, kDrawingFailed = 4 };

    GPrintJob();
    virtual ~GPrintJob();
    GPrintJob(const GPrintJob&) = delete;
    GPrintJob& operator=(const GPrintJob&) = delete;

    int Print();
    // The document in the print preview on the program's printer settings;
    // kPrinted when the preview was shown.
    int Preview();

    // The prompt for this job; without one, the program's (GPrintSetup).
    void SetPrompt(IPrintPrompt* prompt) { m_prompt = prompt; }

protected:
    virtual GPrintDialog* OnPreparePrinting();
    virtual bool SetupPageRange();
    virtual int ShowPrintDialog();
    virtual bool GetPrintToFileName(CString& path);
    virtual std::unique_ptr<IPrintCanvas> AttachPrinterDC();
    virtual void OnBeginPrinting() {}
    virtual void OnEndPrinting(bool aborted);
    virtual bool StartDoc(GDocInfo& di);
    virtual void EndDoc(bool aborted);
    // The canvas always works in printer dots; nothing to switch.
    virtual void PrepareDC() {}
    virtual void ComputePageRect();
    virtual bool GetMargins(GRect& margins);
    virtual void GetDocInfo(GDocInfo& di);
    virtual void PrintContent() {}

    IPrintPrompt& Prompt() const;

    std::unique_ptr<IPrintCanvas> m_pDC;
    GPrintDialog* m_pPrintDlg = nullptr;
    std::unique_ptr<GPrintInfo> m_pInfo;
    QPrinter* m_pPD = nullptr;   // the printer settings the dialog edited
    GRect m_rectBody;
    QPoint m_ptPos;
    CString m_strOutputFile;

private:
    friend class GPrintUnit;

    // From the canvas to the end of the document.
    int PrintDocument();

    IPrintPrompt* m_prompt = nullptr;
};
