// References between documents: labels, single lookups, descriptions and
// the opening of a referenced document.
#include "cDocs.h"

#include "TorvikError.h"
#include "Variant.h"
#include "cBase.h"
#include "cDocLock.h"
#include "clsDB.h"
#include "InChunks.h"
#include "modDBMain.h"
#include "modMessage.h"
#include "services/modServices.h"

namespace {

const QString kPlace = QStringLiteral("Modulo di classe cDocs->");
const QString kWhereId = QStringLiteral("DOCID = ?");

// "127.2007": number and year of a numbered document.
QString NumberText(const Recordset& rs)
{
    // Needs DOCNR and DOCYE among the fields read and a current row, so the callers test Eof
    // first.
    return modDBMain::NullToStr(rs.Value(QStringLiteral("DOCNR"))).trimmed() + u'.'
           + modDBMain::NullToStr(rs.Value(QStringLiteral("DOCYE")));
}

} // namespace

// Compares the trimmed letter with each class, minding upper and lower case. The pointer leads
// into m_classes and holds only as long as that container is not changed; it is null for an
// unknown letter, which each caller has to test.
const cDocs::DocClass* cDocs::Find(const QString& sClsDoc) const
{
    const QString letter = sClsDoc.trimmed();
    for (const DocClass& c : m_classes)
        if (c.letter == letter)
            return &c;
    return nullptr;
}

// Stores the opener only for a class marked openable and tells whether it did. It walks m_classes
// itself because Find gives a pointer to const. The opener is moved, so the loop must end at the
// first match.
bool cDocs::SetOpener(const QString& sClsDoc, Opener opener)
{
    for (DocClass& c : m_classes) {
        if (c.letter == sClsDoc.trimmed() && c.openable) {
            c.opener = std::move(opener);
            return true;
        }
    }
    return false;
}

QStringList cDocs::OpenableClasses() const
{
    QStringList letters;
    for (const DocClass& c : m_classes)
        if (c.openable)
            letters << c.letter;
    return letters;
}

bool cDocs::HasOpener(const QString& sClsDoc) const
{
    const DocClass* c = Find(sClsDoc);
    // Being openable only means that the class accepts an opener; this also asks whether one has
    // been set.
    return c && c->openable && c->opener;
}

QString cDocs::GetRifDocText(const QString& sClsDoc)
{
    const DocClass* c = Find(sClsDoc);
    return c ? c->label : NoRifText;
}

QVariant cDocs::HeaderValue(const DocClass& c, const QString& field, qint32 id)
{
    // The callers have already made sure that c.header is not empty; only the id is bound as a
    // parameter, the field name becomes part of the query.
    return DB().GetFieldVal(c.header, field, kWhereId, QString(), {id});
}

QString cDocs::GetRifDocNum(const QString& sClsDoc, const QString& sDocID)
{
    const DocClass* c = Find(sClsDoc);
    const auto id = cDocLock::DocumentId(sDocID);
    // The class must be known, have a header table and come with a usable id; otherwise the answer
    // is empty and no query is run.
    if (!c || c->header.isEmpty() || !id)
        return QString();
    // A class without its own numbering is known by its DOCID, read from the row and not simply
    // repeated from the argument.
    if (!c->numbered)
        return modDBMain::NullToStr(HeaderValue(*c, QStringLiteral("DOCID"), *id)).trimmed();
    const RecordsetPtr rs = DB().GetRsData(c->header, QStringLiteral("DOCNR, DOCYE"), 0, kWhereId, QString(), {*id});
    return rs->Eof() ? QString() : NumberText(*rs);
}

