/*
 * Asks the user for a file name with Qt's own file dialog, adapted to the program's language, or
 * through a replacement function when one is set. The two public Get functions look for their
 * replacement first and otherwise go through Ask, which runs the dialog made by BuildDialog. An
 * empty result means that no file was chosen. Opening and saving have separate replacements, so
 * setting one leaves the other's dialog in use.
 */
#include "modFileDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace modFileDialog {

namespace {
SaveAsker& CurrentAsker()
{
    static SaveAsker asker;
    return asker;
}
OpenAsker& CurrentOpenAsker()
{
    static OpenAsker asker;
    return asker;
}

// Qt's file list writes sizes and dates in the machine's locale and names
// its types in texts its Italian translation lacks: the program's own
// locale and Italian names instead.
class ItalianFiles : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Columns 1, 2 and 3 are the file model's size, type and date. The name column, other roles
    // such as icons, and a source that is no file system model pass through unchanged.
    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files || role != Qt::DisplayRole || index.column() < 1 || index.column() > 3)
            return QIdentityProxyModel::data(index, role);
        // The index belongs to this proxy, and the file model understands only its own, so it is
        // mapped before fileInfo is asked.
        const QModelIndex source = mapToSource(index);
        const QFileInfo info = files->fileInfo(source);
        const QLocale locale;
        switch (index.column()) {
        case 1:
            return info.isDir() ? QString() : locale.formattedDataSize(info.size());
        case 2:
            if (info.isDir())
                return QStringLiteral("Cartella");
            return info.suffix().isEmpty() ? QStringLiteral("File") : QStringLiteral("File ") + info.suffix();
        default:
            return locale.toString(info.lastModified(), QLocale::ShortFormat);
        }
    }
};

// The list's columns as wide as their headings, the dates' one as a date
// and a time; once shown, the dialog widens to show every column.
void FitHeadings(QFileDialog& dialog)
{
    // Day, month, hour and minute all have two digits here, so a real date does not need more
    // digits than the sample.
    const QString sample = QLocale().toString(QDateTime(QDate(2026, 12, 28), QTime(23, 58)), QLocale::ShortFormat);
    for (QTreeView* tree : dialog.findChildren<QTreeView*>()) {
        QHeaderView* header = tree->header();
        for (int c = 0; c < header->count(); ++c) {
            int need = header->sectionSizeHint(c);
            if (c == 3)
                need = std::max(need, tree->fontMetrics().horizontalAdvance(sample) + 16);
            header->resizeSection(c, std::max(header->sectionSize(c), need));
        }
        // The viewport has its real width only once the dialog is laid out, so the check waits for
        // the event loop. With the dialog as context the timer is dropped if the dialog goes
        // first, which keeps the captured reference valid; the tree is watched by the QPointer.
        QPointer<QTreeView> guard(tree);
        QTimer::singleShot(0, &dialog, [guard, &dialog] {
            if (!guard || !guard->isVisible())
                return;
            // Columns of 700 pixels in a viewport of 620 widen the dialog by 80, up to the
            // screen's width less 40. A dialog already wider than that limit keeps its width.
            const int missing = guard->header()->length() - guard->viewport()->width();
            const QScreen* screen = dialog.screen();
            const int widest = screen ? screen->availableGeometry().width() - 40 : dialog.width();
            if (missing > 0)
                dialog.resize(std::min(dialog.width() + missing, std::max(widest, dialog.width())), dialog.height());
        });
    }
}

QString Ask(QFileDialog::AcceptMode mode, const QString& caption, const QString& suggested, const QString& filter,
            QWidget* owner)
{
    const std::unique_ptr<QFileDialog> dialog =
        BuildDialog(mode == QFileDialog::AcceptSave, caption, suggested, filter, owner);
    if (dialog->exec() != QDialog::Accepted)
        return {};
    return dialog->selectedFiles().value(0);
}
} // namespace

// The dialog belongs to the returned pointer but also has a parent widget, when there is an owner
// or an active window. The pointer must be released before that parent is destroyed, or the dialog
// would be deleted twice.
std::unique_ptr<QFileDialog> BuildDialog(bool save, const QString& caption, const QString& suggested,
                                         const QString& filter, QWidget* owner)
{
    auto dialog = std::make_unique<QFileDialog>(owner ? owner : QApplication::activeWindow(), caption, suggested, filter);
    // Qt's own dialog, which the program can give its locale; a desktop's
    // dialog follows the machine's.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setLocale(QLocale());
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Needs DontUseNativeDialog to be set already, since Qt ignores a proxy model on a native
    // dialog. It also comes before FitHeadings, which measures the headings of the model in place.
    // The dialog owns the proxy.
    dialog->setProxyModel(new ItalianFiles(dialog.get()));
    FitHeadings(*dialog);
    return dialog;
}

QString GetSaveFileName(const QString& caption, const QString& suggested, const QString& filter, QWidget* owner)
{
    // A replacement is not told the owner, and its answer is returned unchecked.
    if (CurrentAsker())
        return CurrentAsker()(caption, suggested, filter);
    return Ask(QFileDialog::AcceptSave, caption, suggested, filter, owner);
}

QString GetOpenFileName(const QString& caption, const QString& suggested, const QString& filter, QWidget* owner)
{
    if (CurrentOpenAsker())
        return CurrentOpenAsker()(caption, suggested, filter);
    return Ask(QFileDialog::AcceptOpen, caption, suggested, filter, owner);
}

// Returns the previous function so that the caller can put it back; an empty one brings the dialog
// back.
OpenAsker SetOpenAsker(OpenAsker asker) { return std::exchange(CurrentOpenAsker(), std::move(asker)); }

SaveAsker SetSaveAsker(SaveAsker asker) { return std::exchange(CurrentAsker(), std::move(asker)); }

} // namespace modFileDialog
