#pragma once

#include "Fixed.h"

#include <QString>

#include <optional>
#include <vector>

class QWidget;

// The check list of both kinds of production order: the materials without
// availability (mode 1, double click the item's stock) or the base-data
// warnings (mode 2, the item card; quantity and unit hidden).
struct OdpCheckRow
{
    std::optional<qint32> posId; // none: a warning without position
    QString matId, matTxt;
    std::optional<Quantity> qty;
    QString umQty, eText;
};

// Shows the rows (nothing when there are none): modally, or without blocking,
// owned by owner and released when closed. docNum ends the caption of mode 1.
void ShowOdpCheckList(QWidget* owner, int mode, const QString& docNum, const std::vector<OdpCheckRow>& rows,
                      bool modal);
