/*
 * Runs a print job as a fixed sequence of overridable steps. Print settles the dialog, the page
 * range and a possible output file, then hands over to PrintDocument, which makes the canvas,
 * computes the page rectangle and puts the derived job's content between the start and end of the
 * document. Preview skips the dialog steps and calls PrintDocument from the preview's paint
 * callback. The steps pass results on through m_pInfo, m_pPD, m_strOutputFile and m_pDC, so their
 * order matters.
 */
#include "GPrintJob.h"

#include <QPrinter>

#include "GPdfCanvas.h"
#include "GPrintSetup.h"
#include "GQtPrintCanvas.h"
#include "IPrintPrompt.h"
#include "PrintTexts.h"

GPrintJob::GPrintJob() = default;
GPrintJob::~GPrintJob() = default;

IPrintPrompt& GPrintJob::Prompt() const { return m_prompt ? *m_prompt : GPrintSetup::Prompt(); }

int GPrintJob::Print() {
    int result = kPrinted;
    m_pInfo = std::make_unique<GPrintInfo>();
    m_pInfo->m_dialog.printer = &GPrintSetup::Printer();
    // Without a dialog the range and confirmation steps are skipped, so an override that returns
    // null must set m_pPD itself or PrintDocument returns kSetupFailed.
    m_pPrintDlg = OnPreparePrinting();
    if (m_pPrintDlg) {
        if (!SetupPageRange())
            result = kSetupFailed;
        else if (ShowPrintDialog() != pvn::IDOK)
            result = kNotConfirmed;
    }
    if (result != kPrinted) return result;
    if (!GetPrintToFileName(m_strOutputFile)) return kNoOutputFile;
    // Set before PrintDocument, as the canvas is made from these settings.
    if (!m_strOutputFile.IsEmpty() && m_pPD) m_pPD->setResolution(GPrintSetup::kFileDotsPerInch);
    return PrintDocument();
}

int GPrintJob::PrintDocument() {
    m_pDC = AttachPrinterDC();
    if (!m_pDC || !m_pPD || !m_pPD->isValid()) return kSetupFailed;
    PrepareDC();
    ComputePageRect();
    GDocInfo di;
    GetDocInfo(di);
    OnBeginPrinting();
    if (!StartDoc(di)) return kSetupFailed;
    PrintContent();
    // Read before ending, as a failed drawing has to be aborted; the state is read again
    // afterwards because finishing the document can fail too.
    const bool drawn = !m_pDC->HasFailed();
    EndDoc(!drawn);
    if (drawn && !m_pDC->HasFailed()) {
        OnEndPrinting(false);
        return kPrinted;
    }
    OnEndPrinting(true);
    Prompt().Tell(PrintText(PrintTexts::kDrawingFailed), pvn::MB_ICONERROR);
    return kDrawingFailed;
}

int GPrintJob::Preview() {
    m_pInfo = std::make_unique<GPrintInfo>();
    QPrinter& settings = GPrintSetup::Printer();
    m_pInfo->m_dialog.printer = &settings;
    Prompt().ShowPrintPreview(settings, [this](QPrinter& target) {
        // Every repaint of the preview lays the document out anew.
        m_pInfo->m_nCurPage = 1;
        m_ptPos = QPoint();
        m_pPD = &target;
        // An empty name makes AttachPrinterDC choose the Qt canvas on the preview's target.
        m_strOutputFile.Empty();
        PrintDocument();
        // The canvas was made on the preview's target, so it goes before the callback returns.
        m_pDC.reset();
    });
    m_pPD = nullptr;
    return kPrinted;
}

GPrintDialog* GPrintJob::OnPreparePrinting() { return &m_pInfo->m_dialog; }

bool GPrintJob::SetupPageRange() {
    // Only the job's own dialog is filled in here; for another one the override has to set m_pPD.
    if (m_pPrintDlg != &m_pInfo->m_dialog) return true;
    GPrintDialog& dialog = m_pInfo->m_dialog;
    if (dialog.minPage > dialog.maxPage) dialog.maxPage = dialog.minPage;
    dialog.fromPage = dialog.minPage;
    dialog.toPage = dialog.maxPage;
    dialog.offerPageRange = false;   // every page of the report is printed
    dialog.offerSelection = false;
    m_pPD = dialog.printer;
    return true;
}

int GPrintJob::ShowPrintDialog() { return m_pPrintDlg ? Prompt().ShowPrintDialog(*m_pPrintDlg) : pvn::IDCANCEL; }

bool GPrintJob::GetPrintToFileName(CString& path) {
    if (!m_pPD || m_pPD->outputFormat() != QPrinter::PdfFormat) return true;
    // Qt's dialog asks for the file itself when the user prints to a file.
    if (!m_pPD->outputFileName().isEmpty()) {
        path = CString(m_pPD->outputFileName().toStdWString());
        return true;
    }
    const std::optional<CString> chosen = Prompt().ChooseFile(
        true, PrintText(PrintTexts::kPrintToFileCaption), PrintText(PrintTexts::kPrintToFileFilter),
        PrintText(PrintTexts::kPrintToFileName));
    if (!chosen) return false;
    path = *chosen;
    return true;
}

std::unique_ptr<IPrintCanvas> GPrintJob::AttachPrinterDC() {
    if (!m_pPD) return nullptr;
    // A file is written by our own PDF canvas, much faster than Qt's PDF engine;
    // printers and the preview print through Qt.
    if (!m_strOutputFile.IsEmpty()) return std::make_unique<GPdfCanvas>(*m_pPD);
    return std::make_unique<GQtPrintCanvas>(*m_pPD);
}

void GPrintJob::OnEndPrinting(bool aborted) {
    // The printer settings are the program's: the next dialog offers one copy again.
    if (!aborted && m_pPD) m_pPD->setCopyCount(1);
}

bool GPrintJob::StartDoc(GDocInfo& di) {
    if (m_pDC && m_pDC->StartDoc(di)) return true;
    // A failed start is wound up here, and PrintDocument then returns without ending the document
    // again.
    OnEndPrinting(true);
    EndDoc(true);
    return false;
}

void GPrintJob::EndDoc(bool aborted) {
    if (!m_pDC) return;
    if (aborted)
        m_pDC->AbortDoc();
    else
        m_pDC->EndDoc();
}

void GPrintJob::ComputePageRect() {
    if (!m_pInfo || !m_pDC) return;
    GRect draw{0, 0, m_pDC->HorzRes(), m_pDC->VertRes()};
    GRect margins;
    // Margins count inwards from the page edges: a right margin of 100 on a page 4800 dots wide
    // puts the right edge at 4700.
    if (GetMargins(margins)) {
        draw.left += margins.left;
        draw.top += margins.top;
        draw.right -= margins.right;
        draw.bottom -= margins.bottom;
        draw.Normalize();
    }
    m_rectBody = draw;
    m_pInfo->m_rectDraw = draw;
}

bool GPrintJob::GetMargins(GRect&) { return false; }

void GPrintJob::GetDocInfo(GDocInfo& di) {
    di = GDocInfo{};
    di.cbSize = 20;
    di.docName = L"PVN";
    if (!m_strOutputFile.IsEmpty()) di.output = m_strOutputFile.str();
}
