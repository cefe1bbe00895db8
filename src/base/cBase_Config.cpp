#include "cBase.h"

#include "Recordset.h"
#include "TorvikError.h"
#include "TransactionScope.h"
#include "cApplication.h"
#include "clsDB.h"
#include "controls/cGrid.h"
#include "controls/cPickCombo.h"
#include "modCompanySave.h"
#include "modDBMain.h"
#include "modMessage.h"
#include "modModal.h"
#include "services/modServices.h"
#include "windows/frmMain.h"
#include "windows/frmSetting.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

using Col = frmSetting::BankColumn;

QString Str(const Recordset& rs, const char* field)
{
    return modDBMain::NullToStr(rs.Value(QLatin1String(field)));
}

// A stored colour (signed) as its 32 bits; nothing for an empty column.
std::optional<quint32> StoredColor(const Recordset& rs, const char* field)
{
    const QVariant v = rs.Value(QLatin1String(field));
    if (v.isNull() || !v.isValid() || v.toString().isEmpty())
        return std::nullopt;
    return quint32(qint32(v.toLongLong()));
}

} // namespace

void cBase::pSaveBanks(frmSetting& frm, const QList<modCompanySave::BankRow>& loaded)
{
    QList<modCompanySave::BankRow> rows;
    const cGrid& g = *frm.grdBank;
    for (int r = 1; r <= g.Rows(); ++r)
        rows.append({g.CellText(r, Col::ColState), g.CellText(r, Col::ColABI), g.CellText(r, Col::ColCAB),
                     g.CellText(r, Col::ColCC), g.CellText(r, Col::ColCIN), g.CellText(r, Col::ColID),
                     g.CellText(r, Col::ColBCODE), g.CellText(r, Col::ColIBAN)});
    modCompanySave::WriteBankRows(DB(), rows, loaded);
}

void cBase::ConfigDB()
{
    try {
        clsDB& db = DB();
        // The first row is the one with the lowest RECID, wherever it is read.
        const RecordsetPtr dbInfo = db.GetRsData(QStringLiteral("BDBIV"), QStringLiteral("*"), 1, QString(),
                                                 QStringLiteral("RECID"));
        if (dbInfo->Eof())
            throw TorvikError(3021, QStringLiteral("cBase"),
                              QStringLiteral("Le informazioni del database (BDBIV) non sono presenti"));
        dbInfo->MoveFirst();
        const RecordsetPtr company = db.GetRsData(QStringLiteral("BSOC1"), QStringLiteral("*"), 1, QString(),
                                                  QStringLiteral("RECID"));
        if (!company->Eof()) {
            company->MoveFirst();
        } else {
            company->AddNew();
            company->SetValue(QStringLiteral("LANID"), QStringLiteral("IT"));
        }

        frmSetting frm(*this, m_app, m_app.MainWindow(false));
        modServices::SetFieldData(frm, dbInfo, QString(), QStringLiteral("Frame1"));
        frm.txtDBName->setText(m_app.DBName());
        frm.txtVer->setText(Str(*dbInfo, "DBVER") + u'.' + Str(*dbInfo, "DBPTH"));
        const char* colorFields[3] = {"COL01", "COL02", "COL03"};
        for (int i = 0; i < 3; ++i)
            if (const auto c = StoredColor(*dbInfo, colorFields[i]))
                frm.SetSampleColor(frmSetting::Sample(i), *c);
        modServices::SetFieldData(frm, company, QString(), QStringLiteral("Frame2"));
        modServices::SetFieldData(frm, company, QString(), QStringLiteral("Frame5"));
        frm.cmbLand->addItem(GetLandText(Str(*company, "LANID")));
        if (modDBMain::NullToBool(company->Value(QStringLiteral("BLOGO")))) {
            QImage logo;
            logo.loadFromData(company->Value(QStringLiteral("ILOGO")).toByteArray());
            frm.SetLogo(logo);
        }
        frm.txtLogoT->setPlainText(Str(*company, "TLOGO"));
        frm.rsCompany = company;

        const RecordsetPtr banks = db.GetRsData(QStringLiteral("LBPBANKS"), QStringLiteral("*"), 0,
                                                QStringLiteral("BPSID = 0"), QStringLiteral("BNKID"));
        frm.grdBank->setRowCount(0);
        // The rows as read: what the save may write over.
        QList<modCompanySave::BankRow> loaded;
        for (; !banks->Eof(); banks->MoveNext()) {
            if (Str(*banks, "BCODE") == u"CASSA")
                continue;
            frm.AddBankRow({Str(*banks, "ABICD"), Str(*banks, "CABCD"), Str(*banks, "CCNCD"), Str(*banks, "CINCD"),
                            Str(*banks, "ABITX"), Str(*banks, "CABTX"), Str(*banks, "BNKID"), Str(*banks, "BCODE"),
                            Str(*banks, "IBAN")});
            loaded.append({QString(), Str(*banks, "ABICD"), Str(*banks, "CABCD"), Str(*banks, "CCNCD"),
                           Str(*banks, "CINCD"), Str(*banks, "BNKID"), Str(*banks, "BCODE"), Str(*banks, "IBAN")});
        }

        // A refused save is reported and the window shows again with the entries.
        quint32 colors[3];
        for (;;) {
            frm.OK = false;
            modModal::ShowModal(frm);
            if (!frm.OK)
                return;
            for (int i = 0; i < 3; ++i)
                colors[i] = frm.SampleColor(frmSetting::Sample(i));
            try {
                TransactionScope scope(db, TransactionScope::Immediate);
                const char* colorFields[3] = {"COL01", "COL02", "COL03"};
                for (int i = 0; i < 3; ++i)
                    dbInfo->SetValue(QLatin1String(colorFields[i]), qint32(colors[i]));
                if (frm.LogoChanged) {
                    company->SetValue(QStringLiteral("ILOGO"), frm.LogoBytes);
                    company->SetValue(QStringLiteral("BLOGO"), 1);
                }
                company->SetValue(QStringLiteral("TLOGO"), frm.txtLogoT->toPlainText());
                modCompanySave::WriteRecords(db, *dbInfo, *company);
                pSaveBanks(frm, loaded);
                scope.Commit();
                break;
            } catch (...) {
                modMessage::ReportCurrentError(QStringLiteral("Modulo di classe cBase->ConfigDB"));
            }
        }
        // Only what was saved is shown.
        if (frmMain* main = m_app.MainWindow(false)) {
            cCompanyLook look;
            look.col01 = QString::number(qint32(colors[0]));
            look.col02 = QString::number(qint32(colors[1]));
            look.col03 = QString::number(qint32(colors[2]));
            look.dbText = Str(*dbInfo, "DBTXT");
            main->ApplyCompanyLook(look);
        }
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Modulo di classe cBase->ConfigDB"));
    }
}
