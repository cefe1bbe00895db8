/*
 * Finds the documents that an item's lot or serial number went through and returns them as rows of
 * display texts. The kind given at construction picks the source, the filters and the meaning of
 * some row fields. Find then completes each record with texts asked of cDocs by document class and
 * id. The static functions word the window for either kind and need no object.
 */
#include "cDocSearch.h"

#include "cConditions.h"
#include "cDocs.h"
#include "clsDB.h"
#include "modDBMain.h"

cDocSearch::cDocSearch(clsDB& db, cDocs& docs, Kind kind) : m_db(db), m_docs(docs), m_kind(kind) {}

bool cDocSearch::Available() const
{
    return m_db.TableExists(m_kind == Lot ? QStringLiteral("LFINDLOT") : QStringLiteral("DDEL2"));
}

std::optional<QList<cDocSearch::Row>> cDocSearch::Find(const QString& sMatID, const QString& text) const
{
    // No value means the search was not made; an empty list means it was made and found nothing. A
    // caller must tell the two apart.
    if (sMatID.isEmpty() || text.isEmpty())
        return std::nullopt;
    const bool lot = m_kind == Lot;
    cConditions cond;
    cond.Add(QStringLiteral("MATID"), sMatID, opEqual, relAnd);
    if (lot) {
        cond.Add(QStringLiteral("MALOT"), text, opEqual, relAnd);
        // An empty text, not Null: a row without a class is left out.
        cond.Add(QStringLiteral("TDCRIF"), QStringLiteral(""), opNotEqual, relAnd);
        cond.Add(QStringLiteral("TDCRIF"), QStringLiteral("P"), opNotEqual, relAnd);
    } else {
        // A lot must match whole, a serial number only in part: 12 becomes *12* before the
        // conversion and so also finds A1205.
        cond.Add(QStringLiteral("MATSN"), clsDB::ConvWildcard(u'*' + text + u'*'), opLike, relAnd);
    }
    QList<Row> rows;
    for (RecordsetPtr rs = m_db.GetDataRS(lot ? QStringLiteral("LFINDLOT") : QStringLiteral("DDEL2"), nullptr, &cond, 0, 3);
         !rs->Eof(); rs->MoveNext()) {
        Row r;
        // Serial rows all come from DDEL2, so their class is fixed; lot rows carry their own,
        // trimmed before the lookups below.
        r.cls = lot ? modDBMain::NullToStr(rs->Value(QStringLiteral("TDCRIF"))).trimmed() : QStringLiteral("C");
        r.docId = modDBMain::NullToStr(rs->Value(lot ? QStringLiteral("DOCRIF") : QStringLiteral("DOCID")));
        r.desc = m_docs.GetDocDesc(r.cls, r.docId.toInt());
        r.number = m_docs.GetRifDocNum(r.cls, r.docId);
        r.date = m_docs.GetRifDocDate(r.cls, r.docId);
        r.note = lot ? m_docs.GetRifDocText(r.cls) : modDBMain::NullToStr(rs->Value(QStringLiteral("POSID")));
        r.partner = m_docs.GetRifDocBPName(r.cls, r.docId);
        rows << r;
    }
    return rows;
}

QString cDocSearch::FormName(Kind kind)
{
    return kind == Lot ? QStringLiteral("frmSearchLotto") : QStringLiteral("frmSearchSerial");
}

QString cDocSearch::Caption(Kind kind)
{
    return kind == Lot ? QStringLiteral("Ricerca lotti") : QStringLiteral("Ricerca numeri di serie");
}

QString cDocSearch::FrameCaption(Kind kind)
{
    return kind == Lot ? QStringLiteral("Materiale con lotto") : QStringLiteral("Materiale con numero di serie");
}

QString cDocSearch::Title(Kind kind)
{
    return kind == Lot ? QStringLiteral("Ricerca materiali con lotto movimentato")
                       : QStringLiteral("Ricerca per materiali e numero di serie");
}

QString cDocSearch::NoteHeader(Kind kind)
{
    return kind == Lot ? QStringLiteral("Note") : QStringLiteral("Rif. posizione");
}
