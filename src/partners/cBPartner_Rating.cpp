/*
 * Runs the supplier rating windows: rating a delivery, viewing or editing one evaluation, listing
 * them, setting a class per year and printing a year. Database work goes through Data(), while the
 * windows only hold what is typed. Each save passes along the values read before the window
 * opened, so that the data layer can compare them with the table. The list, print and edit methods
 * report errors themselves, whereas RateDelivery lets them reach its caller.
 */
#include "cBPartner.h"

#include "cApplication.h"
#include "cCalendar.h"
#include "cPartnerData.h"
#include "controls/cGrid.h"
#include "modDBMain.h"
#include "modMessage.h"
#include "modModal.h"
#include "services/modServices.h"
#include "windows/frmValFor.h"
#include "windows/frmValForRie.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

QString DateText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

} // namespace

// PartnerId turns anything that is not a valid positive number into 0, so such an id answers false
// without a query.
bool cBPartner::GetValForEnable(const QVariant& sBPID)
{
    const qint32 id = cPartnerData::PartnerId(sBPID);
    return id > 0 && Data().RatingEnabled(id);
}

QDate cBPartner::Today() const
{
    // The calendar's date arrives as dd/MM/yyyy text, and the fallback is formatted the same way
    // so that one parse serves both; text in another form would give an invalid date.
    const QString today = m_app.Cal() ? m_app.Cal()->GetToday() : QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    return QDate::fromString(today, QStringLiteral("dd/MM/yyyy"));
}

// False means that no rating applies and nothing was stored. True is returned also when the window
// closed without OK, because the delivery is then still registered, with its checks and score
// unchanged.
bool cBPartner::RateDelivery(qint32 docId, qint32 supplierId, const QString& deliveryNote)
{
    // Only a supplier whose rating is enabled is rated.
    if (Data().Kind(supplierId) != u"S" || !GetValForEnable(supplierId))
        return false;
    const std::optional<cPartnerData::Evaluation> stored = Data().EvaluationOfDocument(docId);
    frmValFor frm(m_app);
    frm.txtVendor->setText(GetBPDescription(supplierId));
    const QDate today = Today();
    frm.txtData->setText(DateText(today));
    frm.txtDDT->setText(deliveryNote);
    if (stored) {
        frm.Fill(*stored);
        if (stored->score)
            frm.cmdNR->hide();
    }
    modModal::ShowModal(frm);

    // Starting from the stored row keeps the values the window does not read; checks and score are
    // set aside before Read can overwrite them.
    cPartnerData::Evaluation e = stored.value_or(cPartnerData::Evaluation{});
    const auto checks = e.checks;
    const auto score = e.score;
    frm.Read(e);
    if (!frm.OK) {
        // Registered without an evaluation: the checks and the score stay as they were.
        e.checks = checks;
        e.score = score;
    }
    e.supplierId = supplierId;
    e.docRif = docId;
    e.date = today;
    // Written over only as read before the window opened: a refusal reaches
    // the caller's report, and the row stored elsewhere stays.
    Data().StoreEvaluation(e, stored);
    return true;
}

void cBPartner::ShowValFor(const QString& docId, bool bEdit)
{
    const std::optional<cPartnerData::Evaluation> stored = Data().EvaluationById(docId.toInt());
    frmValFor frm(m_app);
    if (stored) {
        frm.txtVendor->setText(GetBPDescription(stored->supplierId));
        frm.txtData->setText(DateText(stored->date));
        frm.Fill(*stored);
    }
    frm.cmdClose->show();
    frm.cmdNR->hide();
    if (bEdit)
        frm.cmdOk->setText(QStringLiteral("Salva"));
    else
        frm.cmdOk->hide();
    // A refused save is reported and the window shows again with the entries.
    for (;;) {
        frm.OK = false;
        modModal::ShowModal(frm);
        // Viewing, closing without OK and a missing row all end here, so stored is dereferenced
        // below only when it holds a row.
        if (!bEdit || !frm.OK || !stored)
            return;
        cPartnerData::Evaluation e = *stored;
        frm.Read(e);
        try {
            Data().UpdateEvaluation(e, *stored);
            return;
        } catch (...) {
            modMessage::ReportCurrentError(QStringLiteral("Modulo di classe cBPartner->ShowValFor"));
        }
    }
}

void cBPartner::RefreshValForList(cGrid& grid, qint32 bpsid)
{
    try {
        const QList<cPartnerData::Evaluation> rows = Data().EvaluationsOf(bpsid);
        // Rows are cleared only after the query has succeeded, so a failed read leaves the old
        // list on screen.
        grid.setRowCount(0);
        for (const cPartnerData::Evaluation& e : rows) {
            const int r = grid.AddRow();
            grid.SetCellText(r, 1, QString::number(e.docId));
            grid.SetCellText(r, 2, DateText(e.date));
            grid.SetCellText(r, 3, e.ddt);
            grid.SetCellText(r, 4, e.score ? QString::number(*e.score) : QString());
            grid.SetCellText(r, 5, e.note);
        }
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Modulo di classe cBPartner->RefreshValForList"));
    }
}

