/*
 * Creates the input boxes and buttons of the sales windows with their object names, and their
 * field binding where one is given. PickUnit works on such a box later and keeps its tag (the
 * code) and its text in step.
 */
#include "SalesWidgets.h"

#include "controls/cPickCombo.h"
#include "services/modServices.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace SalesWidgets {

QLineEdit* Text(QWidget* parent, const char* name, const char* field, bool locked)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    // Without a field the property is not set at all.
    if (field)
        e->setProperty(modServices::DataFieldProperty, QLatin1String(field));
    e->setReadOnly(locked);
    return e;
}

QComboBox* Combo(QWidget* parent, const char* name, const char* field)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    // Text typed by the user is not added to the list on Enter.
    c->setInsertPolicy(QComboBox::NoInsert);
    if (field)
        c->setProperty(modServices::DataFieldProperty, QLatin1String(field));
    return c;
}

cPickCombo* Pick(QWidget* parent, const char* name)
{
    auto* c = new cPickCombo(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setProperty(modServices::TagProperty, QString());
    return c;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const QIcon& icon, const QString& tip)
{
    auto* b = new QPushButton(icon, caption, parent);
    b->setObjectName(QLatin1String(name));
    // Keeps Enter in a dialog from pressing this button.
    b->setAutoDefault(false);
    if (!tip.isEmpty())
        b->setToolTip(tip);
    return b;
}

void PickUnit(QComboBox* box)
{
    MatchDef def;
    def.sSource = QStringLiteral("BUDM1");
    def.sCodeField = QStringLiteral("UDMID");
    def.sTextField = QStringLiteral("stext");
    def.sCaption = QStringLiteral("Seleziona Unità di misura");
    def.sCode = modServices::ControlTag(box).trimmed();
    // Without a pick, both tag and text stay as they were.
    if (!modServices::ShowMatchList(def))
        return;
    modServices::SetControlTag(box, def.sCode);
    // An empty code also empties the text, so no unit is shown that the tag does not hold.
    box->setEditText(def.sCode.isEmpty() ? QString() : def.sText);
}

} // namespace SalesWidgets
