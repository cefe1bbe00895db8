/*
 * Keeps a client-side table with a cursor, a filter, a sort and one pending edit, and passes
 * changes to RecordsetWriter. The rows live in a RecordsetCore that clones share, while m_view
 * lists the row numbers one recordset shows and m_pos points into that list. Rows are marked
 * deleted, not removed, so row numbers stay valid for every clone; Sync drops the marked ones from
 * m_view before the cursor is used. SetValue writes into the shared cells at once, so a clone sees
 * a value before Update has stored it. Moving, filtering, sorting and finding first save the
 * pending edit.
 */
#include "Recordset.h"

#include "RecordsetCore.h"

#include "DataError.h"
#include "DbConnection.h"
#include "Fixed.h"
#include "RecordsetFilter.h"
#include "RecordsetWriter.h"
#include "ValueBounds.h"
#include "ValueRules.h"
#include "Variant.h"

#include <algorithm>
#include <numeric>

namespace {

const QString Source = QStringLiteral("Recordset");

[[noreturn]] void NoCurrent()
{
    DataError::Throw(DataError::NoCurrentRecord, Source,
                     QStringLiteral("Nessun record corrente: il cursore è all'inizio o alla fine del recordset, "
                                    "oppure il record è stato eliminato"));
}

// No connection is set, and SetValue takes that as the sign that database limits do not apply.
std::shared_ptr<RecordsetCore> NewFabricated()
{
    auto core = std::make_shared<RecordsetCore>();
    core->fabricated = true;
    core->updatable = true;
    return core;
}

// Compares with the first number that has one digit too many: with whole = 6, 999999.9999 passes
// and 1000000 does not.
template <int S>
bool FitsDigits(const QVariant& v, int whole)
{
    return v.value<Fixed<S>>().Abs() < Fixed<S>::FromInt(fixed_detail::Pow10(whole));
}

// A number written to a DECIMAL column holds no more whole digits than the
// column: refused in Italian, as a text too long for its column is, on both
// databases (MariaDB would refuse it as a technical error, SQLite keep it).
QVariant CoerceDecimal(const QVariant& v, const FieldInfo& f)
{
    const int scale = DecimalScale(f.kind);
    const int whole = f.precision - scale;
    // The digit count told to the user stops at what 18 digits leave after the scale: precision 19
    // and scale 4 give whole = 15 but told = 14.
    const int told = std::min(whole, 18 - scale);
    QVariant value;
    try {
        value = ValueRules::Coerce(v, f.kind, f.definedSize, true, f.name);
    } catch (const TorvikError& e) {
        // Beyond the type: a number too large, or a text of digits too long to read.
        const bool digits = v.typeId() == QMetaType::QString && ValueBounds::LooksLikeNumber(v.toString().trimmed());
        // Overflow, or a mismatch on text that looks like a number, becomes the message about
        // digits; other errors go on unchanged.
        if (e.Number() != DataError::Overflow && !(e.Number() == DataError::TypeMismatch && digits))
            throw;
        ValueBounds::Refuse(Source, ValueBounds::ColumnDigitsText(f.name, told));
    }
    // A column of 19 digits holds every value of its type.
    if (!HasValue(value) || whole <= 0 || whole + scale > 18)
        return value;
    // Fixed takes its scale as a template argument, so the scale known at run time has to pick the
    // instance here.
    const bool fits = scale == 4 ? FitsDigits<4>(value, whole)
                    : scale == 6 ? FitsDigits<6>(value, whole)
                                 : FitsDigits<9>(value, whole);
    if (!fits)
        ValueBounds::Refuse(Source, ValueBounds::ColumnDigitsText(f.name, told));
    return value;
}

} // namespace

Recordset::Recordset() : m_core(NewFabricated()) { RegisterFixedTypes(); }

// A loaded set is open from the start. Position 0 is the first row, or, with no rows, BOF and EOF
// at once, since Bof also tests for an empty view.
Recordset::Recordset(std::shared_ptr<RecordsetCore> core) : m_core(std::move(core)), m_open(true)
{
    RegisterFixedTypes();
    Rebuild();
    m_pos = 0;
}

Recordset::~Recordset() = default;

void Recordset::RequireOpen() const
{
    if (!m_open)
        DataError::Throw(DataError::NotOpen, Source, QStringLiteral("Operazione non consentita: il recordset è chiuso"));
}

