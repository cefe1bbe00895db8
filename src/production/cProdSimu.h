#pragma once

#include "Fixed.h"
#include "Recordset.h"
#include "cConditions.h"

#include <QString>

#include <optional>
#include <vector>

// What the production simulation shows, without a window: the last
// explosion's result, the availability filter and the code filter, and the
// rows they let through. Each new result keeps the availability filter and
// the code conditions, but carries no filter until the next "Esegui".
class cProdSimu
{
public:
    enum Availability { All = 0, Available = 1, Short = 2 };

    struct Row
    {
        qint32 level = 0;
        QString matId; // the simulated item
        QString matSe;
        QString matText;
        Quantity qty;
        QString umQty;
        Quantity dispo;
        Quantity diff; // dispo - qty
        Availability state = Available;
    };

    // The quantity typed for a calculation, read in the Italian form; none for
    // an empty text, a text that is not a number, or zero.
    static std::optional<Quantity> InputQuantity(const QString& text);

    // A new result replaces the previous one; its code filter is not applied.
    void SetResult(RecordsetPtr result);
    const RecordsetPtr& Result() const { return m_result; }
    bool HasRows() const { return m_result && m_result->RecordCount() > 0; }

    int AvailabilityFilter() const { return m_availability; }
    void SetAvailabilityFilter(int filter) { m_availability = filter; }

    // "Esegui": the code conditions replaced by MATSE Like the code ("*" the
    // wildcard; an empty code none), applied to the result.
    void FilterCode(const QString& code);
    // "Rimuovi": every filter off.
    void RemoveFilter();
    const cConditions& CodeConditions() const { return m_code; }

    // The rows listed: the result within its code filter, then the availability filter.
    std::vector<Row> Rows() const;
    // The rows that reach the printout: a clone of the result with its code filter.
    RecordsetPtr PrintSet() const;

private:
    RecordsetPtr m_result;
    int m_availability = All;
    cConditions m_code;
};
