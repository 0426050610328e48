#include "CFileDialog.h"

#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTreeView>

#include <algorithm>

namespace {

// The file system model formats a file's date and size in the system's locale;
// these two columns are given in the default locale, which the program sets to
// its language.
class LanguageFormats : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    enum Column { kName, kSize, kType, kDate };

    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole && (index.column() == kSize || index.column() == kDate)) {
            if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel())) {
                const QModelIndex source = mapToSource(index);
                const QLocale language;
                if (index.column() == kDate) return language.toString(files->lastModified(source), QLocale::ShortFormat);
                if (files->isDir(source)) return QString();
                return language.formattedDataSize(files->size(source));
            }
        }
        return QIdentityProxyModel::data(index, role);
    }
};

} // namespace

CFileDialog::CFileDialog(QWidget* parent, const QString& caption, const QString& directory, const QString& filter)
    : QFileDialog(parent, caption, directory, filter) {
    setOption(QFileDialog::DontUseNativeDialog, true);
    auto* formats = new LanguageFormats(this);
    setProxyModel(formats);
    // A folder's rows come in after the dialog shows: the columns follow them.
    if (auto* files = qobject_cast<QFileSystemModel*>(formats->sourceModel()))
        connect(files, &QFileSystemModel::directoryLoaded, this, [this] { FitColumns(); }, Qt::QueuedConnection);
}

QTreeView* CFileDialog::DetailView() const { return findChild<QTreeView*>(QStringLiteral("treeView")); }

void CFileDialog::showEvent(QShowEvent* event) {
    QFileDialog::showEvent(event);
    FitColumns();
}

void CFileDialog::FitColumns() {
    QTreeView* view = DetailView();
    if (!view) return;
    QHeaderView* header = view->header();
    // The name column takes what is left; the others are as wide as their
    // heading and their longest text (a German type such as "Verzeichnis").
    for (int column = 0; column < header->count(); ++column) {
        int wanted = header->sectionSizeHint(column);
        if (column != LanguageFormats::kName) wanted = std::max(wanted, static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(column));
        if (header->sectionSize(column) < wanted) header->resizeSection(column, wanted);
    }
    // The name column gives up what the others took, as far as its heading lets it.
    int others = 0;
    for (int column = 0; column < header->count(); ++column)
        if (column != LanguageFormats::kName && !header->isSectionHidden(column)) others += header->sectionSize(column);
    const int left = view->viewport()->width() - others;
    const int name = std::max(header->sectionSizeHint(LanguageFormats::kName), left);
    if (header->sectionSize(LanguageFormats::kName) > name) header->resizeSection(LanguageFormats::kName, name);
}
