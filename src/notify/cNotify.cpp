#include "cNotify.h"
#include "cNotificationRequest.h"
#include "cTickTimer.h"
#include "windows/frmNotification.h"

#include <QBitmap>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <vector>

namespace {

constexpr int QueueInterval = 1000; // ms

QPixmap PictureOf(const QVariant& icon)
{
    switch (icon.typeId()) {
    case QMetaType::QPixmap:
        return icon.value<QPixmap>();
    case QMetaType::QBitmap:
        return icon.value<QBitmap>();
    case QMetaType::QImage:
        return QPixmap::fromImage(icon.value<QImage>());
    case QMetaType::QIcon:
        return icon.value<QIcon>().pixmap(32, 32);
    default:
        return QPixmap();
    }
}

} // namespace

struct cNotify::Private {
    struct Queued {
        QString QueueKey;
        cNotificationRequest Request;
    };
    std::vector<Queued> Queue; // the first is the next to show
    QPointer<frmNotification> m_NotificationWindow;
    cTickTimer tNot;
};

cNotify::cNotify(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    connect(&d->tNot, &cTickTimer::ThatTime, this, &cNotify::tNot_ThatTime);
}

cNotify::~cNotify()
{
    d->tNot.SetInterval(0);
    d->Queue.clear();
    if (d->m_NotificationWindow)
        d->m_NotificationWindow->disconnect(this);
}

void cNotify::RequestUserNotification(const QString& Key, const QString& Title, const QString& Description,
                                      bool AllowSameType, bool EnableClickEvent, const QVariant& Icon,
                                      const QString& SoundFileLocation)
{
    cNotificationRequest request;
    request.Key = Key;
    request.Title = Title;
    request.Description = Description;
    request.Icon = PictureOf(Icon);
    request.EnableClickEvent = EnableClickEvent;
    request.SoundFileLocation = SoundFileLocation;

    // The same title as the popup on screen, letter case included: that popup
    // takes the new notice instead of a second one.
    if (d->m_NotificationWindow && !AllowSameType && d->m_NotificationWindow->NotificationRequest().Title == Title) {
        d->m_NotificationWindow->UpdateNotification(request);
    } else {
        // The key decides which queued notice a newer one replaces, ignoring case;
        // the newer one goes to the end of the line.
        const QString queueKey = AllowSameType ? Description : Title;
        std::erase_if(d->Queue, [&](const Private::Queued& q) {
            return q.QueueKey.compare(queueKey, Qt::CaseInsensitive) == 0;
        });
        d->Queue.push_back({queueKey, std::move(request)});
    }

    // A running timer keeps its phase.
    if (d->tNot.Interval() == 0)
        d->tNot.SetInterval(QueueInterval);
}

void cNotify::tNot_ThatTime()
{
    if (!d->Queue.empty() && !d->m_NotificationWindow) {
        const cNotificationRequest request = d->Queue.front().Request;
        d->Queue.erase(d->Queue.begin());
        // The popup belongs to nobody: it deletes itself when it closes and
        // outlives this object if it must.
        auto* window = new frmNotification();
        d->m_NotificationWindow = window;
        connect(window, &frmNotification::Clicked, this, &cNotify::ClicAction);
        connect(window, &frmNotification::Finished, this, [this] { d->m_NotificationWindow = nullptr; });
        window->ShowNotification(request);
    }
    if (d->Queue.empty())
        d->tNot.SetInterval(0);
}
