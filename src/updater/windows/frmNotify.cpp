#include "windows/frmNotify.h"

#include "modGlobal.h"
#include "windows/frmMain.h"

using Caskel::frmMain;
#include "windows/modFrame.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

using namespace modGlobal;

namespace modFrame {
void InstallFontSubstitutes();
}

const QRect frmNotify::kCloseRect(QPoint(171, 9), QPoint(185, 22));
const QRect frmNotify::kLinkHoverRect(QPoint(30, 54), QPoint(164, 67));
const QRect frmNotify::kLinkClickRect(QPoint(28, 54), QPoint(162, 67));

namespace {
QPointer<frmNotify> g_notice;
}

frmNotify* frmNotify::Current() { return g_notice; }

frmNotify::frmNotify(bool complete)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    modFrame::InstallFontSubstitutes();
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("CaskelNotifyForm"));
    setMouseTracking(true);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    setFont(f);

    // Position from the work area.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    m_x = area.x() + area.width() - W;
    m_y = area.y() + area.height();
    // The timers.
    for (QTimer* t : {&tmrShowForm, &tmrHideForm}) {
        t->setInterval(10);
        t->setTimerType(Qt::PreciseTimer);
    }
    connect(&tmrShowForm, &QTimer::timeout, this, &frmNotify::ShowTick);
    connect(&tmrHideForm, &QTimer::timeout, this, &frmNotify::HideTick);
    // The texts.
    const QString app = Run().ScriptSetup.AppShortName;
    m_title = app + (complete ? QStringLiteral(" Update Complete") : QStringLiteral(" Updates Available"));
    m_link = complete ? QStringLiteral("Review Installed Updates") : QStringLiteral("Review and Install Updates");
    // The picture of the notice.
    m_image = QImage(W, H, QImage::Format_RGB32);
    m_image.fill(QColor(237, 237, 235));
    QPainter p(&m_image);
    p.drawPixmap(4, 4, modFrame::ResPicture(301));
    const QString icon = Run().WorkFolder + QStringLiteral("/Notify.ico");
    QPixmap pm;
    if (QFileInfo(icon).isFile() && pm.load(icon))
        m_downloadedIcon = true;
    else
        pm = modFrame::ResPicture(200);
    p.drawPixmap(8, 8, 32, 32, pm);
    p.drawPixmap(171, 9, modFrame::ResPicture(203));
    p.setFont(font());
    p.setPen(Qt::black);
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    p.drawText(QRect(QPoint(44, 10), QPoint(162, 48)), flags, m_title);
    QFont u = font();
    u.setUnderline(true);
    p.setFont(u);
    p.setPen(QColor(0, 0, 160));
    p.drawText(QRect(QPoint(30, 54), QPoint(163, 66)), flags, m_link);
}

frmNotify* frmNotify::Notify(bool complete)
{
    if (g_notice)
        g_notice->close();
    auto* n = new frmNotify(complete);
    if (n->m_image.isNull()) {
        delete n;
        if (frmMain* w = frmMain::Current())
            w->Unload();
        return nullptr;
    }
    g_notice = n;
    n->tmrShowForm.start();
    return n;
}

void frmNotify::Place(int height)
{
    setGeometry(m_x, m_y - height, W, std::max(height, 1));
    if (!isVisible())
        show();
    update();
}

void frmNotify::ShowTick()
{
    if (m_firstTick) {
        m_firstTick = false;
        m_h = 4;
        modFrame::PlayNotifySound();
        QPainter p(&m_image);
        modFrame::DrawEdgeRect(p, 0, W, 0, H, modFrame::EdgeRaised);
        modFrame::DrawEdgeRect(p, 3, W - 3, 3, H - 3, modFrame::EdgeSunkenOuter);
    }
    Place(m_h);
    if (m_h < H)
        m_h += 2;
    else
        tmrShowForm.stop();
}

void frmNotify::HideTick()
{
    Place(m_k);
    if (m_k >= 4) {
        m_k -= 3;
        return;
    }
    tmrHideForm.stop();
    tmrShowForm.stop();
    if (!m_opened)
        if (frmMain* w = frmMain::Current())
            w->Unload();
    close();
}

void frmNotify::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, m_image);
    p.drawPixmap(171, 9, modFrame::ResPicture(m_hot ? 204 : 203));
}

void frmNotify::MoveTo(const QPoint& pos)
{
    const bool inClose = kCloseRect.contains(pos);
    if (inClose) {
        setCursor(Qt::PointingHandCursor);
        if (!m_hot) {
            m_hot = true;
            repaint(kCloseRect);
        }
    } else {
        setCursor(kLinkHoverRect.contains(pos) ? Qt::PointingHandCursor : Qt::ArrowCursor);
        if (m_hot) {
            m_hot = false;
            repaint(kCloseRect);
        }
    }
    m_last = pos;
}

void frmNotify::mouseMoveEvent(QMouseEvent* e) { MoveTo(e->position().toPoint()); }

void frmNotify::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        ClickAt(e->position().toPoint());
}

void frmNotify::ClickAt(const QPoint& pos)
{
    MoveTo(pos);
    if (kCloseRect.contains(m_last)) {
        CloseNotice();
    } else if (kLinkClickRect.contains(m_last)) {
        Run().ScriptSetup.RunMode = 0;
        m_opened = true;
        if (frmMain* w = frmMain::Current())
            w->ShowFromNotice();
        tmrHideForm.start();
    }
}

void frmNotify::CloseNotice()
{
    tRunState& r = Run();
    if (r.RebootPending) {
        const QString head = QStringLiteral("Updates to your ") + r.ScriptSetup.AppShortName
                             + QStringLiteral(" application require your computer to be     ") + QLatin1Char('\r');
        if (r.ScriptSetup.ForceReboots) {
            MsgBox(QStringLiteral("Restart Required"),
                   head + QStringLiteral("restarted. Save your work and click OK to restart your computer now.   "),
                   vbOKOnly, vbExclamation);
            RebootWindows();
        } else {
            const int a = MsgBox(QStringLiteral("Restart Required"),
                                 head + QStringLiteral("restarted. Would you like to restart your computer now?   "),
                                 vbYesNoCancel, vbQuestion);
            if (a == vbCancel)
                return;
            if (a == vbYes)
                RebootWindows();
        }
        // Answered: later means nothing is installed now (the wizard's closing must not restart).
        r.RebootPending = false;
    }
    tmrShowForm.stop();
    tmrHideForm.start();
}
