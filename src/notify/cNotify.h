#pragma once

#include "PingbellExport.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>

// The library's one public class. The host keeps one for its whole run, asks
// it for popup notices and hears back through ClicAction when the user clicks
// the text of one. Notices wait in a queue and are shown one at a time.
class PINGBELL_EXPORT cNotify : public QObject {
    Q_OBJECT
public:
    explicit cNotify(QObject* parent = nullptr);
    // Drops the queue; a popup on screen finishes its course on its own.
    ~cNotify() override;

    // AllowSameType False: notices with the same title replace each other, in
    // the queue and in the popup on screen. True: they are told apart by their
    // description instead, and the popup on screen is never changed.
    // Icon holds a QPixmap, QImage, QIcon or QBitmap; anything else is no picture.
    // Reports nothing and shows no message whatever happens.
    void RequestUserNotification(const QString& Key, const QString& Title, const QString& Description,
                                 bool AllowSameType, bool EnableClickEvent, const QVariant& Icon = QVariant(),
                                 const QString& SoundFileLocation = QString());

signals:
    // Raised within the click on the description of a notice that asked for it.
    void ClicAction(const QString& Key);

private:
    void tNot_ThatTime();

    struct Private;
    std::unique_ptr<Private> d;
};
