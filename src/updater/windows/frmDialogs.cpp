/*
 * Builds the updater's modal windows on one base class that supplies frame, title bar, buttons and
 * drawn texts. Each constructor paints icon and text into the form's image, adds its buttons and
 * ends with SetCaptionButtons, which ties the title bar to the window's activation. The static
 * functions create the dialog on the stack, beep and run it with ShowModal; where there is a
 * choice, a button's Click stores it in Answer and closes the window, and the function returns it.
 * Closing a dialog brings a visible wizard back to the front, except after the message window.
 */
#include "windows/frmDialogs.h"

#include "modGlobal.h"
#include "windows/frmMain.h"

using Caskel::frmMain;

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QPainter>

using namespace modGlobal;
using modFrame::Px;

namespace modFrame {
void InstallFontSubstitutes()
{
    // The wizard and each dialog call this, and Qt would add the substitutes to its lists again at
    // each call.
    static bool done = false;
    if (done)
        return;
    done = true;
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Verdana"), QStringLiteral("Liberation Sans"));
}
} // namespace modFrame

// --- common ----------------------------------------------------------------------
cUpdDialog::cUpdDialog(int widthTwips, int heightTwips, const QString& title, bool inTaskBar)
{
    modFrame::InstallFontSubstitutes();
    // The dialogs live on the stack and Answer is read after closing, so Qt must not delete them
    // on close.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(title);
    setWindowFlags(inTaskBar ? Qt::Window | Qt::FramelessWindowHint : Qt::Tool | Qt::FramelessWindowHint);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(237, 237, 235));
    setPalette(pal);
    setAutoFillBackground(true);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    setFont(f);
    setFixedSize(Px(widthTwips), Px(heightTwips));
    modFrame::SetFormFrame(this);
}

cUpdDialog::~cUpdDialog()
{
    // The buttons are child widgets and are destroyed after this class's own members. A
    // deactivation reported in between would run the FormActivate slot on an m_caption that is
    // already gone.
    for (ccXPButton* b : findChildren<ccXPButton*>())
        b->disconnect(this);
}

ccXPButton* cUpdDialog::AddButton(const QString& name, const QString& caption, int leftTwips, int topTwips)
{
    auto* b = new ccXPButton(this, name, caption);
    b->setGeometry(Px(leftTwips), Px(topTwips), Px(1185), Px(375));
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    // Replaces the Verdana font that the button's constructor sets, to match the dialog's texts.
    b->setFont(f);
    b->SetFocusRect(false);
    return b;
}

void cUpdDialog::SetCaptionButtons(ccXPButton* captionButton, ccXPButton* focusButton, const QString& caption)
{
    m_caption = caption;
    m_focusButton = focusButton;
    connect(captionButton, &ccXPButton::FormActivate, this, [this](int state) {
        if (state == 1 && m_focusButton)
            m_focusButton->setFocus();
        // A minimized or hidden window is not redrawn; frmUpdateMessage alone, recognised by its
        // exact class, is redrawn while hidden.
        if (isMinimized() || (!isVisible() && metaObject() != &frmUpdateMessage::staticMetaObject))
            return;
        modFrame::DrawTitleBar(this, state, m_caption, false);
    });
    // Drawn once as active before the window shows.
    modFrame::DrawTitleBar(this, 1, m_caption, false);
    focusButton->setFocus();
}

void cUpdDialog::DrawIcon(int id, int x, int y)
{
    // Painting goes into the form's stored image and not onto the window, so it can be done from a
    // constructor, outside a paint event.
    QPainter p(&Image());
    p.drawPixmap(x, y, 32, 32, modFrame::ResPicture(id));
}

void cUpdDialog::DrawText(const QString& text, int left, int top, int right, int bottom, bool prefix)
{
    QPainter p(&Image());
    p.setFont(font());
    p.setPen(Qt::black);
    // right and bottom lie just outside the text area, while a QRect made of two points includes
    // both. Left 58 and right 410 thus give a width of 352.
    const QRect r(QPoint(left, top), QPoint(right - 1, bottom - 1));
    p.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | (prefix ? Qt::TextShowMnemonic : 0), text);
}

void cUpdDialog::closeEvent(QCloseEvent* e)
{
    e->accept();
    // A wizard that is hidden, as in a silent run, stays hidden.
    if (m_backToWizard)
        if (frmMain* w = frmMain::Current(); w && w->isVisible()) {
            w->raise();
            w->activateWindow();
        }
}

// --- frmExit ---------------------------------------------------------------------
frmExit::frmExit() : cUpdDialog(5505, 2025, QStringLiteral("CaskelAppExitForm"), false)
{
    m_text = ResText(408);
    DrawIcon(202, 16, 38);
    DrawText(m_text, 58, 46, 410, 73);
    cmdYes = AddButton(QStringLiteral("cmdYes"), QStringLiteral("&Yes"), 2760, 1410);
    cmdNo = AddButton(QStringLiteral("cmdNo"), QStringLiteral("&No"), 4050, 1410);
    connect(cmdYes, &ccXPButton::Click, this, [this] {
        Answer = 1;
        close();
    });
    connect(cmdNo, &ccXPButton::Click, this, [this] {
        Answer = 0;
        close();
    });
    // The focus starts on No, so pressing Enter straight away does not end the program.
    SetCaptionButtons(cmdYes, cmdNo, Run().ScriptSetup.AppShortName + QStringLiteral(" Novalink"));
}

int frmExit::ShowYesNo()
{
    frmExit dlg;
    QApplication::beep();
    ShowModal(dlg);
    return dlg.Answer;
}

