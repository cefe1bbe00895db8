#pragma once

#include <QList>
#include <QString>

#include <optional>

class cDocs;
class clsDB;

// Where a batch, or a serial number, of an item went: the documents that
// carried the batch (production orders left out), or the delivery-note
// positions whose serial numbers hold a text. Reads only.
class cDocSearch
{
public:
    enum Kind { Lot, Serial };

    // One result row: the document's class and id and its texts.
    struct Row
    {
        QString cls, docId;
        QString desc, number, date, partner;
        QString note; // batch: the class's label; serial: the position id
    };

    cDocSearch(clsDB& db, cDocs& docs, Kind kind);

    // Without the item or the second text nothing is read and there is no
    // answer (the window keeps its rows). Rows in the order the source gives.
    // Failures pass to the caller.
    // Whether the documents it searches exist in this database yet (they come
    // with the stock and sales areas).
    bool Available() const;
    std::optional<QList<Row>> Find(const QString& sMatID, const QString& text) const;

    Kind GetKind() const { return m_kind; }
    // The window's texts of each kind.
    static QString FormName(Kind kind);
    static QString Caption(Kind kind);
    static QString FrameCaption(Kind kind);
    static QString Title(Kind kind); // header, printout and export
    static QString NoteHeader(Kind kind);

private:
    clsDB& m_db;
    cDocs& m_docs;
    Kind m_kind;
};