void Recordset::Open()
{
    if (m_open)
        DataError::Throw(DataError::Refused, Source, QStringLiteral("Il recordset è già aperto"));
    // Close keeps the rows in the core, but only a fabricated set may show them again. The filter
    // and the sort outlive Close too, and Rebuild applies them again.
    if (!m_core->fabricated)
        DataError::Throw(DataError::Refused, Source, QStringLiteral("Il recordset si riapre solo con una nuova lettura"));
    m_open = true;
    Rebuild();
    m_pos = 0;
    emit rowsReset();
}

void Recordset::Close()
{
    m_open = false;
    m_view.clear();
    m_pos = -1;
    m_onDeleted = false;
    m_editMode = adEditNone;
    emit rowsReset();
}

bool Recordset::IsUpdatable() const { return m_core->updatable; }

bool Recordset::IsFabricated() const { return m_core->fabricated; }

int Recordset::FieldCount() const { return m_core->Cols(); }

int Recordset::FieldIndex(const QString& name) const { return m_core->IndexOf(name); }

QString Recordset::BaseTable() const
{
    return m_core->target && m_core->target->refusal.isEmpty() ? m_core->target->table : QString();
}

void Recordset::RequireWritable() const
{
    RequireOpen();
    if (!m_core->updatable)
        DataError::Throw(DataError::NotUpdatable, Source, QStringLiteral("Il recordset è di sola lettura"));
    RecordsetWriter::CheckWritable(*m_core);
}

// The reference points into the core's field vector, so it must not be kept across a call that
// adds a field.
const FieldInfo& Recordset::Info(int index) const
{
    if (index < 0 || index >= m_core->Cols())
        DataError::Throw(DataError::ItemNotFound, Source,
                         QStringLiteral("Elemento non trovato nell'insieme: non c'è un campo %1").arg(index));
    return m_core->fields[size_t(index)];
}

int Recordset::CheckedIndex(const QString& name) const
{
    const int i = m_core->IndexOf(name);
    if (i < 0)
        DataError::Throw(DataError::ItemNotFound, Source,
                         QStringLiteral("Elemento non trovato nell'insieme: il campo '%1' non esiste").arg(name));
    return i;
}

// Brings the view up to date after a clone has deleted rows; the generation counter makes the
// usual case one comparison. Rows added by a clone are not picked up here, only by the next
// Rebuild.
void Recordset::Sync() const
{
    if (m_seenDeletes == m_core->deleteGeneration)
        return;
    m_seenDeletes = m_core->deleteGeneration;
    std::vector<int> kept;
    kept.reserve(m_view.size());
    int newPos = 0;
    bool currentGone = false;
    for (size_t i = 0; i < m_view.size(); ++i) {
        const bool gone = m_core->deleted[size_t(m_view[i])] != 0;
        if (int(i) == m_pos && gone)
            currentGone = true;
        // newPos counts the kept rows before the cursor. With view 0,1,2,3 and the cursor on row
        // 2, losing row 1 moves m_pos from 2 to 1, still on row 2. Losing row 2 itself leaves
        // m_pos at 2, now row 3, and sets m_onDeleted.
        if (!gone) {
            if (int(i) < m_pos)
                ++newPos;
            kept.push_back(m_view[i]);
        }
    }
    if (m_pos >= 0) {
        m_pos = newPos;
        if (currentGone)
            m_onDeleted = true;
    }
    m_view = std::move(kept);
}

// Makes the view anew from the live rows, then filters and sorts it. It leaves m_pos alone, so
// callers set the position afterwards.
void Recordset::Rebuild()
{
    // Matches reads the cells directly, without Read, so columns still in the driver's form must
    // be converted first. The sort below needs the same.
    if (m_filter)
        for (int c : m_filter->Fields())
            m_core->NormalizeColumn(c);
    m_seenDeletes = m_core->deleteGeneration;
    m_view.clear();
    m_view.reserve(size_t(m_core->rows));
    for (int r = 0; r < m_core->rows; ++r) {
        if (m_core->deleted[size_t(r)])
            continue;
        if (m_filter && !m_filter->Matches(m_core->Row(r)))
            continue;
        m_view.push_back(r);
    }
    if (!m_sortText.isEmpty()) {
        const std::vector<SortKey> keys = ParseSort(m_sortText, *m_core);
        for (const SortKey& k : keys)
            m_core->NormalizeColumn(k.field);
        const RecordsetCore& core = *m_core;
        // The sort is stable, so rows equal on all keys keep the order in which they stand in the
        // core.
        std::stable_sort(m_view.begin(), m_view.end(), [&](int a, int b) {
            for (const SortKey& k : keys) {
                int c = ValueRules::Compare(core.Cell(a, k.field), core.Cell(b, k.field));
                if (c != 0)
                    return k.descending ? c > 0 : c < 0;
            }
            return false;
        });
    }
    m_onDeleted = false;
}

