#include "QtItalian.h"
#include "TorvikError.h"
#include "modControls.h"
#include "modFileDialog.h"
#include "modMessage.h"
#include "modModal.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QTreeView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace modMessage;

TEST(ErrorReport, BoxTextTitleAndStyle)
{
    ScriptedResponder boxes;
    // The place in the text is the first argument; the error's own source, "x", does not show up.
    ReportError(QStringLiteral("Modulo di classe cApplication->RunFCode"),
                TorvikError(91, QStringLiteral("x"), QStringLiteral("Variabile oggetto non impostata")));
    ASSERT_EQ(boxes.Messages().size(), 1);
    const Message& m = boxes.Messages().first();
    EXPECT_EQ(m.prompt, QStringLiteral("Errore 91 (Variabile oggetto non impostata) nella procedura "
                                       "Modulo di classe cApplication->RunFCode"));
    EXPECT_EQ(m.title, QStringLiteral("TORVIK"));
    EXPECT_EQ(m.style, OkOnly); // OK only and no icon
}

// A save another workstation overtook is told in the user's words, not in
// the error box with its number and place, by both reports.
TEST(ErrorReport, ASaveOvertakenElsewhereIsAWarningWithItsTextAlone)
{
    ScriptedResponder boxes;
    const TorvikError overtaken(TorvikError::ChangedElsewhere, QStringLiteral("cInvoiceStore"),
                                QStringLiteral("Il documento è stato modificato da un'altra postazione: operazione annullata."));
    // The two calls name different places, yet both boxes carry the description alone, so the
    // error number decides the form and the place is dropped.
    ReportError(QStringLiteral("Modulo di classe cDocInvoice->OpenDoc"), overtaken);
    ReportErrorEn(QStringLiteral("ReplaceFI of Modulo di classe cDocInvoice"), overtaken);
    ASSERT_EQ(boxes.Messages().size(), 2);
    for (const Message& m : boxes.Messages()) {
        EXPECT_EQ(m.prompt, overtaken.Description());
        EXPECT_EQ(m.style, OkOnly | Exclamation);
        EXPECT_EQ(m.title, QStringLiteral("Brantel Torvik."));
    }
}

// A library's own words (a standard exception's) stay out of the box: they
// are kept for the detail log.
TEST(ErrorReport, StandardExceptionReportedLikeOurs)
{
    ScriptedResponder boxes;
    try {
        throw std::runtime_error("boom");
    } catch (...) {
        // Works only inside the catch block, since it reads the exception being handled. The error
        // gets number 5 and a general description, and "boom" survives in Detail() alone.
        EXPECT_EQ(TorvikError::FromCurrent().Detail(), QStringLiteral("boom"));
        ReportCurrentError(QStringLiteral("Form frmMain->x"));
    }
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Errore 5 (Errore interno del programma) nella procedura Form frmMain->x")});
}

TEST(UserMessages, TitleIconsAndQueuedAnswers)
{
    ScriptedResponder boxes;
    boxes.Queue(No);
    EXPECT_FALSE(Ask(QStringLiteral("Continuare?")));
    EXPECT_TRUE(Ask(QStringLiteral("Ancora?"))); // empty queue answers the first button
    Info(QStringLiteral("Fatto"));
    Warn(QStringLiteral("Attenzione"));
    // Two questions and two notices, in the order asked: index 0 is the first question, 2 the
    // information and 3 the warning.
    ASSERT_EQ(boxes.Messages().size(), 4);
    EXPECT_EQ(boxes.Messages()[0].style, YesNo | Question);
    EXPECT_EQ(boxes.Messages()[2].style, Information);
    EXPECT_EQ(boxes.Messages()[3].style, Exclamation);
    for (const Message& m : boxes.Messages())
        EXPECT_EQ(m.title, QStringLiteral("Brantel Torvik."));
}

TEST(ModalSeam, HandlerRunsInPlaceOfTheEventLoop)
{
    QDialog dlg;
    // Handlers are found by the dialog's class name. The dialog is already visible when the
    // handler runs, and the accept() made there is what ShowModal returns as its result.
    modModal::SetHandler("QDialog", [](QDialog& d) {
        EXPECT_TRUE(d.isVisible());
        d.accept();
    });
    EXPECT_EQ(modModal::ShowModal(dlg), QDialog::Accepted);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(modModal::ShownCount("QDialog"), 1);
    // No fixture tidies up after this test, so it takes its handler back itself.
    modModal::ClearHandlers();
}

