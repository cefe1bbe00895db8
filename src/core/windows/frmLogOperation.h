#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;

// The operation log: a title, a list of lines with a picture each, a close
// button and a print button. Shown modeless by the main window's callers, or
// modally and then dropped.
class frmLogOperation : public QDialog
{
    Q_OBJECT

public:
    // Pictures of the 16-pixel list for a line's outcome.
    enum Picture { PicSuccess = 4, PicNothing = 5, PicError = 51 };

    explicit frmLogOperation(QWidget* owner = nullptr);

    // Adds a line (text and picture number of imlBar16); returns its index.
    int AddLine(const QString& text, int picture = -1, const QString& result = {});
    void SetLineText(int index, const QString& text);
    int LineCount() const;
    QString LineText(int index) const;

    // Prints the list; set by the list-printing service when it is available.
    using Printer = std::function<void(frmLogOperation&)>;
    // Returns the printer it replaces.
    static Printer SetPrinter(Printer printer);

    QLabel* Label1;
    QTreeWidget* lvList;
    QPushButton* cmdCancel;
    QPushButton* cmdPrint;
};
