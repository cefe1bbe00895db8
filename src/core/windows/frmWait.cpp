/*
 * Shows a non-modal wait box whose text acts as a link. The label and the frame around it pass
 * their events through eventFilter, which underlines the text under the pointer, clears the line
 * once the pointer is on the frame, and opens the licence on a left click.
 */
#include "frmWait.h"

#include "cApplication.h"
#include "modControls.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

frmWait::frmWait(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmWait"));
    setWindowTitle(QStringLiteral("Attendere...."));
    // Closing only hides the box, so its owner can show it again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setModal(false);

    FramePlus = new QFrame(this);
    FramePlus->setObjectName(QStringLiteral("FramePlus"));
    FramePlus->setFrameShape(QFrame::StyledPanel);
    // Without tracking, Qt sends move events only while a button is held, and hovering would go
    // unnoticed.
    FramePlus->setMouseTracking(true);

    lblTitle = new QLabel(DefaultText, FramePlus);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(10);
    lblTitle->setFont(f);
    lblTitle->setAlignment(Qt::AlignCenter);
    lblTitle->setWordWrap(true);
    lblTitle->setMouseTracking(true);
    lblTitle->setCursor(Qt::PointingHandCursor);

    hLine2 = modControls::NewSeparator(FramePlus, "hLine2");

    auto* inner = new QVBoxLayout(FramePlus);
    inner->addWidget(lblTitle);
    inner->addWidget(hLine2);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(FramePlus);
    resize(360, 110);

    // Installed last, because eventFilter compares against both pointers, which must be set by
    // then.
    lblTitle->installEventFilter(this);
    FramePlus->installEventFilter(this);
}

void frmWait::SetUnderline(bool on)
{
    QFont f = lblTitle->font();
    // Moves arrive in quick succession; the font is set only when the state changes.
    if (f.underline() != on) {
        f.setUnderline(on);
        lblTitle->setFont(f);
    }
}

bool frmWait::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblTitle) {
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
            SetUnderline(true);
            // Consumed here, or the frame would take it and clear the underline.
            return event->type() == QEvent::MouseMove;
        }
        else if (event->type() == QEvent::MouseButtonRelease
                 && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // With no application object the click does nothing, but is still consumed.
            if (cApplication* app = cApplication::Instance())
                app->License();
            return true;
        }
    } else if (watched == FramePlus && event->type() == QEvent::MouseMove) {
        SetUnderline(false);
    }
    return QDialog::eventFilter(watched, event);
}
