#pragma once

#include "cConditions.h"
#include "controls/cPickCombo.h"
#include "modMessage.h"
#include "services/modServices.h"

#include <QLineEdit>
#include <QString>

// What the item manager's members share: their error handler and the dress
// of every pick list.
namespace items_detail {

// A member's handler: a failure shows the standard box with the place
// "Modulo di classe cMaterials->" & name, and the member ends with R().
template <class R, class F>
R Handled(const char* name, F&& f)
{
    try {
        return f();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Modulo di classe cMaterials->") + QLatin1String(name));
        return R();
    }
}

// The columns of a pick list, its prompt when the caller gave none, and the
// icon every item pick list shows (picture 2 of the 48-pixel list, drawn).
inline void Dress(MatchDef& def, const QString& source, const QString& codeField, const QString& textField,
                  const QString& prompt, bool textOnly)
{
    def.sSource = source;
    def.sCodeField = codeField;
    def.sTextField = textField;
    if (def.sSubTitle.isEmpty())
        def.sSubTitle = prompt;
    def.lPicIndex = 2;
    def.iPicMode = 1;
    def.bShowPic = true;
    // Never set back: a record dressed before keeps it.
    if (textOnly)
        def.bTextOnly = true;
}

// The conditions of the item lists' quick filters 0 "Lista Normale" to
// 6 "Gest. a Lotti", appended to cond; false for any other entry.
inline bool FastFilter(cConditions& cond, int index)
{
    const struct
    {
        const char *field, *value;
        int op;
    } entries[][2] = {{{"STATE", "DL", opNotEqual}, {"STATE", "ST", opNotEqual}},
                      {{"TIPAP", "CL", opEqual}, {}},
                      {{"TYPMID", "PRDF", opEqual}, {}},
                      {{"TIPAP", "AQ", opEqual}, {}},
                      {{"STATE", "DL", opEqual}, {}},
                      {{"STATE", "ST", opEqual}, {}},
                      {{"TWMID", "1", opEqual}, {}}};
    if (index < 0 || index >= int(std::size(entries)))
        return false;
    for (const auto& e : entries[index])
        if (e.field)
            cond.Add(QLatin1String(e.field), QLatin1String(e.value), e.op, cond.Count() == 0 ? relNone : relAnd);
    return true;
}

// A filter combo of the item lists: read-only text, its drop-down a pick list.
inline cPickCombo* FilterCombo(QWidget* parent, const char* name)
{
    auto* c = new cPickCombo(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->lineEdit()->setReadOnly(true);
    c->setEditText(modServices::NoFilterText);
    return c;
}

// The combo's text back to a plain one, in black.
inline void ResetFilterCombo(cPickCombo* c, const QString& text)
{
    c->setEditText(text);
    QPalette pal = c->palette();
    pal.setColor(QPalette::Text, Qt::black);
    c->setPalette(pal);
}

} // namespace items_detail