// Gives the texts of GetRifDocNum for many ids with few queries. An id without a row is missing
// from the result, so the caller must allow for that, and an id passed twice gives one entry.
QHash<qint32, QString> cDocs::GetRifDocNumSet(const QString& sClsDoc, const QList<qint32>& ids)
{
    QHash<qint32, QString> out;
    const DocClass* c = Find(sClsDoc);
    if (!c || c->header.isEmpty() || ids.isEmpty())
        return out;
    QStringList codes;
    for (qint32 id : ids)
        codes << QString::number(id);
    // The function may run several times, once for each group of ids. The marks fill the IN list,
    // params holds their values in the same order, and out gathers the rows of all the groups.
    InChunks::ForEach(codes, {}, [&](const QString& marks, const QVariantList& params) {
        const RecordsetPtr rs = DB().GetRsData(c->header, QStringLiteral("DOCID, DOCNR, DOCYE"), 0,
                                               QStringLiteral("DOCID IN (") + marks + u')', QString(), params);
        for (; !rs->Eof(); rs->MoveNext())
            out.insert(rs->Value(QStringLiteral("DOCID")).toInt(),
                       c->numbered ? NumberText(*rs)
                                   : modDBMain::NullToStr(rs->Value(QStringLiteral("DOCID"))).trimmed());
    });
    return out;
}

QString cDocs::GetRifDocType(const QString& sClsDoc, const QString& sDocID)
{
    const DocClass* c = Find(sClsDoc);
    const auto id = cDocLock::DocumentId(sDocID);
    if (!c || c->header.isEmpty() || !id)
        return QString();
    return modDBMain::NullToStr(HeaderValue(*c, QStringLiteral("DOCTP"), *id)).trimmed();
}

