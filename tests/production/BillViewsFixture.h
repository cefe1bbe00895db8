#pragma once

#include "ProductionFixture.h"
#include "ReportTestSupport.h"

#include "layout/zPrinterDevice.h"
#include "modModal.h"
#include "services/modServices.h"
#include "windows/frmDBas2.h"
#include "windows/frmDBasList.h"
#include "windows/frmPreview.h"
#include "windows/zcPrinter.h"

#include <QApplication>
#include <QPointer>
#include <QTreeWidget>

namespace production_test {

// The production fixture with the shipped templates in the program folder, a
// preview that prints to PDF and the bill windows closed after each test.
class BillViewsTest : public ProductionTest
{
protected:
    void SetUp() override
    {
        ProductionTest::SetUp();
        if (HasFatalFailure())
            return;
        folder = std::make_unique<ReportFolder>();
        zPrinterDevice::SetInstalledPrinters(QList<zPrinterEntry>{});
        zPrinterDevice::Current().ResetToDefault();
        modServices::AttachPrintLibrary();
    }
    void TearDown() override
    {
        // Deleting one window may delete another it owns: collect first.
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmDBasList*>(w) || qobject_cast<frmDBas2*>(w))
                windows << w;
        for (const QPointer<QWidget>& w : windows)
            delete w.data();
        zPrinterDevice::SetInstalledPrinters(std::nullopt);
        zPrinterDevice::SetOutputFileName(QString());
        folder.reset();
        ProductionTest::TearDown();
    }

    // The windows of the class open now, in no particular order.
    template <class T>
    static QList<T*> Open()
    {
        QList<T*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<T*>(w); t && t->isVisible())
                out << t;
        return out;
    }
    // The one open window of the class (a failure when there is not exactly one).
    template <class T>
    static T* Single()
    {
        const QList<T*> all = Open<T>();
        EXPECT_EQ(all.size(), 1);
        return all.size() == 1 ? all.first() : nullptr;
    }

    struct Printed
    {
        QString title;
        QStringList pages;
        QString Text() const
        {
            QStringList all;
            for (const QString& p : pages)
                all << ::Lines(p);
            return all.join(u'\n');
        }
    };
    // Runs print() with every preview printed to a PDF of its own and closed.
    QList<Printed> Print(const std::function<void()>& print)
    {
        QList<Printed> out;
        modModal::ScopedHandler<frmPreview> preview([&](frmPreview& p) {
            const QString pdf = folder->Pdf(QStringLiteral("print%1.pdf").arg(++printed));
            zPrinterDevice::SetOutputFileName(pdf);
            p.Document()->PrintDoc();
            zPrinterDevice::SetOutputFileName(QString());
            out << Printed{PdfTitle(pdf), PdfPages(pdf)};
            p.cmdClose->click();
        });
        print();
        return out;
    }

    // The rows of a list as its cells joined by "|", the first columns only,
    // read through the view's model as the views show them.
    static QStringList Rows(const QTreeView& lv, int columns)
    {
        QStringList out;
        const QAbstractItemModel* m = lv.model();
        for (int i = 0; i < m->rowCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < columns; ++c)
                cells << m->index(i, c).data().toString();
            out << cells.join(u'|');
        }
        return out;
    }
    static QStringList Titles(const QTreeView& lv)
    {
        QStringList out;
        const QAbstractItemModel* m = lv.model();
        for (int c = 0; c < m->columnCount(); ++c)
            out << m->headerData(c, Qt::Horizontal).toString();
        return out;
    }
    // The first row whose first column shows text becomes the current and selected one.
    static void Select(QTreeView& lv, const QString& text)
    {
        const QAbstractItemModel* m = lv.model();
        for (int i = 0; i < m->rowCount(); ++i)
            if (m->index(i, 0).data().toString() == text) {
                lv.setCurrentIndex(m->index(i, 0));
                lv.selectionModel()->select(m->index(i, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
                return;
            }
        ADD_FAILURE() << "no row " << text.toStdString();
    }

    std::unique_ptr<ReportFolder> folder;
    int printed = 0;
};

} // namespace production_test
