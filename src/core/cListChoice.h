#pragma once

#include <QObject>

#include <functional>

class QAbstractItemView;

// Makes the row a pick list shows as current its chosen row. An item view
// makes its first row current without selecting it when it gets the focus,
// so the row looked chosen while the list's confirmation found none; and in
// a one-row list the arrow keys had nowhere to move to choose it. Attached,
// a row made current is selected when nothing else is, an arrow key on a
// list without a selection chooses the current row, and Enter on a current
// row runs the list's pick (what a double click on the row does), where one
// is given.
class cListChoice : public QObject
{
    Q_OBJECT

public:
    // Owned by the list; onEnter may be empty (Enter then goes on to the window).
    static cListChoice* Attach(QAbstractItemView& list, std::function<void()> onEnter = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    cListChoice(QAbstractItemView& list, std::function<void()> onEnter);
    // Selects the current row when no row is selected; false without a current row.
    bool ChooseCurrent();

    QAbstractItemView& m_list;
    std::function<void()> m_onEnter;
};