QString cDocs::GetRifDocDate(const QString& sClsDoc, const QString& sDocID)
{
    const DocClass* c = Find(sClsDoc);
    const auto id = cDocLock::DocumentId(sDocID);
    if (!c || c->header.isEmpty() || !id)
        return QString();
    // The date column differs between classes, so its name comes from the class entry.
    const QVariant date = HeaderValue(*c, c->dateField, *id);
    return HasValue(date) ? date.toDate().toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString cDocs::PartnerOf(const DocClass& c, qint32 id, bool requirePartner)
{
    // A movement's partner is that of its first line with one.
    const bool lines = c.letter == QLatin1String("M");
    const QVariant bpsid = DB().GetFieldVal(
        c.partnerTable, QStringLiteral("BPSID"),
        requirePartner || lines ? QStringLiteral("DOCID = ? AND BPSID > 0") : kWhereId,
        lines ? QStringLiteral("POSID") : QString(), {id});
    const qint32 partner = HasValue(bpsid) ? bpsid.toInt() : 0;
    // No partner row has id 0.
    if (partner == 0 || !m_partnerText)
        return QString();
    return m_partnerText(partner);
}

QString cDocs::GetRifDocBPDescr(const QString& sClsDoc, const QString& sDocID)
{
    const DocClass* c = Find(sClsDoc);
    const auto id = cDocLock::DocumentId(sDocID);
    if (!c || c->header.isEmpty() || !id)
        return QString();
    return PartnerOf(*c, *id, false);
}

QString cDocs::GetRifDocBPName(const QString& sClsDoc, const QString& sDocID)
{
    const DocClass* c = Find(sClsDoc);
    const auto id = cDocLock::DocumentId(sDocID);
    // Movements get no name here, although GetRifDocBPDescr does answer for them.
    if (!c || c->header.isEmpty() || !id || c->letter == QLatin1String("M"))
        return QString();
    return PartnerOf(*c, *id, true);
}

// Writes the number and the class text into the two fields, where given, and returns a description
// whose source depends on the class: the movement type for M, the causal for I, the document type
// for the rest. The fields are written first, so they can be filled even when the returned text is
// empty. A TorvikError is reported and gives an empty text; other exceptions pass through.
QString cDocs::GetDocDesc(const QString& sDocType, qint32 Docid, const Field& RifNumber, const Field& RifText)
{
    const DocClass* c = Find(sDocType);
    if (!c)
        return QString();
    try {
        // Reads all the columns because the tables differ: MOVID and FITYP are needed only for the
        // classes M and I.
        const RecordsetPtr rs = DB().GetRsData(c->descTable, QStringLiteral("*"), 0, kWhereId, QString(), {Docid});
        if (rs->Eof())
            return QString();
        // Not every table read here need have a DOCTP column, so its presence is tested before the
        // value is read.
        const QString docType = rs->FieldIndex(QStringLiteral("DOCTP")) >= 0
                                    ? modDBMain::NullToStr(rs->Value(QStringLiteral("DOCTP"))).trimmed()
                                    : QString();
        const QString description =
            SameText(docType, u"DTA") ? QStringLiteral("Documento di ingresso DDT") : c->description;
        if (RifText.IsValid())
            RifText.SetValue(description);
        // A numbered class gives a text such as "127.2007", the others the DOCID with the type it
        // has in the recordset.
        if (RifNumber.IsValid())
            RifNumber.SetValue(c->numbered ? QVariant(NumberText(*rs)) : rs->Value(QStringLiteral("DOCID")));
        if (c->letter == QLatin1String("M"))
            return Base().GetMovDescription(modDBMain::NullToStr(rs->Value(QStringLiteral("MOVID"))));
        // An accounting document's text is its causal's.
        if (c->letter == QLatin1String("I")) {
            const QString causal = modDBMain::NullToStr(rs->Value(QStringLiteral("FITYP")));
            if (causal.isEmpty())
                return QString();
            return modDBMain::NullToStr(
                DB().GetFieldVal(QStringLiteral("MFITP"), QStringLiteral("MTEXT"), QStringLiteral("FITYP = ?"),
                                 QString(), {causal}));
        }
        if (docType.isEmpty())
            return QString();
        return modDBMain::NullToStr(DB().GetFieldVal(QStringLiteral("BDOCT"), QStringLiteral("LTEXT"),
                                                     QStringLiteral("DOCTP = ?"), QString(), {docType}));
    } catch (const TorvikError& e) {
        modMessage::ReportError(kPlace + QStringLiteral("GetDocDesc"), e);
        return QString();
    }
}

// The label is written even when there is no reference. With an empty class or id the method then
// stops, and the text box keeps its former content and tag.
void cDocs::SetUIDocRif(const QString& sClsDoc, const QString& sDocID, QWidget* oLabel, QWidget* oText)
{
    try {
        modServices::SetControlText(oLabel, GetRifDocText(sClsDoc));
        if (sClsDoc.trimmed().isEmpty() || sDocID.isEmpty())
            return;
        // A reference box is read-only: it is written all the same.
        modServices::SetLockedControlText(oText, GetRifDocNum(sClsDoc, sDocID));
        // The tag joins class and id with a hyphen: " O" and "1234" give "O-1234". Only the class
        // is trimmed.
        modServices::SetControlTag(oText, sClsDoc.trimmed() + u'-' + sDocID);
    } catch (const TorvikError& e) {
        modMessage::ReportError(kPlace + QStringLiteral("SetUIDocRif"), e);
    }
}

// A class that is unknown or not openable is passed over silently, while an openable one whose
// opener has not been set brings up a message.
void cDocs::OpenRifDoc(const QString& sClsDoc, const QString& sDocID, bool bEdit)
{
    try {
        const DocClass* c = Find(sClsDoc);
        if (!c || !c->openable)
            return;
        // Other classes hand the id on as it came; a movement's is checked and written again as
        // plain digits.
        QString id = sDocID;
        // The movement document is opened by its numeric id.
        if (c->letter == QLatin1String("M"))
            id = QString::number(cDocLock::CheckedDocumentId(sDocID));
        if (!c->opener) {
            modMessage::Info(QStringLiteral("Funzione non disponibile in questa installazione."));
            return;
        }
        c->opener(c->letter, id, bEdit);
    } catch (...) {
        // Unlike the methods above, this one catches every exception, since the opener is code
        // from elsewhere and may throw other types.
        modMessage::ReportCurrentError(kPlace + QStringLiteral("OpenRifDoc"));
    }
}
