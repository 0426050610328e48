// The print job: the dialog on the program's printer settings, the output file,
// the document and its end, the copy count, the result codes, and a failure
// while the content is drawn, which aborts the document and says so.
#include <QFile>

#include "GPrintUnit.h"
#include "GQtPrintCanvas.h"
#include "PrintTestSupport.h"
#include "PrintTexts.h"

namespace {

using printtest::ScriptedPrintPrompt;
using Record = GRecordingCanvas::Record;

// A unit that prints rows of one cell until told to stop.
class RowsUnit : public GPrintUnit {
public:
    RowsUnit(GPrintJob* job, int rows) : GPrintUnit(job), m_rows(rows) {}
    bool Print() override {
        GPrintUnit::Print();
        // StartPage and EndPage stand outside the loop, so even a unit of 0 rows prints one page.
        // The pages in between are ended and started by CheckPageBreak.
        StartPage();
        // The abort check ends the loop after a failed drawing call, so the rows still left are
        // not sent to a canvas that has given up.
        for (int row = 0; row < m_rows && !IsAborted(); ++row) {
            // The break is checked before the cell is drawn, so that a row that no longer fits
            // moves to the next page whole.
            CheckPageBreak(kCellHeight);
            PrintColumnText(0, L"row", 0);
            EndRow();
        }
        EndPage();
        return true;
    }

protected:
    void CreateFonts() override { DC()->SelectFont(GPrintFont::CreatePointFont(90, L"Arial")); }
    void SetupPage() override {
        m_nCellHeight = DC()->TextHeight();
        SetMargins(500, 500, 500, 500);
    }
    void DefineColumns() override {
        AddColumn(0, L"Row", 0.5, 0);
        GPrintUnit::DefineColumns();
    }
    void PrintFooter() override { PrintFooterLine(L"footer"); }

private:
    int m_rows;
};

// A job printing rows; its canvas records unless it is told to print for real.
class RowsJob : public GPrintJob {
public:
    explicit RowsJob(int rows, bool recording = true) : m_rows(rows), m_recording(recording) {}

    // Not owned: it points into the canvas handed to the job by AttachPrinterDC. It stays null
    // while no canvas was attached, and also when the job prints for real, so tests may follow it
    // only after a recorded run.
    GRecordingCanvas* canvas = nullptr;
    int attached = 0;
    // The call that is to fail, as its kind and its occurrence counted from 1: {Text, 3} lets two
    // texts through and refuses the third. It is read when the canvas is attached, so it must be
    // set before Print().
    std::optional<std::pair<Record::Kind, int>> failure;

protected:
    std::unique_ptr<IPrintCanvas> AttachPrinterDC() override {
        ++attached;
        if (!m_recording) return GPrintJob::AttachPrinterDC();
        auto recording = std::make_unique<GRecordingCanvas>();
        if (failure) recording->FailOn(failure->first, failure->second);
        canvas = recording.get();
        return recording;
    }
    void PrintContent() override {
        // The unit lives only for this call. Its result is always true and therefore dropped; a
        // failed drawing shows in the result code of the job instead.
        RowsUnit unit(this, m_rows);
        unit.Print();
    }

private:
    int m_rows;
    bool m_recording;
};

class PrintJob : public ::testing::Test {
protected:
    void SetUp() override {
        // The printer settings are shared by the whole test binary, so a copy count left by
        // another test would otherwise reach this one.
        GPrintSetup::Printer().setCopyCount(1);
        m_prompt.outputFile = m_folder.File("out.pdf");
    }
    // Counts the recorded calls of one kind. It needs a job that has attached its recording
    // canvas, since job.canvas is null before that.
    int Count(const RowsJob& job, Record::Kind kind) const {
        int count = 0;
        for (const Record& record : job.canvas->Records()) count += record.kind == kind;
        return count;
    }

