#pragma once

#include "Fixed.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QString>
#include <QVariant>

#include <vector>

class cImageList;
// Column positions of the schedule window's lists, counted from 1.
namespace FIDetCol {
enum Scad : int {
    sDocid = 1, sScadenza, sDaPer, sEntrate, sUscite, sCausale, sTestoDoc, sNDoc, sDtDoc, sProtocollo, sDtSaldo,
    sStato, sCodda, sCount = sCodda
};
enum Paym : int {
    pDocid = 1, pDtSaldo, pPagIncas, pEntrate, pUscite, pConto, pCausale, pDescrizione, pModPag, pNDoc, pDtDoc,
    pProtocollo, pScadenza, pDaPer, pTestoDoc, pTestoScad, pPayid, pPaynr, pCount = pPaynr
};
enum Port : int {
    lDocid = 1, lScadenza, lDaPer, lEntrate, lUscite, lCausale, lMateriale, lNDoc, lDtDoc, lDtCons, lDescizione,
    lPtype, lCount = lPtype
};
} // namespace FIDetCol

struct cFIDetColumn
{
    QString header;
    int width = 0; // pixels; 0 the view's default
    bool hidden = false;
    QString format; // "Date", "Standard", "Text" or none
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
};

// The rows of the schedule window's lists as typed values (dates, amounts,
// texts), each with its colours; the closing total row is marked as such.
class cFIDetModel : public QAbstractTableModel
{
public:
    struct Row
    {
        std::vector<QVariant> cells; // by position from 1 at index 0
        std::vector<int> pictures;   // a cell's picture of the image list, by position; -1 or none: no picture
        QColor text;                 // invalid: the view's own
        QColor back;
        bool total = false;
    };

    using QAbstractTableModel::QAbstractTableModel;

    void SetColumns(std::vector<cFIDetColumn> columns);
    const std::vector<cFIDetColumn>& Columns() const { return m_columns; }
    void SetTotalFont(const QFont& font) { m_bold = font; }
    // The pictures the cells show; the list must outlive the model.
    void SetImageList(const cImageList* list) { m_images = list; }
    const cImageList* ImageList() const { return m_images; }
    // A cell's picture by position from 1; -1 removes it.
    void SetCellIcon(int row, int pos, int picture);
    int CellIcon(int row, int pos) const;

    void Clear();
    void Append(std::vector<Row> rows);
    // The closing row: "Totale" under the second column and the two sums,
    // bold and right-aligned on the total background.
    void AppendTotal(int inCol, int outCol, Currency in, Currency out);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const Row& RowAt(int row) const { return m_rows.at(size_t(row)); }
    // The value at a position from 1; Null past the row's cells.
    QVariant Value(int row, int pos) const;
    QString Text(int row, int pos) const;
    bool HasTotal() const { return !m_rows.empty() && m_rows.back().total; }
    bool IsTotal(int row) const { return row >= 0 && row < int(m_rows.size()) && m_rows[size_t(row)].total; }

    // How a value shows: dates "dd/mm/yyyy", amounts "standard", else its text.
    static QString Display(const QVariant& v);

    static constexpr quint32 TotalBack = 8454143;

private:
    std::vector<cFIDetColumn> m_columns;
    std::vector<Row> m_rows;
    QFont m_bold;
    const cImageList* m_images = nullptr;
};