// Every read or write of the current row comes through here. It syncs first, so a row deleted
// through a clone gives NoCurrentRecord, not stale values.
int Recordset::CurrentRow() const
{
    RequireOpen();
    Sync();
    if (m_onDeleted || m_pos < 0 || m_pos >= int(m_view.size()))
        NoCurrent();
    return m_view[size_t(m_pos)];
}

QVariant Recordset::Value(int index) const
{
    const int row = CurrentRow();
    Info(index);
    return m_core->Read(row, index);
}

QVariant Recordset::Value(const QString& name) const
{
    const int index = CheckedIndex(name);
    return m_core->Read(CurrentRow(), index);
}

QVariant Recordset::OriginalValue(int index) const
{
    const int row = CurrentRow();
    Info(index);
    // BeginEdit copied the cells as they were stored, perhaps still in the driver's form, so a
    // copy is converted before it is handed out. For an added row the original values are empty.
    if (m_editMode != adEditNone && row == m_editRow) {
        QVariant v = m_original[size_t(index)];
        m_core->Normalize(v, index);
        return v;
    }
    return m_core->Read(row, index);
}

void Recordset::SetValue(const QString& name, const QVariant& v) { SetValue(CheckedIndex(name), v); }

void Recordset::SetValue(int index, const QVariant& v)
{
    const int row = CurrentRow();
    const FieldInfo& f = Info(index);
    if (!m_core->updatable)
        DataError::Throw(DataError::NotUpdatable, Source, QStringLiteral("Il recordset è di sola lettura"));
    const bool dbBound = m_core->conn != nullptr;
    // Chapter fields are exempt from the checks on the base table and on the column.
    if (dbBound && f.kind != ColumnKind::Chapter)
        RecordsetWriter::CheckWritable(*m_core);
    if (dbBound && !f.writable && f.kind != ColumnKind::Chapter)
        DataError::Throw(DataError::NotUpdatable, Source,
                         QStringLiteral("Il campo %1 non è aggiornabile").arg(f.name));
    // Conversion comes before BeginEdit, so a refused value starts no edit and leaves the cell as
    // it was. The digit check applies only to a decimal column of a connected set with a known
    // precision.
    const QVariant value = dbBound && DecimalScale(f.kind) > 0 && f.precision > 0
                               ? CoerceDecimal(v, f)
                               : ValueRules::Coerce(v, f.kind, f.definedSize, dbBound, f.name);
    // Only the first change to a row takes the copy of its old values; later ones add to the same
    // edit, and m_changed marks the fields touched.
    if (m_editMode == adEditNone)
        BeginEdit(row);
    m_core->Cell(row, index) = value;
    m_changed[size_t(index)] = 1;
    emit fieldChanged(index);
}

int Recordset::AppendChapterField(const QString& name, std::shared_ptr<const ChapterInfo> info)
{
    if (m_core->IndexOf(name) >= 0)
        DataError::Throw(DataError::Refused, Source, QStringLiteral("Il campo %1 esiste già").arg(name));
    const int oldCols = m_core->Cols();
    FieldInfo f;
    f.name = name;
    f.kind = ColumnKind::Chapter;
    f.type = adChapter;
    f.writable = true;
    f.chapter = std::move(info);
    // Cells lie row by row, so one more column shifts every row after the first: going from 3 to 4
    // columns, the first cell of row 1 moves from 3 to 4. The copy must be done before fields
    // grows, because Cell uses fields.size() as the row width.
    std::vector<QVariant> cells(size_t(m_core->rows) * size_t(oldCols + 1));
    for (int r = 0; r < m_core->rows; ++r)
        for (int c = 0; c < oldCols; ++c)
            cells[size_t(r) * size_t(oldCols + 1) + size_t(c)] = std::move(m_core->Cell(r, c));
    m_core->fields.push_back(f);
    m_core->cells = std::move(cells);
    // An empty raw means that no column needs converting and must stay empty; otherwise it needs
    // one entry per field.
    if (!m_core->raw.empty())
        m_core->raw.push_back(0);
    m_core->Index();
    // A pending edit keeps one entry per field, so its arrays grow with the set.
    if (m_editMode != adEditNone) {
        m_original.emplace_back();
        m_changed.push_back(0);
    }
    return oldCols;
}

