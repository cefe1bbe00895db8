#pragma once

#include "modMessage.h"
#include "services/modServices.h"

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

} // namespace items_detail
