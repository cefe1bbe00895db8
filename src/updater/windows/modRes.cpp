#include "windows/modFrame.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSoundEffect>
#include <QUrl>

namespace modFrame {

namespace {
QPixmap Cross(const QColor& colour)
{
    QPixmap pm(14, 13);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour.darker(130), 1));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(0.5, 0.5, 13, 12), 2, 2);
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(QPointF(4, 3.5), QPointF(10, 9.5));
    p.drawLine(QPointF(10, 3.5), QPointF(4, 9.5));
    return pm;
}

QPixmap Banner()
{
    QPixmap pm(108, 331);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, 331);
    g.setColorAt(0, QColor(44, 120, 160));
    g.setColorAt(1, QColor(19, 29, 47));
    p.fillRect(pm.rect(), g);
    p.setPen(QPen(QColor(255, 255, 255, 60), 2));
    for (int r = 20; r < 120; r += 18)
        p.drawEllipse(QPoint(54, 120), r, r);
    return pm;
}

QPixmap NoticeBackground()
{
    QPixmap pm(188, 74);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, 74);
    g.setColorAt(0, QColor(235, 242, 250));
    g.setColorAt(1, QColor(200, 222, 243));
    p.fillRect(pm.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 140), 1.5));
    p.drawEllipse(QPoint(160, 60), 34, 34);
    p.drawEllipse(QPoint(160, 60), 20, 34);
    p.drawLine(126, 60, 194, 60);
    return pm;
}
} // namespace

QPixmap ResPicture(int id)
{
    switch (id) {
    case 203: return Cross(QColor(60, 110, 200));
    case 204: return Cross(QColor(210, 50, 40));
    case 300: return Banner();
    case 301: return NoticeBackground();
    default: return QPixmap(QStringLiteral(":/updater/%1.png").arg(id));
    }
}

void PlayNotifySound()
{
    static QSoundEffect* effect = nullptr;
    if (!effect) {
        effect = new QSoundEffect;
        effect->setSource(QUrl(QStringLiteral("qrc:/updater/notify.wav")));
    }
    effect->play();
}

} // namespace modFrame