bool Recordset::Eof() const
{
    RequireOpen();
    Sync();
    // On a deleted row neither Eof nor Bof is true, even if no rows are left, until the cursor
    // moves.
    return !m_onDeleted && m_pos >= int(m_view.size());
}

bool Recordset::Bof() const
{
    RequireOpen();
    Sync();
    return !m_onDeleted && (m_pos < 0 || m_view.empty());
}

int Recordset::RecordCount() const
{
    RequireOpen();
    Sync();
    return int(m_view.size());
}

int Recordset::AbsolutePosition() const
{
    RequireOpen();
    Sync();
    if (m_onDeleted)
        return adPosUnknown;
    if (m_pos < 0 || m_view.empty())
        return adPosBOF;
    if (m_pos >= int(m_view.size()))
        return adPosEOF;
    return m_pos + 1;
}

void Recordset::SetPos(int pos)
{
    m_onDeleted = false;
    m_pos = pos;
    emit currentChanged();
}

void Recordset::SetAbsolutePosition(int position)
{
    RequireOpen();
    // Saving comes before the range check, so the pending edit is stored even when the position is
    // then refused.
    SaveIfEditing();
    Sync();
    if (position < 1 || position > int(m_view.size()))
        DataError::Throw(DataError::InvalidArgument, Source, QStringLiteral("Posizione %1 non valida").arg(position));
    SetPos(position - 1);
}

void Recordset::MoveFirst()
{
    RequireOpen();
    SaveIfEditing();
    Sync();
    SetPos(0);
}

void Recordset::MoveLast()
{
    RequireOpen();
    SaveIfEditing();
    Sync();
    SetPos(m_view.empty() ? 0 : int(m_view.size()) - 1);
}

void Recordset::MoveNext() { Move(1); }

void Recordset::MovePrevious() { Move(-1); }

void Recordset::Move(int rows)
{
    RequireOpen();
    SaveIfEditing();
    Sync();
    // Move(0) still saves a pending edit, but does not reposition the cursor.
    if (rows == 0)
        return;
    const int size = int(m_view.size());
    int target;
    if (m_onDeleted) {
        // The cursor sits between the rows around the deleted one.
        target = rows > 0 ? m_pos + rows - 1 : m_pos + rows;
    } else {
        // Stepping past the last row reaches EOF without error; only a further step from there
        // throws. Going backwards BOF works the same way, and an empty set refuses both
        // directions.
        if ((rows > 0 && m_pos >= size) || (rows < 0 && (m_pos < 0 || size == 0)))
            NoCurrent();
        target = m_pos + rows;
    }
    // A long jump stops at an end: Move(10) from position 0 of 3 rows gives 3, which is EOF.
    SetPos(std::clamp(target, -1, size));
}

void Recordset::BeginEdit(int row)
{
    m_editMode = adEditInProgress;
    m_editRow = row;
    m_original.assign(m_core->Row(row), m_core->Row(row) + m_core->Cols());
    m_changed.assign(size_t(m_core->Cols()), 0);
}

void Recordset::EndEdit()
{
    m_editMode = adEditNone;
    m_editRow = -1;
    m_original.clear();
    m_changed.clear();
}

void Recordset::SaveIfEditing()
{
    if (m_editMode != adEditNone)
        Update();
}

void Recordset::AddNew()
{
    RequireOpen();
    if (!m_core->updatable)
        DataError::Throw(DataError::NotUpdatable, Source, QStringLiteral("Il recordset è di sola lettura"));
    RecordsetWriter::CheckWritable(*m_core);
    // If saving the earlier edit throws, no row has been added yet and that edit stays pending.
    SaveIfEditing();
    Sync();
    m_posBeforeAdd = m_onDeleted ? std::min(m_pos, int(m_view.size()) - 1) : m_pos;
    const int row = m_core->AppendRow();
    // The new row goes last in the view whatever the filter and sort say; they take effect on it
    // at the next Rebuild.
    m_view.push_back(row);
    m_editMode = adEditAdd;
    m_editRow = row;
    m_original.assign(size_t(m_core->Cols()), QVariant());
    m_changed.assign(size_t(m_core->Cols()), 0);
    SetPos(int(m_view.size()) - 1);
}