    printtest::TempFolder m_folder;
    ScriptedPrintPrompt m_prompt;
};

TEST_F(PrintJob, TheDialogAndTheOutputFileDecideWhetherAndWhereTheDocumentGoes) {
    struct Case {
        const char* what;
        int dialogAnswer;
        bool fileInDialog;
        std::optional<CString> fileAnswer;
        int result;
        int fileQuestions;
        const char* output;   // the document's output file; null: no document
    };
    // The file question comes only when the dialog was confirmed without a file, so a cancelled
    // dialog asks 0 questions although no document results either. In the third row the dialog
    // leaves the name empty, the question is asked once and its answer, asked.pdf, becomes the
    // output of the document.
    const Case cases[] = {
        {"dialog cancelled", pvn::IDCANCEL, true, std::nullopt, GPrintJob::kNotConfirmed, 0, nullptr},
        {"file question cancelled", pvn::IDOK, false, std::nullopt, GPrintJob::kNoOutputFile, 1, nullptr},
        {"file chosen after the dialog", pvn::IDOK, false, CString(L"asked.pdf"), GPrintJob::kPrinted, 1, "asked.pdf"},
        {"file chosen in the dialog", pvn::IDOK, true, std::nullopt, GPrintJob::kPrinted, 0, "out.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPrintPrompt prompt;
        prompt.dialogAnswer = c.dialogAnswer;
        prompt.outputFile = c.fileInDialog ? "out.pdf" : "";
        prompt.chosenFile = c.fileAnswer;
        RowsJob job(3);
        job.SetPrompt(&prompt);
        EXPECT_EQ(c.result, job.Print());
        EXPECT_EQ(c.fileQuestions, prompt.fileQuestions);
        EXPECT_EQ(c.output ? 1 : 0, job.attached);
        // Without a document no canvas was attached, and job.canvas is still null.
        if (!c.output) continue;
        // A finished document is framed by its first and last record: StartDoc, which carries the
        // output file and the name, and EndDoc.
        const Record& start = job.canvas->Records().front();
        ASSERT_EQ(Record::StartDoc, start.kind);
        EXPECT_EQ(CString::FromUtf8(c.output).str(), start.output);
        EXPECT_EQ(L"PVN", start.docName);
        EXPECT_EQ(Record::EndDoc, job.canvas->Records().back().kind);
        EXPECT_TRUE(prompt.told.empty());
    }
}

TEST_F(PrintJob, TheDialogOffersAllPagesOnlyAndTheNextJobOneCopyAgain) {
    m_prompt.copies = 3;
    RowsJob first(1);
    first.SetPrompt(&m_prompt);
    ASSERT_EQ(GPrintJob::kPrinted, first.Print());
    RowsJob second(1);
    second.SetPrompt(&m_prompt);
    ASSERT_EQ(GPrintJob::kPrinted, second.Print());

    ASSERT_EQ(2u, m_prompt.dialogs.size());
    for (const ScriptedPrintPrompt::DialogSeen& seen : m_prompt.dialogs) {
        EXPECT_FALSE(seen.offerPageRange);
        EXPECT_FALSE(seen.offerSelection);
        EXPECT_TRUE(seen.offerPrintToFile);
    }
    // The prompt notes the count it finds before it sets its own 3. The second dialog therefore
    // sees what the first job left behind: 1, not 3.
    EXPECT_EQ(1, m_prompt.dialogs[1].copies);
    EXPECT_EQ(1, GPrintSetup::Printer().copyCount());
}

TEST_F(PrintJob, ADocumentThatCannotStartEndsTheJobWithTheCopiesAsChosen) {
    m_prompt.copies = 3;
    RowsJob job(1);
    job.failure = std::make_pair(Record::StartDoc, 1);
    job.SetPrompt(&m_prompt);
    EXPECT_EQ(GPrintJob::kSetupFailed, job.Print());
    // Only a printed document resets the copy count, so the 3 chosen in the dialog is still there.
    EXPECT_EQ(3, GPrintSetup::Printer().copyCount());
    // A refused call leaves no record of itself. The abort is thus the only entry, and no page was
    // started.
    ASSERT_EQ(1u, job.canvas->Records().size());
    EXPECT_EQ(Record::AbortDoc, job.canvas->Records().front().kind);
    EXPECT_TRUE(m_prompt.told.empty());
}

TEST_F(PrintJob, AFailureWhileDrawingAbortsTheDocumentAndSaysSo) {
    struct Case {
        Record::Kind kind;
        int occurrence;
    };
    // A text of the third row, the end of the first page (60 rows fill it), the
    // start of the second page, and the end of the document.
    for (const Case& c : {Case{Record::Text, 3}, Case{Record::EndPage, 1}, Case{Record::StartPage, 2},
                          Case{Record::EndDoc, 1}}) {
        SCOPED_TRACE(c.kind);
        ScriptedPrintPrompt prompt;
        prompt.outputFile = m_folder.File("failed.pdf");
        prompt.copies = 2;
        RowsJob job(100);
        job.failure = std::make_pair(c.kind, c.occurrence);
        job.SetPrompt(&prompt);
        // The case before leaves 2 behind. Starting from 1 makes sure that the 2 expected below
        // was chosen in the dialog of this case.
        GPrintSetup::Printer().setCopyCount(1);

        EXPECT_EQ(GPrintJob::kDrawingFailed, job.Print());
        ASSERT_EQ(1u, prompt.told.size());
        EXPECT_EQ(PrintText(PrintTexts::kDrawingFailed), prompt.told.front());
        EXPECT_EQ(2, GPrintSetup::Printer().copyCount());   // not reset: nothing was printed
        if (c.kind == Record::Text) {
            // The third text is the one refused, so two are on record, and the other 97 rows were
            // not drawn.
            EXPECT_EQ(2u, job.canvas->Texts().size());
        }
        if (c.kind == Record::EndPage) {
            // The second page must not start when the first could not be ended.
            EXPECT_EQ(1, job.canvas->PagesStarted());
        }
        EXPECT_EQ(0, Count(job, Record::EndDoc));
        // Nothing is drawn once the canvas failed; the document is aborted at once.
        EXPECT_EQ(c.kind == Record::EndDoc ? Record::EndPage : Record::AbortDoc, job.canvas->Records().back().kind);
        // When EndDoc itself is refused, no abort follows it and the last record is the end of the
        // last page. The other three cases abort exactly once.
        EXPECT_EQ(c.kind == Record::EndDoc ? 0 : 1, Count(job, Record::AbortDoc));
    }
    // The last case leaves 2 copies in the shared settings.
    GPrintSetup::Printer().setCopyCount(1);
}

TEST_F(PrintJob, ThePreviewShowsTheSameDocumentFromPageOneOnEveryRepaint) {
    // This job attaches the real canvas, so the test reads the PDF and not the records; job.canvas
    // stays null.
    RowsJob job(70, false);
    job.SetPrompt(&m_prompt);
    // One job paints twice, each time on a new printer and into a file of its own, so the second
    // run has to work with whatever state the first one left in the job.
    for (const char* file : {"preview1.pdf", "preview2.pdf"}) {
        m_prompt.previewFile = m_folder.File(file);
        EXPECT_EQ(GPrintJob::kPrinted, job.Preview());
        const std::string text = printtest::PdfText(m_prompt.previewFile);
        EXPECT_NE(std::string::npos, text.find("row")) << file;
        EXPECT_NE(std::string::npos, text.find("\f")) << file;   // two pages
    }
    EXPECT_TRUE(m_prompt.dialogs.empty());
}

TEST_F(PrintJob, AnAbortedDocumentRemovesTheFileItWroteAndNoOther) {
    struct Case {
        const char* what;
        bool documentNamesTheFile;
        bool fileRemains;
    };
    // The printer has the same output file in both cases. Only the document info differs: the file
    // is removed when the info names it and stays when the output there is empty.
    for (const Case& c : {Case{"printed to a file", true, false}, Case{"printed on a printer set to a file", false, true}}) {
        SCOPED_TRACE(c.what);
        const QString file = QString::fromStdString(m_folder.File("aborted.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        GQtPrintCanvas canvas(printer);
        GDocInfo info{20, L"PVN", c.documentNamesTheFile ? file.toStdWString() : std::wstring()};
        ASSERT_TRUE(canvas.StartDoc(info));
        ASSERT_TRUE(canvas.StartPage());
        EXPECT_TRUE(canvas.DrawText(L"text", GRect{0, 0, 1000, 100}, 0));
        canvas.AbortDoc();
        EXPECT_EQ(c.fileRemains, QFile::exists(file));
        // Both cases use one file name, so the file that remains is cleared away here.
        QFile::remove(file);
    }
}

} // namespace
