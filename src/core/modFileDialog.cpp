#include "modFileDialog.h"

#include <QApplication>
#include <QFileDialog>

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
} // namespace

QString GetSaveFileName(const QString& caption, const QString& suggested, const QString& filter, QWidget* owner)
{
    if (CurrentAsker())
        return CurrentAsker()(caption, suggested, filter);
    return QFileDialog::getSaveFileName(owner ? owner : QApplication::activeWindow(), caption, suggested, filter);
}

QString GetOpenFileName(const QString& caption, const QString& suggested, const QString& filter, QWidget* owner)
{
    if (CurrentOpenAsker())
        return CurrentOpenAsker()(caption, suggested, filter);
    return QFileDialog::getOpenFileName(owner ? owner : QApplication::activeWindow(), caption, suggested, filter);
}

OpenAsker SetOpenAsker(OpenAsker asker) { return std::exchange(CurrentOpenAsker(), std::move(asker)); }

SaveAsker SetSaveAsker(SaveAsker asker) { return std::exchange(CurrentAsker(), std::move(asker)); }

} // namespace modFileDialog
