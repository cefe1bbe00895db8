#pragma once

#include <QPixmap>
#include <QString>

// One notice asked for by the host, as the queue keeps it and the popup shows it.
struct cNotificationRequest {
    QString Key;              // handed back with the click
    QPixmap Icon;             // null: no picture of its own
    QString Title;
    QString Description;      // the clickable text
    bool EnableClickEvent = false;
    QString SoundFileLocation; // empty: silent
};
