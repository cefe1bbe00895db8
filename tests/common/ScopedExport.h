#pragma once

#include "modDDIC.h"
#include "modShell.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

// Workbook exports go into a private folder while the object lives, and
// opening one records its path (answering openWorks) in place of starting a program.
class ScopedExport
{
public:
    ScopedExport()
    {
        modDDIC::SetExportFolder(QDir(dir.path()).filePath(QStringLiteral("export")));
        modShell::SetOpener([this](const QString& p) {
            opened << p;
            return openWorks;
        });
    }
    ~ScopedExport()
    {
        modShell::SetOpener({});
        modDDIC::SetExportFolder({});
    }
    ScopedExport(const ScopedExport&) = delete;
    ScopedExport& operator=(const ScopedExport&) = delete;

    QTemporaryDir dir;
    QStringList opened;
    bool openWorks = true;
};
