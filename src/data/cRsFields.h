#pragma once

#include <QString>
#include <QVector>

// The column list of a query or grid: the fields with their grid properties,
// in call order, and the sort fields of the query.
class cRsFields
{
public:
    // Appends a field as given, without testing the values. Width in twips,
    // ChrLenght the characters that may be typed (0: no limit), eCellType 3 a
    // check box, sValueCast the conversion code (0-5) of a cell written back.
    void Add(const QString& sFieldName, const QString& sFieldAlias = QString(), const QString& sLabel = QString(),
             bool bEditable = false, float fWidth = 0, int ChrLenght = 0, bool bVisible = true, bool bKeyField = false,
             bool bKRequired = false, const QString& sDefault = QString(), int eCellType = 0, int eAlign = 0,
             const QString& sListSource = QString(), const QString& sListCField = QString(), int sValueCast = 0,
             bool bOrderDesc = false);
    // Appends a sort field.
    void AddOrder(const QString& sFieldName, const QString& sFieldAlias = QString(), bool bDescending = false);

    // The highest index (fields are numbered 0..Count): the number of fields less one.
    int Count() const { return int(m_fields.size()) - 1; }
    bool HasFields() const { return !m_fields.isEmpty(); }
    int OrderCount() const { return int(m_order.size()); }

    // Per index 0..Count; error 9 outside.
    QString FieldName(int i) const { return At(i).name; }
    QString Alias(int i) const { return At(i).alias; }
    QString Label(int i) const { return At(i).label; }
    bool Editable(int i) const { return At(i).editable; }
    float Width(int i) const { return At(i).width; }
    int Lenght(int i) const { return At(i).length; }
    bool Visible(int i) const { return At(i).visible; }
    bool KeyField(int i) const { return At(i).key; }
    bool KeyRequired(int i) const { return At(i).keyRequired; }
    QString Default(int i) const { return At(i).defaultText; }
    int CellType(int i) const { return At(i).cellType; }
    int Align(int i) const { return At(i).align; }
    QString ListSource(int i) const { return At(i).listSource; }
    QString ListCField(int i) const { return At(i).listCField; }
    int CastType(int i) const { return At(i).castType; }
    bool OrderDesc(int i) const { return At(i).orderDesc; }

    // "[A], [B] As [Label], FNAME + ' ' + SNAME": each field in brackets (as
    // written when it holds a blank, so an expression passes unchanged), with
    // " As [alias]" when it has one; empty without fields.
    QString FieldList() const;
    // " ORDER BY [A], [B] DESC"; empty without sort fields.
    QString OrderByList() const;

private:
    struct Entry
    {
        QString name, alias, label;
        bool editable = false;
        float width = 0;
        int length = 0;
        bool visible = true, key = false, keyRequired = false;
        QString defaultText;
        int cellType = 0, align = 0;
        QString listSource, listCField;
        int castType = 0;
        bool orderDesc = false;
    };
    struct Order
    {
        QString name, alias;
        bool descending = false;
    };
    const Entry& At(int i) const;

    QVector<Entry> m_fields;
    QVector<Order> m_order;
};
