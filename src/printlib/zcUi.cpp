/*
 * Shows message boxes, modal dialogs and the save-file question through replaceable functions.
 * Each of these three calls looks in its slot and uses the function installed there, or the Qt
 * default when the slot is empty. The setters swap a slot's content and hand back the old one, so
 * a caller can put it back later. Hourglass sets the wait cursor for a scope.
 */
#include "zcUi.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QStandardPaths>

namespace zcUi {

namespace {

int DefaultMsgBox(const QString& prompt, int style, const QString& title)
{
    QMessageBox box;
    box.setWindowTitle(title);
    box.setText(prompt);
    // A style packs two choices into one number: the icon in the bits of 0x70, the buttons in the
    // low four. YesNo + Question is 36, which splits into 32 and 4.
    switch (style & 0x70) {
    case Critical: box.setIcon(QMessageBox::Critical); break;
    case Question: box.setIcon(QMessageBox::Question); break;
    case Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Information: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    switch (style & 0x0F) {
    case OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    switch (box.exec()) {
    case QMessageBox::Cancel: return Cancel;
    case QMessageBox::Yes: return Yes;
    case QMessageBox::No: return No;
    default: return Ok;
    }
}

int DefaultShowModal(QDialog& dialog)
{
    return dialog.exec();
}

QString DefaultSaveFileName(const QString& caption, const QString& suggested, const QString& filter)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, suggested, filter);
}

MsgBoxFn& MsgBoxSlot()
{
    // A local static is created at first use, so a slot can be filled even during static
    // initialization elsewhere.
    static MsgBoxFn fn;
    return fn;
}

ShowModalFn& ShowModalSlot()
{
    static ShowModalFn fn;
    return fn;
}

SaveFileNameFn& SaveFileNameSlot()
{
    static SaveFileNameFn fn;
    return fn;
}

} // namespace

int MsgBox(const QString& prompt, int style, const QString& title)
{
    if (MsgBoxSlot())
        return MsgBoxSlot()(prompt, style, title);
    return DefaultMsgBox(prompt, style, title);
}

int ShowModal(QDialog& dialog)
{
    if (ShowModalSlot())
        return ShowModalSlot()(dialog);
    return DefaultShowModal(dialog);
}

QString GetSaveFileName(const QString& caption, const QString& suggested, const QString& filter)
{
    if (SaveFileNameSlot())
        return SaveFileNameSlot()(caption, suggested, filter);
    return DefaultSaveFileName(caption, suggested, filter);
}

MsgBoxFn SetMsgBox(MsgBoxFn fn)
{
    return std::exchange(MsgBoxSlot(), std::move(fn));
}

ShowModalFn SetShowModal(ShowModalFn fn)
{
    return std::exchange(ShowModalSlot(), std::move(fn));
}

QString DocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The reported location can be empty or name a folder that does not exist; both cases fall
    // back to the home folder.
    return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}

SaveFileNameFn SetGetSaveFileName(SaveFileNameFn fn)
{
    return std::exchange(SaveFileNameSlot(), std::move(fn));
}

Hourglass::Hourglass()
{
    // The cursor is overridden only under a QApplication. m_set records that one was pushed, so
    // the destructor pops only its own and hourglasses can nest.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_set = true;
    }
}

Hourglass::~Hourglass()
{
    if (m_set)
        QApplication::restoreOverrideCursor();
}

} // namespace zcUi
