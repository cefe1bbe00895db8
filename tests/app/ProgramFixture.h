#pragma once

// The program as it starts: a program folder holding the shipped files, a fresh
// company database on SQLite or on the test MariaDB server, every area attached
// by the program's own AttachAreas and the start-up hooks run, and the
// administrator logged in through the
// users area (the administrator holds every right). The clock is fixed and every
// box recorded; the test database's own connection is a second workstation on
// the same company, for reading back what the program wrote.
#include "AttachAreas.h"
#include "TestDatabase.h"
#include "WindowFit.h"
#include "cApplication.h"
#include "cUserManage.h"
#include "cUserStore.h"
#include "modEnvironment.h"
#include "modMessage.h"
#include "modModal.h"
#include "modPassword.h"
#include "modShell.h"
#include "windows/frmMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace program_test {

inline const QDateTime kNow(QDate(2026, 5, 12), QTime(10, 30));
inline const QString kAdminPassword = QStringLiteral("Capo.2026");

class ProgramTest : public testdb::BothBackends
{
protected:
    void SetUp() override
    {
        BothBackends::SetUp();
        ASSERT_TRUE(Database().ApplyShippedSchema().ok) << Boxes();
        ASSERT_TRUE(program.isValid() && ownUserDir.isValid());
        const testdb::TestDatabase::Workplace place = Database().WorkplaceFor(ownUserDir.path());
        userDir = place.folder;
        dbName = place.company;
        CopyShippedFiles();
        modEnvironment::SetUserDataFolder(userDir);
        modEnvironment::SetProgramFolder(program.path());
        modEnvironment::SetNow(kNow);
        // Nothing outside the test is started (help, exported workbooks, PDF viewers).
        modShell::SetStarter([this](const QString& file, const QStringList&, bool) {
            started << file;
            return true;
        });
        modShell::SetOpener([this](const QString& file) {
            opened << file;
            return true;
        });

        app = StartWorkstation();
        ASSERT_TRUE(app);
        Settle();
        ASSERT_TRUE(app->UsMa()->IsAdmin());
        boxes.Clear();
    }

    // A workstation as the program starts it: its settings on this company,
    // every area attached, the administrator logged in on its own
    // connection. Null (with a failure) when the login fails.
    std::unique_ptr<cApplication> StartWorkstation()
    {
        auto ws = std::make_unique<cApplication>(QStringLiteral("Torvik"), cApplication::DefaultDBName);
        ws->LoadSettings();
        cSetting& s = ws->Setting();
        testdb::PointSettingsAt(s, GetParam(), dbName);
        if (!s.Save()) {
            ADD_FAILURE() << "settings not saved";
            return nullptr;
        }
        AttachAreas(*ws);
        // As the program starts: the settings read, the main window with its menus.
        ws->Start();
        if (!app) {
            cUserRecord admin;
            admin.uname = QStringLiteral("ADMIN");
            admin.pwhash = modPassword::Hash(kAdminPassword, modPassword::MinimumCost());
            cUserStore(DB()).Save(admin, {});
        }
        if (!ws->UsMa() || !ws->UsMa()->TryLogin(QStringLiteral("ADMIN"), kAdminPassword, dbName, true)) {
            ADD_FAILURE() << "login refused: " << Boxes();
            return nullptr;
        }
        Settle();
        if (!ws->DB()) {
            ADD_FAILURE() << "no connection after the login";
            return nullptr;
        }
        return ws;
    }

