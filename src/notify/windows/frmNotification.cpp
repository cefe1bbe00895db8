#include "windows/frmNotification.h"
#include "modNotify.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace {

constexpr int GrowStep = 20;        // twips per tick
constexpr int TickInterval = 15;    // ms
constexpr int StartHeight = 10;     // twips

int ToPixels(int twips)
{
    return qRound(double(twips) / frmNotification::TwipsPerPixel);
}

// The picture of a notice that brings none: an orange warning triangle with a
// white exclamation mark.
QPixmap WarningPicture()
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    triangle.moveTo(16, 2);
    triangle.lineTo(30.5, 29);
    triangle.lineTo(1.5, 29);
    triangle.closeSubpath();
    p.setPen(QPen(QColor(176, 96, 0), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(255, 153, 0));
    p.drawPath(triangle);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    QPainterPath bar;
    bar.moveTo(14, 10);
    bar.lineTo(18, 10);
    bar.lineTo(17, 21);
    bar.lineTo(15, 21);
    bar.closeSubpath();
    p.drawPath(bar);
    p.drawEllipse(QRectF(14.25, 22.5, 3.5, 3.5));
    return picture;
}

} // namespace

frmNotification::frmNotification()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("frmNotification"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);

    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setAutoFillBackground(true);

    // The program's interface face at the popup's size: a face named after
    // another system's fonts may resolve to a monospace one here.
    QFont font = QGuiApplication::font();
    font.setPointSizeF(8.25);
    setFont(font);

    shpBorder.setObjectName(QStringLiteral("shpBorder"));
    shpBorder.setFrameStyle(QFrame::Box | QFrame::Plain);
    shpBorder.setLineWidth(1);
    shpBorder.setAttribute(Qt::WA_TransparentForMouseEvents);

    imgNotificationIcon.setObjectName(QStringLiteral("imgNotificationIcon"));
    imgNotificationIcon.setGeometry(ToPixels(120), ToPixels(120), 32, 32);
    imgNotificationIcon.setScaledContents(true);
    imgNotificationIcon.setPixmap(WarningPicture());

    lblTitle.setObjectName(QStringLiteral("lblTitle"));
    QFont bold = font;
    bold.setBold(true);
    lblTitle.setFont(bold);
    lblTitle.move(ToPixels(720), ToPixels(120));
    lblTitle.setText(QStringLiteral("Title"));
    lblTitle.adjustSize();

    lblDescription.setObjectName(QStringLiteral("lblDescription"));
    QFont underlined = font;
    underlined.setUnderline(true);
    lblDescription.setFont(underlined);
    QPalette blue = lblDescription.palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    lblDescription.setPalette(blue);
    lblDescription.setCursor(Qt::PointingHandCursor);
    lblDescription.move(ToPixels(720), ToPixels(360));
    lblDescription.setText(QStringLiteral("Description"));
    lblDescription.adjustSize();
    lblDescription.installEventFilter(this);

    connect(&tmrPopupController, &cTickTimer::ThatTime, this, &frmNotification::tmrPopupController_ThatTime);

    // Loading: read once, the window keeps these for its whole course.
    m_DisplayTime = 5000;
    modNotify::SetTopMost(this);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : QRect();
    m_WorkAreaBottom = (work.y() + work.height()) * TwipsPerPixel;
    m_WorkAreaRight = (work.x() + work.width()) * TwipsPerPixel;
    m_FullHeight = m_Height;
    Move(m_Left, m_Top, m_Width, m_Height);
}

void frmNotification::FillNotification(const cNotificationRequest& request)
{
    lblTitle.setText(request.Title);
    lblTitle.adjustSize();
    lblDescription.setText(request.Description);
    lblDescription.adjustSize();
    if (!request.Icon.isNull())
        imgNotificationIcon.setPixmap(request.Icon);

    // Only the description decides the width; a longer title is cut off.
    const int width = (lblDescription.width() + lblDescription.x() + 10) * TwipsPerPixel;
    const int left = m_WorkAreaRight - (width + 100);
    Move(left, m_Top, width, m_Height);
    shpBorder.setGeometry(0, 0, ToPixels(m_Width), ToPixels(m_FullHeight));
}

void frmNotification::ShowNotification(const cNotificationRequest& request)
{
    m_Request = request;
    FillNotification(request);
    Move(m_Left, m_WorkAreaBottom - StartHeight, m_Width, StartHeight);
    show();
    repaint();
    m_State = Growing;
    tmrPopupController.SetInterval(TickInterval);
    modNotify::PlayNotificationSound(request.SoundFileLocation);
}

void frmNotification::UpdateNotification(const cNotificationRequest& request)
{
    m_Request = request;
    FillNotification(request);
    m_State = Growing;
    if (tmrPopupController.Interval() == 0)
        tmrPopupController.SetInterval(TickInterval);
}

void frmNotification::tmrPopupController_ThatTime()
{
    // The bottom edge stays on the work area's bottom at every step.
    int height = m_Height;
    if (m_State == Growing) {
        height += GrowStep;
        if (height >= m_FullHeight) {
            height = m_FullHeight;
            m_State = HoldingOrShrinking;
            tmrPopupController.SetInterval(m_DisplayTime);
        }
        Move(m_Left, m_WorkAreaBottom - height, m_Width, height);
    } else {
        tmrPopupController.SetInterval(TickInterval);
        height -= GrowStep;
        Move(m_Left, m_WorkAreaBottom - height, m_Width, height);
        if (height < GrowStep)
            close();
    }
}

void frmNotification::Move(int left, int top, int width, int height)
{
    m_Left = left;
    m_Top = top;
    m_Width = width;
    m_Height = height;
    // From the edges, so that an edge on the work area's border stays on it in pixels.
    const int x = ToPixels(left);
    const int y = ToPixels(top);
    setGeometry(x, y, ToPixels(left + width) - x, ToPixels(top + height) - y);
}

void frmNotification::closeEvent(QCloseEvent* event)
{
    tmrPopupController.SetInterval(0);
    if (!m_Finished) {
        m_Finished = true;
        emit Finished();
    }
    event->accept();
}

bool frmNotification::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &lblDescription && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && lblDescription.rect().contains(mouse->position().toPoint())
            && m_Request.EnableClickEvent) {
            // The host may put a new request into this window, or run a modal window
            // during which the popup closes: keep the key and touch nothing afterwards.
            const QString key = m_Request.Key;
            emit Clicked(key);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
