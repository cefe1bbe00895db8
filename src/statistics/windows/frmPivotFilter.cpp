/*
 * Shows one check box per label and gives the ticks back as flags in the same order. The ticks
 * live in the list widget itself, and Kept reads them from there, both for the check on confirming
 * and for the caller. Confirming with nothing ticked shows a message and leaves the dialog open;
 * otherwise OK is set before the dialog closes.
 */
#include "windows/frmPivotFilter.h"

#include "modMessage.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

frmPivotFilter::frmPivotFilter(const QString& caption, const QStringList& labels, const std::vector<char>& kept,
                               QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmPivotFilter"));
    setWindowTitle(caption);
    lstMembers = new QListWidget(this);
    lstMembers->setObjectName(QStringLiteral("lstMembers"));
    // The flags are matched to the labels by position, so kept needs an entry for each label.
    for (qsizetype i = 0; i < labels.size(); ++i) {
        auto* item = new QListWidgetItem(labels[i], lstMembers);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(kept[size_t(i)] ? Qt::Checked : Qt::Unchecked);
    }
    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    cmdAll = button("cmdAll", QStringLiteral("Tutti"));
    cmdNone = button("cmdNone", QStringLiteral("Nessuno"));
    cmdOk = button("cmdOk", QStringLiteral("Conferma"));
    cmdCancel = button("cmdCancel", QStringLiteral("Annulla"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdAll, cmdNone, cmdOk, cmdCancel})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lstMembers);
    layout->addLayout(buttons);
    // Each connection below holds its own copy of this lambda, so it stays usable after the
    // constructor has returned.
    auto checkAll = [this](Qt::CheckState s) {
        for (int i = 0; i < lstMembers->count(); ++i)
            lstMembers->item(i)->setCheckState(s);
    };
    connect(cmdAll, &QPushButton::clicked, this, [checkAll] { checkAll(Qt::Checked); });
    connect(cmdNone, &QPushButton::clicked, this, [checkAll] { checkAll(Qt::Unchecked); });
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        const std::vector<char> k = Kept();
        // A ticked row is stored as 1: ticks on, off, on give {1, 0, 1}, and {0, 0, 0} is refused.
        // An empty list is refused too.
        if (std::find(k.begin(), k.end(), 1) == k.end()) {
            modMessage::MsgBox(QStringLiteral("Selezionare almeno un valore."), modMessage::Exclamation,
                               modMessage::UserTitle);
            return;
        }
        OK = true;
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::vector<char> frmPivotFilter::Kept() const
{
    std::vector<char> k;
    for (int i = 0; i < lstMembers->count(); ++i)
        k.push_back(lstMembers->item(i)->checkState() == Qt::Checked);
    return k;
}