// If the writer throws, EndEdit is not reached and the edit stays pending, to be corrected or
// cancelled. After a success the row keeps its place in the view, even if it no longer meets the
// filter or the sort order.
void Recordset::Update()
{
    RequireOpen();
    if (m_editMode == adEditNone)
        return;
    if (m_editMode == adEditAdd)
        RecordsetWriter::Insert(*m_core, m_editRow);
    else
        RecordsetWriter::Update(*m_core, m_editRow, m_original, m_changed);
    EndEdit();
    emit currentChanged();
}

void Recordset::CancelUpdate()
{
    RequireOpen();
    if (m_editMode == adEditNone)
        return;
    // A cancelled new row stays in the core, marked deleted, because removing it would renumber
    // the rows that clones refer to. The cursor returns to where it stood before AddNew.
    if (m_editMode == adEditAdd) {
        m_core->deleted[size_t(m_editRow)] = 1;
        ++m_core->deleteGeneration;
        m_seenDeletes = m_core->deleteGeneration;
        m_view.erase(std::remove(m_view.begin(), m_view.end(), m_editRow), m_view.end());
        EndEdit();
        SetPos(std::clamp(m_posBeforeAdd, -1, int(m_view.size())));
        return;
    }
    for (int c = 0; c < m_core->Cols(); ++c)
        m_core->Cell(m_editRow, c) = m_original[size_t(c)];
    EndEdit();
    emit currentChanged();
}

void Recordset::Delete()
{
    RequireOpen();
    const int row = CurrentRow();
    if (!m_core->updatable)
        DataError::Throw(DataError::NotUpdatable, Source, QStringLiteral("Il recordset è di sola lettura"));
    // A row still being added has not been through Insert, so there is nothing to delete in the
    // base table.
    if (m_editMode == adEditAdd && row == m_editRow) {
        CancelUpdate();
        return;
    }
    const bool editing = m_editMode != adEditNone && row == m_editRow;
    // The pending edit may have changed the cells, so the writer also gets the values from before
    // it. The row is marked only after this call, so an exception leaves it in the set.
    RecordsetWriter::Delete(*m_core, row, editing ? &m_original : nullptr);
    if (editing)
        EndEdit();
    m_core->deleted[size_t(row)] = 1;
    ++m_core->deleteGeneration;
    m_seenDeletes = m_core->deleteGeneration;
    // With view 4,5,6 and m_pos = 1, the view becomes 4,6 and m_pos stays 1, now on row 6.
    // m_onDeleted tells Move and Find that the cursor stands before that row, not on it.
    m_view.erase(m_view.begin() + m_pos);
    m_onDeleted = true;
    emit currentChanged();
}

void Recordset::SetFilter(const QString& criterion)
{
    RequireOpen();
    SaveIfEditing();
    const QString text = criterion.trimmed();
    // The text 0 clears the filter as an empty one does; it is the value of ADO's adFilterNone.
    if (text.isEmpty() || text == u"0") {
        m_filter.reset();
        m_filterText.clear();
    } else {
        // Compile comes before the assignment, so a criterion it throws on leaves the old filter
        // in force.
        m_filter = RecordsetFilter::Compile(text, *m_core);
        m_filterText = criterion;
    }
    Rebuild();
    m_pos = 0;
    emit rowsReset();
    emit currentChanged();
}

void Recordset::SetSort(const QString& order)
{
    RequireOpen();
    SaveIfEditing();
    ParseSort(order, *m_core); // refuses an unknown field before anything changes
    m_sortText = order.trimmed();
    Rebuild();
    m_pos = 0;
    emit rowsReset();
    emit currentChanged();
}

bool Recordset::Find(const QString& criterion, int skipRecords, bool forward)
{
    RequireOpen();
    SaveIfEditing();
    Sync();
    const auto test = RecordsetFilter::Compile(criterion, *m_core);
    for (int c : test->Fields())
        m_core->NormalizeColumn(c);
    const int size = int(m_view.size());
    int start;
    // The current row is tested too when skipRecords is 0, so looking for the next match takes 1:
    // from position 2 the search starts at 3. From BOF it starts at the first row, and backwards
    // from EOF at the last. On a deleted row, m_pos is already the next candidate forwards.
    if (forward)
        start = (m_onDeleted ? m_pos : std::max(m_pos, 0)) + skipRecords;
    else
        start = (m_onDeleted ? m_pos - 1 : std::min(m_pos, size - 1)) - skipRecords;
    for (int i = start; forward ? i < size : i >= 0; i += forward ? 1 : -1) {
        if (i < 0 || i >= size)
            continue;
        if (test->Matches(m_core->Row(m_view[size_t(i)]))) {
            SetPos(i);
            return true;
        }
    }
    SetPos(forward ? size : -1);
    return false;
}