    // From here to the test's end, every window the placement opens is checked
    // as it shows, on a screen whose free area is 1280x800 on SQLite and
    // 1600x1000 on MariaDB, the latter in the wider second face; the test
    // fails at its end with each window's faults.
    void CheckWindowsFit()
    {
        fitArea = IsSQLite() ? QRect(0, 0, 1280, 800) : QRect(0, 0, 1600, 1000);
        if (!IsSQLite())
            fitFont.emplace(window_fit::WideFont());
        modServices::SetAvailableAreaOverride(fitArea);
        // The main window over the whole area, as the program shows it.
        if (frmMain* main = app->MainWindow()) {
            window_fit::CoverArea(*main, fitArea);
        }
        modServices::SetPlacementObserver([this](QWidget& w) {
            const QByteArray cls = w.metaObject()->className();
            // The main window covers the area, placed above.
            if (qobject_cast<frmMain*>(&w))
                return;
            if (fitArea.width() < 1600 && !window_fit::TooLargeReason(cls).isEmpty())
                return;
            QStringList faults = window_fit::FitFaults(w, fitArea);
            faults.removeIf([&](const QString& f) { return window_fit::IsOpenFault(cls, f); });
            const QString entry = QString::fromLatin1(cls) + QStringLiteral(" \"") + w.windowTitle() +
                                  QStringLiteral("\":\n  ") + faults.join(QStringLiteral("\n  "));
            if (!faults.isEmpty() && !fitFaults.contains(entry))
                fitFaults << entry;
        });
        // Every box is shown as the program shows it, wide enough for its title.
        fitBoxes = modMessage::SetResponder({});
        modMessage::SetResponder([this](const modMessage::Message& m) {
            const std::unique_ptr<QMessageBox> box = modMessage::BuildBox(m);
            const QString fault = window_fit::MessageBoxFault(*box);
            if (!fault.isEmpty() && !fitFaults.contains(fault))
                fitFaults << fault;
            return fitBoxes(m);
        });
    }

    void TearDown() override
    {
        if (fitArea.isValid()) {
            modMessage::SetResponder(fitBoxes);
            modServices::SetPlacementObserver({});
            modServices::SetAvailableAreaOverride({});
            EXPECT_TRUE(fitFaults.isEmpty()) << "windows that do not fit " << fitArea.width() << "x"
                                             << fitArea.height() << " in "
                                             << window_fit::FontName(QApplication::font()).toStdString() << ":\n"
                                             << fitFaults.join(QStringLiteral("\n")).toStdString();
        }
        modModal::ClearHandlers();
        app.reset(); // the main window and its sub-windows go with it
        Settle();
        fitFont.reset();
        modShell::SetStarter({});
        modShell::SetOpener({});
        modEnvironment::SetProgramFolder({});
        modEnvironment::SetUserDataFolder({});
        modEnvironment::SetNow({});
        BothBackends::TearDown();
    }

    // Lets deferred events run: the login's, a window's closing, deleteLater.
    static void Settle()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // Every box shown so far, one a line, for failure messages.
    std::string Boxes() const { return boxes.Prompts().join(QStringLiteral("\n")).toStdString(); }

    // Reads of what the program wrote, through the second workstation.
    QVariant Value(const QString& sql, const QVariantList& params = {})
    {
        RecordsetPtr rs = DB().GetRS(sql, params, 0);
        return rs->Eof() ? QVariant() : rs->Value(0);
    }
    long long Count(const QString& table, const QString& where = {}, const QVariantList& params = {})
    {
        return Value(QStringLiteral("SELECT COUNT(*) FROM ") + table +
                         (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                     params)
            .toLongLong();
    }

    QString ProgramFile(const QString& name) const { return QDir(program.path()).filePath(name); }

    QTemporaryDir program;
    QTemporaryDir ownUserDir;
    QString userDir;
    QString dbName;
    QStringList started; // programs started
    QStringList opened;  // files handed to the desktop
    modMessage::ScriptedResponder boxes;
    std::unique_ptr<cApplication> app;
    QRect fitArea;
    std::optional<window_fit::ScopedFont> fitFont;
    QStringList fitFaults;
    modMessage::Responder fitBoxes; // the responder the fit check's one answers through

private:
    void CopyShippedFiles()
    {
        const QDir share(QStringLiteral(TORVIK_TEST_SHARE_DIR));
        QDirIterator it(share.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString to = ProgramFile(share.relativeFilePath(from));
            QDir().mkpath(QFileInfo(to).absolutePath());
            ASSERT_TRUE(QFile::copy(from, to)) << from.toStdString();
        }
    }
};

} // namespace program_test