// Qt's own buttons speak Italian once its translations are loaded (the test
// main loads them as the program does); a folder without them changes nothing.
TEST(QtTexts, QuestionButtonsReadSiAndNo)
{
    // Reads the button texts without their mnemonic ampersands. They are sorted because the order
    // of buttons in a box depends on the platform's style, so the expected lists are alphabetical
    // too.
    auto texts = [](int style) {
        const std::unique_ptr<QMessageBox> box = BuildBox(Message{QStringLiteral("Continuare?"), style, UserTitle});
        QStringList out;
        for (QAbstractButton* b : box->buttons())
            out << b->text().remove(QLatin1Char('&'));
        out.sort();
        return out;
    };
    EXPECT_EQ(texts(YesNo | Question), (QStringList{QStringLiteral("No"), QStringLiteral("Sì")}));
    EXPECT_EQ(texts(YesNoCancel | Question), (QStringList{QStringLiteral("Annulla"), QStringLiteral("No"), QStringLiteral("Sì")}));

    QTemporaryDir empty;
    // Zero reports that nothing was loaded. The texts checked next are still Italian, so the
    // translations already installed were not disturbed.
    EXPECT_EQ(qtitalian::Install(*QCoreApplication::instance(), empty.path()), 0);
    EXPECT_EQ(texts(YesNo), (QStringList{QStringLiteral("No"), QStringLiteral("Sì")}));
}

// The window manager cuts a title wider than its box: a box with a short
// text is still as wide as its title needs.
TEST(QtTexts, ABoxIsWideEnoughForItsTitle)
{
    // The same short text goes under a usual title and a long one, so with the long title the text
    // alone would not make the box wide enough.
    for (const QString& title : {UserTitle, QStringLiteral("Importazione conclusa con qualche avviso")}) {
        const std::unique_ptr<QMessageBox> box = BuildBox(Message{QStringLiteral("Fatto."), OkOnly | Information, title});
        box->show();
        // Lets the pending layout and show events run before the width is measured.
        QCoreApplication::processEvents();
        EXPECT_GE(box->width(), modControls::TitleBarWidth(title)) << title.toStdString();
        box->hide();
    }
}

// The file dialog speaks the program's language whatever the machine's:
// Italian file types, sizes and dates in the program's locale, its headings whole.
TEST(QtTexts, TheFileDialogFollowsTheProgramsLocale)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Archivio")));
    QFile file(dir.filePath(QStringLiteral("fatture.xlsx")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(2048, 'x'));
    file.close();
    // Qt sets a file's time only while the file is open. It is opened again just for reading,
    // after the content has been written and closed, so that no later write replaces the date.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Day 29 cannot be taken for a month, so the expected "29/12/26" also proves that the day
    // comes first.
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 12, 29), QTime(9, 15)), QFileDevice::FileModificationTime));
    file.close();

    const std::unique_ptr<QFileDialog> dialog =
        modFileDialog::BuildDialog(false, QStringLiteral("Apri"), dir.path(), QStringLiteral("Cartelle di lavoro (*.xlsx)"));
    // Only Qt's own dialog is made of widgets that can be looked up; a native one would have no
    // tree view to find.
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    dialog->show();
    auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_TRUE(tree);
    QAbstractItemModel* model = tree->model();
    QHash<QString, QStringList> rows;
    // The dialog's file model reads the folder in the background, so the rows turn up while events
    // are processed. The loop stops once both entries are known, or after 100 rounds if they never
    // come. Rows are keyed by name, so a later round replaces cells read before they were filled.
    for (int i = 0; i < 100 && rows.size() < 2; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const QModelIndex root = tree->rootIndex();
        for (int r = 0; r < model->rowCount(root); ++r) {
            QStringList cells;
            for (int c = 0; c < 4; ++c)
                cells << model->index(r, c, root).data().toString();
            rows.insert(cells.first(), cells);
        }
    }
    ASSERT_TRUE(rows.contains(QStringLiteral("Archivio")) && rows.contains(QStringLiteral("fatture.xlsx")))
        << rows.keys().join(u',').toStdString();
    EXPECT_EQ(rows[QStringLiteral("Archivio")][2], QStringLiteral("Cartella"));
    EXPECT_EQ(rows[QStringLiteral("fatture.xlsx")][2], QStringLiteral("File xlsx"));
    // The expected size comes from Qt's Italian locale and not from a literal, so the test does
    // not depend on how Qt rounds or writes units.
    EXPECT_EQ(rows[QStringLiteral("fatture.xlsx")][1], QLocale(QLocale::Italian).formattedDataSize(2048));
    EXPECT_EQ(rows[QStringLiteral("fatture.xlsx")][3], QStringLiteral("29/12/26 09:15"));
    const QHeaderView* header = tree->header();
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Dimensione"));
    // A section at least as wide as its hint shows its heading uncut.
    for (int c = 0; c < header->count(); ++c)
        EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << c;
    dialog->hide();
}