RecordsetPtr Recordset::Clone()
{
    RequireOpen();
    Sync();
    auto c = std::make_shared<Recordset>(m_core);
    c->m_filterText = m_filterText;
    c->m_filter = m_filter;
    c->m_sortText = m_sortText;
    // The view is copied, not rebuilt, so the clone shows the same rows in the same order,
    // including edited ones that no longer meet the filter. The pending edit is not carried over:
    // the clone starts with none, on the first row.
    c->m_view = m_view;
    c->m_pos = 0;
    return c;
}

void RecordsetCore::Normalize(QVariant& v, int col) const
{
    if (!raw.empty() && raw[size_t(col)])
        ValueRules::NormalizeLoaded(v, fields[size_t(col)].kind);
}

// ---- Field

QString Field::Name() const { return Info().name; }

QVariant Field::Value() const { return m_rs->Value(m_index); }

void Field::SetValue(const QVariant& v) const { m_rs->SetValue(m_index, v); }

QVariant Field::OriginalValue() const { return m_rs->OriginalValue(m_index); }

const FieldInfo& Field::Info() const
{
    if (!m_rs)
        DataError::Throw(DataError::ItemNotFound, Source, QStringLiteral("Campo non valido"));
    return m_rs->Info(m_index);
}

// Property names match in any case; an unknown one gives an invalid QVariant, not an error.
QVariant Field::Property(const QString& name) const
{
    const FieldInfo& f = Info();
    const QString n = name.toUpper();
    if (n == u"ISAUTOINCREMENT")
        return f.autoIncrement;
    if (n == u"KEYCOLUMN")
        return f.keyColumn;
    if (n == u"ISNULLABLE")
        return f.nullable;
    if (n == u"BASETABLENAME")
        return f.baseTable;
    if (n == u"BASECOLUMNNAME")
        return f.baseColumn;
    return QVariant();
}

// Gives a null pointer when the value is not a recordset, as in a row whose chapter is not filled
// yet.
RecordsetPtr Field::Chapter() const
{
    const QVariant v = Value();
    return v.canConvert<RecordsetPtr>() ? v.value<RecordsetPtr>() : RecordsetPtr();
}

// ---- FieldCollection

int FieldCollection::Count() const { return m_rs->m_core->Cols(); }

Field FieldCollection::Item(int index) const
{
    m_rs->Info(index);
    return Field(m_rs, index);
}

Field FieldCollection::Item(const QString& name) const { return Field(m_rs, m_rs->CheckedIndex(name)); }

bool FieldCollection::Contains(const QString& name) const { return m_rs->m_core->IndexOf(name) >= 0; }

void FieldCollection::Append(const QString& name, int type, int definedSize, int attributes, int numericScale)
{
    RecordsetCore& core = *m_rs->m_core;
    if (m_rs->m_open || !core.fabricated)
        DataError::Throw(DataError::Refused, Source,
                         QStringLiteral("I campi si aggiungono solo a un recordset creato in memoria, prima di aprirlo"));
    // IndexOf ignores case, so Codice and CODICE count as the same name.
    if (name.trimmed().isEmpty() || core.IndexOf(name) >= 0)
        DataError::Throw(DataError::InvalidArgument, Source, QStringLiteral("Nome di campo non valido o ripetuto: '%1'").arg(name));
    FieldInfo f;
    f.name = name;
    f.type = type;
    f.kind = KindOfAdoType(type, numericScale);
    // Size is kept only for text kinds and scale only for decimal ones; for other kinds they are
    // 0, whatever the caller passed.
    f.definedSize = IsTextKind(f.kind) ? definedSize : 0;
    f.numericScale = DecimalScale(f.kind) > 0 ? numericScale : 0;
    f.precision = DecimalScale(f.kind) > 0 ? 19 : 0;
    f.attributes = attributes;
    f.writable = true;
    core.fields.push_back(f);
    // The lookup is rebuilt after each field, so the check for repeated names in the next Append
    // sees this one.
    core.Index();
}

QString Recordset::ReshapeName() const { return m_core->reshapeName; }

void Recordset::SetReshapeName(const QString& name) { m_core->reshapeName = name; }
