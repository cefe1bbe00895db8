/*
 * Builds a modal window of print options from a list of parameters and reads the answers back. The
 * constructor appends one input widget per parameter to Controls, in list order, and Values
 * depends on that order to pair parameter i with Controls[i]. AskUserParams joins the two and
 * hands the answers to its caller once the window is accepted.
 */
#include "windows/frmReportParams.h"

#include "Fixed.h"
#include "controls/CTexNum.h"
#include "modModal.h"
#include "services/modServices.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using report::ParamType;

frmReportParams::frmReportParams(const QString& title, const QList<report::UserParam>& params, QWidget* parent)
    : QDialog(parent), m_params(params)
{
    setObjectName(QStringLiteral("frmReportParams"));
    setWindowTitle(title.trimmed().isEmpty() ? QStringLiteral("Opzioni di stampa") : title.trimmed());
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    for (const report::UserParam& p : m_params) {
        if (p.type == ParamType::Bool) {
            auto* chk = new QCheckBox(p.label, this);
            chk->setObjectName(QStringLiteral("chk") + p.name);
            chk->setChecked(p.value.toBool());
            form->addRow(chk);
            Controls.append(chk);
        } else {
            auto* box = new QLineEdit(this);
            box->setObjectName(QStringLiteral("txt") + p.name);
            auto* num = new CTexNum(box);
            // Whole-number parameters turn decimals off; the other types that reach this branch
            // take them.
            num->IsDecimal = p.type != ParamType::Integer;
            num->SetTextBox(box);
            QString text;
            // A Null leaves the box empty, which the user can tell from a shown 0.
            if (!p.value.isNull()) {
                if (p.type == ParamType::Integer)
                    text = QString::number(p.value.toLongLong());
                else if (p.type == ParamType::Money)
                    text = p.value.value<Currency>().ToPlainDisplay();
                else
                    text = p.value.value<Quantity>().ToPlainDisplay();
            }
            box->setText(text);
            form->addRow(new QLabel(p.label, this), box);
            Controls.append(box);
        }
    }
    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Annulla"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(cmdOk, QDialogButtonBox::AcceptRole);
    buttons->addButton(cmdCancel, QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    // The edits still open in the fields are ended before the window closes. When EndFieldEdits
    // returns false the window stays open and the values are not taken.
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        if (modServices::EndFieldEdits(*this))
            accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QList<report::UserParam> frmReportParams::Values() const
{
    // Working on a copy keeps name, type and label as given; just the value is replaced.
    QList<report::UserParam> out = m_params;
    for (qsizetype i = 0; i < out.size(); ++i) {
        report::UserParam& p = out[i];
        if (auto* chk = qobject_cast<QCheckBox*>(Controls[i])) {
            p.value = chk->isChecked();
        } else if (auto* box = qobject_cast<QLineEdit*>(Controls[i])) {
            if (p.type == ParamType::Integer) {
                const auto v = CTexNum::Read<Quantity>(box);
                // Raw counts in the smallest unit, so dividing by the raw form of 1 gives the
                // whole number. If 1 were held as 1000, an entry of 12.9 would round to 13000 and
                // give 13; without the rounding the division would cut it to 12.
                p.value = v ? QVariant(qlonglong(v->Rounded(0).Raw() / Quantity::FromInt(1).Raw())) : QVariant();
            } else if (p.type == ParamType::Money) {
                const auto v = CTexNum::Read<Currency>(box);
                // The variant keeps the Currency type, by which the report formats recognise money
                // and keep its scale.
                p.value = v ? QVariant::fromValue(*v) : QVariant();
            } else {
                const auto v = CTexNum::Read<Quantity>(box);
                p.value = v ? QVariant::fromValue(*v) : QVariant();
            }
        }
    }
    return out;
}

bool report::AskUserParams(const QString& title, QList<UserParam>& params)
{
    frmReportParams dialog(title, params);
    // On any result but Accepted the caller's list stays as it was.
    if (modModal::ShowModal(dialog) != QDialog::Accepted)
        return false;
    params = dialog.Values();
    return true;
}
