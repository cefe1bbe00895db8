#pragma once

#include <QString>
#include <QVariant>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class cExplorerBar;

// The form services that list and document windows call directly.
namespace modServices {

// ---- Window positions ----------------------------------------------------
// Per user, in the store of organisation "TORVIK", one group per window
// (named by the window's object name): "Left", "Top", "Width", "Height" in
// twips and "State" (0 normal, 1 minimised, 2 maximised).
inline const QString SettingsOrganization = QStringLiteral("TORVIK");
inline constexpr int TwipsPerPixel = 15;

// When the window closes. Minimised or maximised: only the state is written,
// so the last normal place stays.
void SaveFormSetting(QWidget& frm);
// When the window loads, before it shows. Nothing stored: it keeps its own
// place and size. A place on a screen that is no longer there is moved onto
// a visible one.
void LoadFormSetting(QWidget& frm);

// ---- Row colours ---------------------------------------------------------
// Colour a row of a list from the user's "ColorList" settings: stripes, then
// the document state, due date and movement direction. state comes back
// trimmed unless the list's colouring is switched off. dueDate and quantity
// are not given when invalid (a null value colours nothing).
void SetDocRowColor(QTreeWidgetItem& item, const QString& listKey, QString& state, qint32 rowIndex,
                    const QVariant& dueDate = QVariant(), const QVariant& quantity = QVariant());
// The same for master-data lists: stripes, the record's state and, when a free
// quantity is given, the stock situation.
void SetMasterRowColor(QTreeWidgetItem& item, QString& state, qint32 rowIndex, const QVariant& freeQty = QVariant(),
                       double lockedQty = 0, double minQty = 0, double safetyQty = 0);

// Adds to the explorer bar the bar "LEGEND" naming the list's visible columns;
// a column's description is its header's tooltip.
void ShowColumnLegend(const QTreeWidget& list, cExplorerBar& bar);

inline const QString ColorSection = QStringLiteral("ColorList");
inline const QString LegendKey = QStringLiteral("LEGEND");
inline constexpr int LegendPicture = 24;

} // namespace modServices
