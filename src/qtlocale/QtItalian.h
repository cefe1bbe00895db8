#pragma once

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>

// Qt's own texts (the buttons of a question, the file and print dialogs, an
// edit box's context menu) in Italian, from the translations installed with
// Qt. A catalogue that is not there is skipped: Qt then keeps its English
// texts, and the program goes on.
namespace qtitalian {

// Returns how many catalogues were installed.
inline int Install(QCoreApplication& app, const QString& folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath))
{
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    int installed = 0;
    for (const char* catalogue : {"qtbase", "qtmultimedia"}) {
        auto* t = new QTranslator(&app);
        if (t->load(italian, QString::fromLatin1(catalogue), QStringLiteral("_"), folder)
            && QCoreApplication::installTranslator(t))
            ++installed;
        else
            delete t;
    }
    return installed;
}

} // namespace qtitalian