// --- frmDLError ------------------------------------------------------------------
frmDLError::frmDLError(int fileNumber, int errorKind)
    : cUpdDialog(6435, 2805, QStringLiteral("CaskelDownloadErrorForm"), true)
{
    // f can be null; the update then counts as optional and its description stays empty.
    const tScriptFile* f = File(fileNumber);
    const bool must = f && f->MustUpdate;
    DrawIcon(201, 14, 36);
    m_first = QStringLiteral("Novalink experienced a ")
              + (errorKind == 1 ? QStringLiteral("connection error") : QStringLiteral("transfer error"))
              + QStringLiteral(" while attempting to download update component '") + (f ? f->Description : QString())
              + QStringLiteral(" '.");
    DrawText(m_first, 56, 38, 410, 73);
    cmd[0] = AddButton(QStringLiteral("cmd0"), QStringLiteral("&Riprova"), 5010, 2220);
    cmd[0]->setToolTip(QStringLiteral("Attempt this download again"));
    cmd[1] = AddButton(QStringLiteral("cmd1"), QStringLiteral("C&ontinua"), 3720, 2220);
    cmd[1]->setToolTip(QStringLiteral("Continue Novalink without this file"));
    cmd[2] = AddButton(QStringLiteral("cmd2"), QStringLiteral("&Annulla"), 2430, 2220);
    cmd[2]->setToolTip(QStringLiteral("Cancel and exit Novalink"));
    // For a required file Cancel moves onto Continue's place and covers it, which works because
    // Cancel is raised last. Continue also leaves the Tab order.
    cmd[1]->raise();
    cmd[2]->raise();
    if (must) {
        cmd[2]->move(cmd[1]->pos());
        cmd[1]->setFocusPolicy(Qt::NoFocus);
        m_second = ResText(406);
    } else {
        m_second = ResText(407);
    }
    // Without the prefix a "&" in this text is drawn as it stands.
    DrawText(m_second, 56, 80, 410, 133, false);
    for (int i = 0; i < 3; ++i)
        connect(cmd[i], &ccXPButton::Click, this, [this, i] {
            // The button's index is the answer itself, so the order of cmd must match the cases in
            // frmMain::ucDL_DownloadComplete.
            Answer = i;
            close();
        });
    SetCaptionButtons(cmd[0], cmd[0], QStringLiteral("Component Download Error"));
}

int frmDLError::RequestAction(const QString& fileNumber, int errorKind)
{
    frmDLError dlg(fileNumber.toInt(), errorKind);
    // Takes off a wait cursor, so that the question is shown with the normal pointer.
    QApplication::restoreOverrideCursor();
    QApplication::beep();
    ShowModal(dlg);
    return dlg.Answer;
}

// --- frmCloseApp -----------------------------------------------------------------
frmCloseApp::frmCloseApp() : cUpdDialog(5820, 2400, QStringLiteral("CaskelAppWarningForm"), false)
{
    const QString app = Run().ScriptSetup.AppShortName;
    DrawIcon(201, 14, 36);
    m_text = QStringLiteral("Novalink has found an instance of ") + app + ResText(409) + app + ResText(410);
    DrawText(m_text, 58, 36, 370, 105);
    cmdContinue = AddButton(QStringLiteral("cmdContinue"), QStringLiteral("C&ontinua"), 4350, 1800);
    connect(cmdContinue, &ccXPButton::Click, this, [this] {
        Answer = true;
        close();
    });
    SetCaptionButtons(cmdContinue, cmdContinue, QStringLiteral("Warning - Update Application Running"));
}

bool frmCloseApp::WarnAppIsRunning()
{
    frmCloseApp dlg;
    QApplication::beep();
    QApplication::restoreOverrideCursor();
    ShowModal(dlg);
    // An interactive run goes back to the wait cursor while the installation continues; the wizard
    // removes it when it is done.
    if (Run().ScriptSetup.RunMode == 0)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    return dlg.Answer;
}

// --- frmUpdateMessage --------------------------------------------------------------
frmUpdateMessage::frmUpdateMessage() : cUpdDialog(5850, 3870, QString(), true)
{
    // The wizard hides itself before this window opens during unloading, so there is nothing to
    // bring back.
    m_backToWizard = false;
    DrawIcon(207, 16, 38);
    m_text = ResText(411);
    DrawText(m_text, 58, 46, 410, 73);
    {
        // The block ends the painter before SetCaptionButtons draws, since Qt allows one active
        // painter on an image. The 1 is taken off because drawRect's outline covers one pixel more
        // than the given width and height.
        QPainter p(&Image());
        p.setPen(QColor(122, 131, 143));
        p.drawRect(Px(270), Px(1260), Px(5265) - 1, Px(1875) - 1);
    }
    txtInfo = new QPlainTextEdit(this);
    txtInfo->setObjectName(QStringLiteral("txtInfo"));
    txtInfo->setReadOnly(true);
    txtInfo->setFrameShape(QFrame::NoFrame);
    txtInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtInfo->setGeometry(Px(300), Px(1290), Px(5205), Px(1815));
    txtInfo->setPlainText(Run().UpdateMessages);
    cmdOK = AddButton(QStringLiteral("cmdOK"), QStringLiteral("&OK"), 4350, 3300);
    connect(cmdOK, &ccXPButton::Click, this, &QWidget::close);
    SetCaptionButtons(cmdOK, cmdOK, Run().ScriptSetup.AppLongName);
}

void frmUpdateMessage::ShowMessages()
{
    frmUpdateMessage dlg;
    QApplication::beep();
    ShowModal(dlg);
}