void cBPartner::GetValFor(qint32 bpsid, qint32 mode)
{
    try {
        const QList<int> years = Data().RatingYears(bpsid);
        // Missing years get their row; a row another workstation made is kept.
        Data().EnsureYearRows(bpsid, years);
        frmValForRie frm(m_app);
        frm.BPSID = bpsid;
        frm.setWindowTitle(QStringLiteral("Valutazione ") + GetBPDescription(bpsid));
        QList<QPair<int, QString>> loaded;
        // Classes are read after EnsureYearRows and kept in loaded as the state SaveYearClasses
        // compares with the table; a year without a row would make that save be refused.
        for (int year : years) {
            loaded.append({year, Data().YearClass(bpsid, year)});
            frm.AddYear(year, loaded.last().second);
        }
        if (mode == 1)
            frm.cmdOk->show();
        // A refused save is reported and the window shows again with the classes typed.
        for (;;) {
            frm.OK = false;
            modModal::ShowModal(frm);
            if (!frm.OK || mode != 1)
                return;
            QList<QPair<int, QString>> classes;
            for (int r = 1; r <= frm.grdVal->Rows(); ++r)
                classes.append({frm.Year(r), frm.Class(r)});
            try {
                Data().SaveYearClasses(bpsid, classes, Today(), loaded);
                return;
            } catch (...) {
                modMessage::ReportCurrentError(QStringLiteral("Modulo di classe cBPartner->GetValFor"));
            }
        }
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Modulo di classe cBPartner->GetValFor"));
    }
}

void cBPartner::PrintValFor(qint32 bpsid, int year, const QString& cls)
{
    try {
        // The year's evaluations, with the average score below them.
        QTableWidget table;
        const QStringList heads{QStringLiteral("Data"),  QStringLiteral("DDT"), QStringLiteral("C1"),
                                QStringLiteral("C2"),    QStringLiteral("C3"),  QStringLiteral("C4"),
                                QStringLiteral("C5"),    QStringLiteral("C6"),  QStringLiteral("C7"),
                                QStringLiteral("Punti"), QStringLiteral("RNC"), QStringLiteral("Note")};
        table.setColumnCount(int(heads.size()));
        table.setHorizontalHeaderLabels(heads);
        const int widths[] = {75, 90, 30, 30, 30, 30, 30, 30, 30, 45, 80, 200};
        for (int c = 0; c < table.columnCount(); ++c)
            table.setColumnWidth(c, widths[c]);
        auto put = [&table](int r, int c, const QString& text) { table.setItem(r, c, new QTableWidgetItem(text)); };
        int scored = 0, total = 0;
        for (const cPartnerData::Evaluation& e : Data().EvaluationsOf(bpsid)) {
            // An invalid date has year 0 in Qt, so an evaluation without a date is left out of a
            // normal year's print.
            if (e.date.year() != year)
                continue;
            const int r = table.rowCount();
            table.insertRow(r);
            put(r, 0, DateText(e.date));
            put(r, 1, e.ddt);
            // The seven checks fill columns 2 to 8, just before the score in column 9, so a change
            // of CheckCount also affects the headings, the widths and the later column numbers. A
            // check without an answer prints as N.A., not as No.
            for (int i = 0; i < cPartnerData::CheckCount; ++i)
                put(r, 2 + i, e.checks[i] ? (*e.checks[i] ? QStringLiteral("Si") : QStringLiteral("No")) : QStringLiteral("N.A."));
            put(r, 9, e.score ? QString::number(*e.score) : QString());
            put(r, 10, e.rcn);
            put(r, 11, e.note);
            if (e.score) {
                ++scored;
                total += *e.score;
            }
        }
        const int r = table.rowCount();
        table.insertRow(r);
        put(r, 1, QStringLiteral("Media"));
        // Only evaluations with a score count. Scores 80 and 91 beside one unscored row give 171 /
        // 2, printed as 85,50; with no scored row the cell stays empty, which also avoids dividing
        // by zero. The cast comes before the division to keep the decimals.
        put(r, 9, scored ? QLocale(QLocale::Italian).toString(double(total) / scored, 'f', 2) : QString());
        const QString title = QStringLiteral("Stampa Valutazione Fornitore ") + GetBPDescription(bpsid)
            + QStringLiteral(" - Anno %1 - Classe %2").arg(year).arg(cls);
        modServices::PrintGrid(&table, title);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Modulo di classe cBPartner->PrintValFor"));
    }
}
