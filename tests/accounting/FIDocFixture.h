/*
 * Writes accounting documents straight into the tables and answers the windows that working on
 * them opens. The scripted handlers run when a modal window of their type shows: they record what
 * it displays, fill it and press its buttons, so no test waits for a user. A test sets up its
 * documents and handlers first, then starts the operation, then looks at the database and at what
 * the handlers recorded. Refuse makes the database reject chosen rows, to test how a failed write
 * is dealt with.
 */
#pragma once

#include "AccountingFixture.h"

#include "cDocFI.h"
#include "cFIDocStore.h"
#include "cFIPosting.h"
#include "controls/cGrid.h"
#include "controls/cPickCombo.h"
#include "services/modServices.h"
#include "windows/frmFIDoc.h"
#include "windows/frmFIItem.h"

#include <QComboBox>
#include <QLineEdit>

#include <deque>
#include <functional>

namespace acctest {

struct Pos
{
    const char* coge;
    const char* amount;
    const char* side;
};
struct Due
{
    QDate date;
    const char* amount;
};

// Accounting documents written as the database holds them, and the windows
// of one document run through their handlers.
class FIDocTest : public AccountingTest
{
protected:
    void SetUp() override
    {
        AccountingTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from there; without this check the
        // inserts would run on a half-prepared database.
        if (HasFatalFailure())
            return;
        // The accounts and the causal that documents here can name.
        DB().Exec(QStringLiteral("INSERT INTO MCOGE (COGEID, MTEXT, LTEXT) VALUES ('CASSA', 'Cassa', 'Cassa contanti')"));
        DB().Exec(QStringLiteral("INSERT INTO MCOGE (COGEID, MTEXT, LTEXT) VALUES ('BANCA', 'Banca', 'Banca conto')"));
        DB().Exec(QStringLiteral("INSERT INTO MFITP (FITYP, STEXT, MTEXT) VALUES ('GE', 'Generale', 'Giroconto')"));
        DB().Exec(QStringLiteral("INSERT INTO CTPAY (ETEXT, MTEXT) VALUES ('Bonifico', 'Bonifico bancario')"));
        DB().Exec(QStringLiteral("INSERT INTO MBPS3 (BPSID, BCODE) VALUES (0, 'CASSA')"));
    }

    // A document of kind with its positions and due dates.
    qint64 Document(const char* kind, const char* state, const char* causal, const char* side,
                    std::vector<Pos> positions, std::vector<Due> dues, int year = 2024)
    {
        // The header total comes from the due dates alone: dues of 60 and 40 store 100 whatever
        // the positions say. A test can so write a document that does not balance, and one without
        // dues has total 0.
        Currency total;
        for (const Due& d : dues)
            total += C(d.amount);
        // The number is asked for the document's own year at each call, and the document date is
        // always 10 January of that year.
        const qint64 id = DB().ExecInsert(
            QStringLiteral("INSERT INTO DFIN1 (FIDOC, DOCYE, DOCNR, DOCDT, DOCST, FITYP, FICID, HTEXT, IMPTT, USRADD) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, 'Documento', ?, 'ROSSI')"),
            {QString::fromUtf8(kind), year, modFIPosting::PeekDocNumber(DB(), year), QDate(year, 1, 10), QString::fromUtf8(state),
             QString::fromUtf8(causal), QString::fromUtf8(side), QVariant::fromValue(total)})
                                .toLongLong();
        int posid = 0;
        for (const Pos& p : positions)
            DB().Exec(QStringLiteral("INSERT INTO DFIN2 (DOCID, POSID, COGEID, IMPTT, PICID) VALUES (?, ?, ?, ?, ?)"),
                      {id, ++posid, QString::fromUtf8(p.coge), QVariant::fromValue(C(p.amount)),
                       QString::fromUtf8(p.side)});
        // Every due date starts open, with nothing settled.
        for (const Due& d : dues)
            DB().Exec(QStringLiteral("INSERT INTO DFIN4 (DOCID, DTSCA, IMPTT, IMPSL, POSST) VALUES (?, ?, ?, 0, 'OP')"),
                      {id, d.date, QVariant::fromValue(C(d.amount))});
        return id;
    }

