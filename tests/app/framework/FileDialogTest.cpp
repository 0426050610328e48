// The program's file dialog in German: a file's date and size in the language's
// formats (not the system's, which shows "Dec" and "1.5 KiB"), and every
// column heading and text of the detail view whole (a folder's "Verzeichnis"
// was cut to "Ver…nis").
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyle>
#include <QTranslator>
#include <QTreeView>

#include "CFileDialog.h"
#include "GuiTestSupport.h"

// The test sets up German, opens the dialog on a temporary folder holding one file of known size
// and date and one subfolder, waits until both are listed, then compares cell texts and column
// widths with what Qt's German locale and font metrics give. The locale and translator have to be
// in place before the dialog is built and are undone after it is gone. This overload lets a failed
// comparison show a string as readable text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// The program's German set-up while it lives: the default locale and Qt's own texts.
class GermanQt {
public:
    // The default locale is saved before it is replaced, so that the destructor can give later
    // tests in the same process the one they started with.
    GermanQt() : m_before(QLocale()) {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        m_loaded = m_qt.load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        if (m_loaded) QCoreApplication::installTranslator(&m_qt);
    }
    ~GermanQt() {
        if (m_loaded) QCoreApplication::removeTranslator(&m_qt);
        QLocale::setDefault(m_before);
    }
    bool Loaded() const { return m_loaded; }

private:
    QLocale m_before;
    QTranslator m_qt;
    bool m_loaded = false;
};

// Returns -1 when no row has the name, which is also the result while the model has not listed the
// folder yet; the polling below relies on that.
int RowNamed(const QAbstractItemModel& model, const QModelIndex& folder, const QString& name) {
    for (int row = 0; row < model.rowCount(folder); ++row)
        if (model.index(row, 0, folder).data().toString() == name) return row;
    return -1;
}

} // namespace

TEST(FileDialog, GermanShowsGermanDatesAndSizesAndWholeHeadings) {
    // Declared before the dialog, so it is destroyed after it.
    const GermanQt german;
    ASSERT_TRUE(german.Loaded()) << "Qt's German texts are missing (qt6-translations-l10n)";
    guitest::TempFolder folder;
    folder.Write("Probe.par", std::string(1500, 'x'));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder.File("Unterordner"))));
    // A December date, because the English and German short month names differ there (Dec, Dez).
    const QDateTime written(QDate(2025, 12, 3), QTime(10, 20));
    {
        // The time is set after the content is written, since writing would move it to now. The
        // block closes the file before the dialog reads the folder.
        QFile file(QString::fromStdString(folder.File("Probe.par")));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    }

    CFileDialog dialog(nullptr, QStringLiteral("Öffnen"), QString::fromStdString(folder.Path()), QStringLiteral("*"));
    dialog.setViewMode(QFileDialog::Detail);
    dialog.resize(700, 420);
    dialog.show();
    QTreeView* view = dialog.DetailView();
    ASSERT_NE(view, nullptr) << "not Qt's own dialog";
    // The file model fills in the background, so the rows appear some time after the dialog is
    // shown. Both are awaited because the width checks below need the folder's texts as well as
    // the file's.
    ASSERT_TRUE(guitest::PollUntil([&] {
        return RowNamed(*view->model(), view->rootIndex(), "Probe.par") >= 0 &&
               RowNamed(*view->model(), view->rootIndex(), "Unterordner") >= 0;
    }));
    guitest::ProcessEvents();
    guitest::SaveSnapshot(&dialog, "file_dialog_german");

    const QAbstractItemModel& model = *view->model();
    const int row = RowNamed(model, view->rootIndex(), "Probe.par");
    const QLocale language(QLocale::German, QLocale::Germany);
    const QString date = model.index(row, 3, view->rootIndex()).data().toString();
    EXPECT_EQ(date, language.toString(written, QLocale::ShortFormat));
    EXPECT_FALSE(date.contains(QStringLiteral("Dec"))) << date.toStdString();
    // 1500 bytes are 1500 / 1024 = 1.46 KiB at the locale's default two decimals, written with a
    // comma in German.
    EXPECT_EQ(model.index(row, 1, view->rootIndex()).data().toString(), language.formattedDataSize(1500));

    const QHeaderView& header = *view->header();
    // The style's margin is needed on both sides of a heading, hence twice.
    const int margins = 2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    for (int column = 0; column < header.count(); ++column) {
        const QString heading = model.headerData(column, Qt::Horizontal).toString();
        EXPECT_GE(header.sectionSize(column), header.fontMetrics().horizontalAdvance(heading) + margins)
            << heading.toStdString();
        // The name column's heading has already been checked above; only its cell texts are
        // exempt.
        if (column == 0) continue;   // the name column takes the room that is left
        for (int shown = 0; shown < model.rowCount(view->rootIndex()); ++shown) {
            const QString text = model.index(shown, column, view->rootIndex()).data().toString();
            // Measured with the view's font, as cells may be drawn in another font than the
            // header.
            EXPECT_GE(header.sectionSize(column), view->fontMetrics().horizontalAdvance(text))
                << heading.toStdString() << ": " << text.toStdString();
        }
    }
}
