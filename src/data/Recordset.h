#pragma once

#include "Field.h"
#include "FieldCollection.h"
#include "RecordsetCore.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class RecordsetFilter;

// The recordset of the data layer: rows held on the client, in one of three modes.
//  - A snapshot of a query, read-only (clsDB kinds 0 and 2).
//  - The same snapshot, write-through: each Update writes the current row to
//    the base table by its primary key (an added row is inserted and its
//    identity read back into the row), each Delete deletes it at once. No row
//    locks are held. A table without a key, or a set over a join or a view
//    without a base table, refuses to write.
//  - Fabricated: fields declared with Fields().Append, then Open(); rows are
//    added, changed and deleted in memory, in insertion order.
//
// The cursor: an empty set is at BOF and EOF at once; an open set with rows
// starts on the first. Moving off a row with a pending edit saves it first (as
// Update would). Filter and Sort build a view of the rows (setting or clearing
// either moves to the first row); RecordCount and EOF follow the view. Field
// names are looked up in any case. The signals serve control binding.
class Recordset : public QObject
{
    Q_OBJECT

public:
    enum EditModeEnum { adEditNone = 0, adEditInProgress = 1, adEditAdd = 2 };
    enum PositionEnum { adPosUnknown = -1, adPosBOF = -2, adPosEOF = -3 };
    enum StateEnum { adStateClosed = 0, adStateOpen = 1 };

    // A fabricated recordset, closed, without fields.
    Recordset();
    // A loaded one (used by the data layer).
    explicit Recordset(std::shared_ptr<RecordsetCore> core);
    ~Recordset() override;

    static RecordsetPtr Create() { return std::make_shared<Recordset>(); }

    // Opens a fabricated set after its fields are declared.
    void Open();
    void Close();
    int State() const { return m_open ? adStateOpen : adStateClosed; }
    bool IsOpen() const { return m_open; }
    bool IsUpdatable() const;
    bool IsFabricated() const { return m_core->fabricated; }
    // The base table write-through goes to (empty when the set cannot write).
    QString BaseTable() const;
    // Throws NotUpdatable, with the reason, when the set cannot be written.
    void RequireWritable() const;

    FieldCollection& Fields() { return m_fields; }
    const FieldCollection& Fields() const { return m_fields; }
    Field Item(int index) { return m_fields.Item(index); }
    Field Item(const QString& name) { return m_fields.Item(name); }
    Field operator[](int index) { return m_fields.Item(index); }
    Field operator[](const QString& name) { return m_fields.Item(name); }
    int FieldCount() const { return m_core->Cols(); }
    // -1 when there is no such field.
    int FieldIndex(const QString& name) const { return m_core->IndexOf(name); }
    const FieldInfo& Info(int index) const;

    // Values of the current row.
    QVariant Value(int index) const;
    QVariant Value(const QString& name) const;
    void SetValue(int index, const QVariant& v);
    void SetValue(const QString& name, const QVariant& v);
    QVariant OriginalValue(int index) const;

    // A chapter field (a child recordset per row) added to an open or closed set.
    int AppendChapterField(const QString& name);

    // The cursor.
    bool Eof() const;
    bool Bof() const;
    int RecordCount() const;
    // From 1; adPosBOF / adPosEOF at the ends.
    int AbsolutePosition() const;
    void SetAbsolutePosition(int position);
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    void Move(int rows);

    // Editing.
    void AddNew();
    void Update();
    void CancelUpdate();
    void Delete();
    int EditMode() const { return m_editMode; }

    // Views of the rows.
    QString Filter() const { return m_filterText; }
    // An empty text clears the filter.
    void SetFilter(const QString& criterion);
    QString Sort() const { return m_sortText; }
    void SetSort(const QString& order);
    // The first row from the current one (after skipping skipRecords) that meets
    // the criterion, forwards or backwards; when none does the cursor is left at
    // EOF (BOF backwards) and false is returned.
    bool Find(const QString& criterion, int skipRecords = 0, bool forward = true);
    // An independent cursor over the same rows, with this set's filter and sort.
    RecordsetPtr Clone();

signals:
    void currentChanged();
    void fieldChanged(int index);
    void rowsReset();

private:
    friend class Field;
    friend class FieldCollection;

    void RequireOpen() const;
    int CurrentRow() const; // throws NoCurrentRecord
    void Sync() const;
    void Rebuild();
    void SetPos(int pos);
    void SaveIfEditing();
    void BeginEdit(int row);
    void EndEdit();
    int CheckedIndex(const QString& name) const;

    std::shared_ptr<RecordsetCore> m_core;
    FieldCollection m_fields{this};
    bool m_open = false;

    mutable std::vector<int> m_view; // row indices in view order
    mutable int m_pos = -1;          // index into m_view; -1 BOF, size() EOF
    mutable bool m_onDeleted = false; // the current row was deleted: the cursor sits before m_pos
    mutable quint64 m_seenDeletes = 0;

    QString m_filterText;
    std::shared_ptr<const RecordsetFilter> m_filter;
    QString m_sortText;

    int m_editMode = adEditNone;
    int m_editRow = -1;
    int m_posBeforeAdd = -1;
    std::vector<QVariant> m_original;
    std::vector<char> m_changed;
};

Q_DECLARE_METATYPE(RecordsetPtr)