    // A trigger refusing the rows of table on event that match when (a
    // condition on NEW or OLD).
    void Refuse(const char* table, const char* event, const char* when)
    {
        // The trigger has one fixed name, so only one refusal can exist at a time; DropRefusal
        // must come before the next.
        const QString t = QLatin1String(table), e = QLatin1String(event), w = QLatin1String(when);
        // Each backend has its own syntax for refusing a row. The three-argument arg fills all
        // places in one pass, so a percent sign in the condition is not taken for a place. For
        // INSERT, DFIN4 and 'NEW.IMPTT < 0', a due date with a negative amount is refused and the
        // others pass.
        if (IsSQLite())
            DB().Exec(QStringLiteral("CREATE TRIGGER T_REFUSE BEFORE %1 ON %2 WHEN %3 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                          .arg(e, t, w));
        else
            DB().Exec(QStringLiteral("CREATE TRIGGER T_REFUSE BEFORE %1 ON %2 FOR EACH ROW IF %3 THEN "
                                     "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF")
                          .arg(e, t, w));
    }
    void DropRefusal()
    {
        DB().Exec(QStringLiteral("DROP TRIGGER T_REFUSE"));
    }

    // The position dialogs answered in order: each step fills the dialog
    // and confirms (or cancels) it.
    struct ItemSteps
    {
        std::deque<std::function<void(frmFIItem&)>> steps;
        QStringList captions;
        modModal::ScopedHandler<frmFIItem> handler{[this](frmFIItem& f) {
            captions << f.windowTitle();
            // A dialog beyond the prepared steps is cancelled, so an operation that keeps asking
            // comes to an end; captions still records it.
            if (steps.empty()) {
                f.cmdCancel_Click();
                return;
            }
            // The step is copied and removed before it runs: pop_front destroys the stored
            // function, and a dialog opened while the step runs must find the next one.
            auto step = steps.front();
            steps.pop_front();
            step(f);
        }};
        void Add(const char* coge, const char* amount, int side, const char* text = "")
        {
            // Only the pointers are captured, not the characters, so the texts must live until the
            // step runs, as string literals do. side is the index in cmbDa, not a code.
            steps.push_back([=](frmFIItem& f) {
                modServices::SetControlTag(f.cmbCoge, QString::fromUtf8(coge));
                f.cmbCoge->setEditText(QString::fromUtf8(coge));
                f.txtImp->setText(QString::fromUtf8(amount));
                f.txtPText->setText(QString::fromUtf8(text));
                f.cmbDa->setCurrentIndex(side);
                f.cmdOk_Click();
            });
        }
    };

    // The due-date grid confirmed as given (or cancelled), every time.
    struct DueGrid
    {
        // Read each time the grid shows, so a test can change the answer between two showings.
        bool confirm = true;
        QVector<QVector<cDueDate>> shown;
        modModal::ScopedHandler<frmRating> handler{[this](frmRating& f) {
            shown.append(f.DueDates());
            if (confirm)
                f.cmdOk_Click();
            else
                f.cmdCancel_Click();
        }};
    };

    // The document window, run by body each time it shows.
    template <class Body>
    void OnWindow(Body body)
    {
        // The old handler is destroyed before the new one is built; the assignment alone would do
        // it the other way round, with both alive for a moment.
        m_window.reset();
        shows = 0;
        m_window = std::make_unique<modModal::ScopedHandler<frmFIDoc>>([this, body](frmFIDoc& f) {
            // Counted before body runs, so body can tell the first showing, 1, from later ones.
            ++shows;
            body(f);
        });
    }

    // Reads the stored state, not what a window shows.
    QString DocState(qint64 doc) { return Val("DFIN1", "DOCST", "DOCID = ?", {doc}).toString(); }

    int shows = 0;
    std::unique_ptr<modModal::ScopedHandler<frmFIDoc>> m_window;
};

} // namespace acctest
