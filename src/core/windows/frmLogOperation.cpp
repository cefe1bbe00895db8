/*
 * Shows a list of messages with their results and prints it through a function that other code
 * registers. That function is held once for the whole process, so SetPrinter affects all log
 * windows. AddLine returns the row number that SetLineText and LineText take later, which holds as
 * long as no row is removed or moved.
 */
#include "frmLogOperation.h"

#include "cImageList.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Created empty on first use, so a printer can be registered at any point of start-up, whatever
// the order of static objects.
frmLogOperation::Printer& CurrentPrinter()
{
    static frmLogOperation::Printer printer;
    return printer;
}
} // namespace

frmLogOperation::Printer frmLogOperation::SetPrinter(Printer printer)
{
    // The old function is moved out before the new one takes its place, so the caller can hand it
    // back later. An empty Printer turns printing off.
    Printer previous = std::move(CurrentPrinter());
    CurrentPrinter() = std::move(printer);
    return previous;
}

frmLogOperation::frmLogOperation(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmLogOperation"));
    setWindowTitle(QStringLiteral("Avanzamento operazione"));

    Label1 = new QLabel(QStringLiteral("Stato aggiornamento database"), this);
    Label1->setObjectName(QStringLiteral("Label1"));

    lvList = new QTreeWidget(this);
    lvList->setObjectName(QStringLiteral("lvList"));
    lvList->setHeaderLabels({QStringLiteral("Messaggio"), QStringLiteral("Esito")});
    lvList->setRootIsDecorated(false);
    // The message takes the room; the result is as wide as what it says.
    lvList->header()->setStretchLastSection(false);
    lvList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lvList->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);

    cmdPrint = new QPushButton(QStringLiteral("Stampa"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdPrint->setToolTip(QStringLiteral("Stampa il risultato"));
    cmdPrint->setIcon(cIconCatalog::List(QStringLiteral("imlBar16")).Icon(QStringLiteral("PRT")));
    // Decided once, here: a printer registered after the window is built does not make its button
    // appear.
    cmdPrint->setVisible(bool(CurrentPrinter()));
    connect(cmdPrint, &QPushButton::clicked, this, [this] {
        // Asked again at the click, since the printer may have been taken away in the meantime.
        if (CurrentPrinter())
            CurrentPrinter()(*this);
    });

    cmdCancel = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setIcon(cIconCatalog::List(QStringLiteral("imlBar16")).Icon(QStringLiteral("OK")));
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::hide);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdPrint);
    buttons->addStretch(1);
    buttons->addWidget(cmdCancel);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Label1);
    v->addWidget(lvList, 1);
    v->addLayout(buttons);
    resize(560, 360);
}

int frmLogOperation::AddLine(const QString& text, int picture, const QString& result)
{
    auto* item = new QTreeWidgetItem(lvList, {text, result});
    if (picture >= 0)
        item->setIcon(0, cIconCatalog::List(QStringLiteral("imlBar16")).Icon(picture));
    lvList->scrollToItem(item);
    // Items are appended at the end, so the third line returns 2.
    return lvList->topLevelItemCount() - 1;
}

void frmLogOperation::SetLineText(int index, const QString& text)
{
    // An index out of range gives a null item and the call does nothing; LineText answers it with
    // a null string.
    if (QTreeWidgetItem* item = lvList->topLevelItem(index))
        item->setText(0, text);
}

int frmLogOperation::LineCount() const { return lvList->topLevelItemCount(); }

QString frmLogOperation::LineText(int index) const
{
    const QTreeWidgetItem* item = lvList->topLevelItem(index);
    return item ? item->text(0) : QString();
}
