/*
 * Keeps the rows of an open document in a recordset that has no table behind it, together with the
 * highest position number. Each row carries a flag from which a later save can tell added, changed
 * and deleted rows apart. Several methods act on the current row, while Seek, ShownCount and
 * ComputeTotals clear the filter and move the cursor, so a caller must position itself again after
 * them.
 */
#include "cPositionSet.h"

#include "FieldInfo.h"
#include "modDBMain.h"

namespace {

const QString STATE = QStringLiteral("STATE");

QString Flag(const Recordset& rs)
{
    // A NULL flag reads as an empty text, which is the flag of a loaded row.
    return modDBMain::NullToStr(rs.Value(STATE)).trimmed();
}

} // namespace

cPositionSet::cPositionSet() : m_rs(Recordset::Create())
{
    // The fields have to be defined before Open.
    FieldCollection& f = m_rs->Fields();
    f.Append(QStringLiteral("STATE"), adVarChar, 1);
    f.Append(QStringLiteral("PSTAT"), adVarChar, 2);
    f.Append(QStringLiteral("POSID"), adInteger);
    f.Append(QStringLiteral("MATID"), adVarChar, 50);
    f.Append(QStringLiteral("QTY"), adNumeric, 0, adFldUnspecified, Quantity::Scale);
    f.Append(QStringLiteral("UMQTY"), adVarChar, 5);
    f.Append(QStringLiteral("MTEXT"), adVarChar, 100);
    f.Append(QStringLiteral("QTYDEL"), adNumeric, 0, adFldUnspecified, Quantity::Scale);
    f.Append(QStringLiteral("ETEXT"), adLongVarChar);
    f.Append(QStringLiteral("CTEXT"), adLongVarChar);
    f.Append(QStringLiteral("PRZNET"), adCurrency);
    f.Append(QStringLiteral("VALNET"), adCurrency);
    f.Append(QStringLiteral("VALSCO"), adNumeric, 0, adFldUnspecified, Rate::Scale);
    f.Append(QStringLiteral("VALIVA"), adCurrency);
    f.Append(QStringLiteral("VALTOT"), adCurrency);
    f.Append(QStringLiteral("PRZLST"), adCurrency);
    f.Append(QStringLiteral("LISID"), adVarChar, 4);
    f.Append(QStringLiteral("GRIVA"), adVarChar, 3);
    f.Append(QStringLiteral("DTCON"), adDBDate);
    m_rs->Open();
}

void cPositionSet::NoteLoaded(qint32 posid)
{
    if (posid > m_counter)
        m_counter = posid;
}

qint32 cPositionSet::AppendNew()
{
    // With loaded rows 1, 2 and 5 the counter is 5 and the new row gets 6; the gaps at 3 and 4 are
    // not filled.
    const qint32 posid = m_counter + 1;
    m_rs->AddNew();
    m_rs->SetValue(STATE, QStringLiteral("I"));
    m_rs->SetValue(QStringLiteral("PSTAT"), QStringLiteral("OP"));
    m_rs->SetValue(QStringLiteral("POSID"), posid);
    m_rs->SetValue(QStringLiteral("QTYDEL"), QVariant::fromValue(Quantity()));
    m_rs->Update();
    // Raised only after Update, so a failed append does not use up the number.
    m_counter = posid;
    return posid;
}

void cPositionSet::MarkChanged()
{
    if (Flag(*m_rs) != QLatin1String("I")) {
        m_rs->SetValue(STATE, QStringLiteral("U"));
        m_rs->Update();
    }
}

void cPositionSet::DeleteCurrent()
{
    // An added row is not in the database, so it can simply go. A loaded row must stay with its
    // flag, or the save would not know that it has to be deleted.
    if (Flag(*m_rs) == QLatin1String("I")) {
        m_rs->Delete();
    } else {
        m_rs->SetValue(STATE, QStringLiteral("D"));
        m_rs->Update();
    }
}

bool cPositionSet::Seek(qint32 posid)
{
    // Rows flagged "D" are found too. When nothing matches, the cursor is left at the end and
    // there is no current row.
    m_rs->SetFilter(QString());
    for (m_rs->MoveFirst(); !m_rs->Eof(); m_rs->MoveNext())
        if (m_rs->Value(QStringLiteral("POSID")).toInt() == posid)
            return true;
    return false;
}

int cPositionSet::ShownCount()
{
    m_rs->SetFilter(QString());
    int n = 0;
    for (m_rs->MoveFirst(); !m_rs->Eof(); m_rs->MoveNext())
        if (Flag(*m_rs) != QLatin1String("D"))
            ++n;
    return n;
}

cPositionSet::Totals cPositionSet::ComputeTotals()
{
    m_rs->SetFilter(QString());
    Totals t;
    auto amount = [this](const char* field) {
        // An amount not filled in yet counts as zero, as on a row that AppendNew has just made.
        const QVariant v = m_rs->Value(QLatin1String(field));
        return v.isNull() || !v.isValid() ? Currency() : v.value<Currency>();
    };
    for (m_rs->MoveFirst(); !m_rs->Eof(); m_rs->MoveNext()) {
        if (Flag(*m_rs) == QLatin1String("D"))
            continue;
        t.net += amount("VALNET");
        t.vat += amount("VALIVA");
    }
    // Rounding comes after the sum, so fractions of a cent are not lost row by row. Net 10.004 and
    // VAT 2.204 become 10.00 and 2.20 with total 12.20; rounding their exact sum 12.208 would show
    // 12.21, which the two boxes do not add up to.
    t.net = t.net.Rounded(2);
    t.vat = t.vat.Rounded(2);
    // The total is what the two shown amounts add up to.
    t.total = t.net + t.vat;
    return t;
}
