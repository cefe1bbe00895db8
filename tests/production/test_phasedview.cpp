// The order window as it opens a stored order: what can be edited and which
// command groups it offers, for editing, for viewing and for a closed order.
#include "PhasedFixture.h"

#include "controls/cExplorerBar.h"
#include "controls/cGrid.h"
#include "modProduction.h"
#include "services/modServices.h"
#include "windows/frmOdpDocN.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QPushButton>

using namespace production_test;

namespace {

// Stores a phased order straight into the tables, opens it through cDocProdEx::OpenDoc and
// inspects the live order window from a handler registered for that window type. The handler runs
// while OpenDoc is still on the stack, so it has to be registered first and has to close the
// window itself through cmdCancel. What it finds out reaches the test through captured locals,
// such as the shown counter or the list of captions. Each test ends by checking that no message
// box came up.
class PhasedView : public PhasedTest
{
};

TORVIK_ON_BOTH_BACKENDS(PhasedView);

TEST_P(PhasedView, AnOrderOpenedForViewingOffersNothingToEdit)
{
    for (const char* id : {"P", "C1"})
        AddItem(QString::fromLatin1(id), QStringLiteral("Articolo ") + QString::fromLatin1(id));
    // The factory is set on the class, not on one order, so it is cleared before the phased orders
    // are attached and no earlier setting decides which window opens.
    cDocProdEx::SetWindowFactory(nullptr);
    modProduction::AttachPhasedOrders(*app);
    int nr = 0;
    struct Case
    {
        const char* state;
        bool edit;
        bool viewOnly;
        const char* bars; // the command bar's groups, with the items of "OPTDOC"
    };
    // viewOnly is not simply the opposite of edit: a closed order opened for editing also ends up
    // view-only. It still keeps OPTDOC, reduced to RODOC, while the same order opened for viewing
    // loses the whole group.
    for (const Case& c : {Case{"OP", true, false, "SHOW OPTDOC(CKDIS AVPOS PRPOS CADOC NODP AVTMP CLDOC) OPT"},
                          Case{"OP", false, true, "SHOW OPT"}, Case{"CL", true, true, "SHOW OPTDOC(RODOC) OPT"},
                          Case{"CL", false, true, "SHOW OPT"}}) {
        SCOPED_TRACE(std::string(c.state) + (c.edit ? " edit" : " view"));
        const qint32 id = StoredOrder(QStringLiteral("P"), "10", c.state, 2010, ++nr);
        StoredComponent(id, 1, QStringLiteral("C1"), "20");
        StoredPhase(id, 10);
        // Without this count the test would pass with every check in the handler skipped, had the
        // window never opened.
        int shown = 0;
        modModal::ScopedHandler<frmOdpDocN> h([&](frmOdpDocN& f) {
            ++shown;
            QStringList bars;
            for (int i = 0; i < f.ebcShow->BarCount(); ++i) {
                const cExplorerBar::Bar* b = f.ebcShow->BarAt(i);
                QString text = b->Key();
                // Only this group is spelled out with its items; the others add their bare key.
                // The joined text therefore checks the order of the groups as well as the content
                // of this one.
                if (b->Key() == u"OPTDOC") {
                    QStringList items;
                    for (int j = 0; j < b->ItemCount(); ++j)
                        items << b->ItemAt(j)->Key();
                    text += u'(' + items.join(u' ') + u')';
                }
                bars << text;
            }
            EXPECT_EQ(bars.join(u' '), QString::fromLatin1(c.bars));
            // isHidden() tells whether the button itself was hidden, whatever the visibility of
            // its parents.
            EXPECT_EQ(f.cmdOk->isHidden(), c.viewOnly);
            EXPECT_EQ(f.cmdCancel->text(), c.viewOnly ? QStringLiteral("Chiudi") : QStringLiteral("Annulla"));
            f.pShowFrame(2);
            EXPECT_EQ(f.cmdAdd->isEnabled(), !c.viewOnly);
            EXPECT_EQ(f.cmdDel->isEnabled(), !c.viewOnly);
            for (QLineEdit* e : {f.txtQty, f.txtOrdAcq, f.txtPText})
                EXPECT_EQ(e->isReadOnly(), c.viewOnly) << e->objectName().toStdString();
            EXPECT_EQ(f.txtEText->isReadOnly(), c.viewOnly);
            // A combo box that is not editable has no line edit. The null test then yields false,
            // which fails the view-only cases instead of crashing.
            EXPECT_EQ(f.cmbMatID->lineEdit() && f.cmbMatID->lineEdit()->isReadOnly(), c.viewOnly);
            if (c.viewOnly) {
                // A phase opens read-only, and the close box leaves the order as stored.
                modModal::ScopedHandler<frmCICItem> d([&](frmCICItem& p) {
                    EXPECT_EQ(p.windowTitle(), QStringLiteral("Visualizza fase di lavorazione"));
                    EXPECT_TRUE(p.cmdOk->isHidden());
                    p.cmdCancel->click();
                });
                // The phase window is modal and is answered inside this call, so its handler has
                // to be registered by now.
                f.grdDet_DblClick(1);
            }
            // Nothing was changed, so the editable case too must close without asking; a question
            // would show up in Prompts().
            f.cmdCancel->click();
        });
        cDocProdEx doc(*app);
        doc.OpenDoc(QString::number(id), c.edit);
        EXPECT_EQ(shown, 1);
        // True for the third case alone: editing was asked for and refused. The state is compared
        // as std::string because comparing two char pointers would compare addresses.
        EXPECT_EQ(doc.OpenedReadOnly(), c.state == std::string("CL") && c.edit);
        EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
        EXPECT_EQ(Value(QStringLiteral("DODP5"), QStringLiteral("PTEXT"), QStringLiteral("DOCID = ?"), {id}).toString(),
                  QStringLiteral("F10"));
    }
}

TEST_P(PhasedView, EachPanelShowsItsCaptionOverItsControls)
{
    for (const char* id : {"P", "C1"})
        AddItem(QString::fromLatin1(id), QStringLiteral("Articolo ") + QString::fromLatin1(id));
    cDocProdEx::SetWindowFactory(nullptr);
    modProduction::AttachPhasedOrders(*app);
    const qint32 id = StoredOrder(QStringLiteral("P"), "10", "OP", 2010, 1);
    StoredPhase(id, 10);
    QStringList captions;
    modModal::ScopedHandler<frmOdpDocN> h([&](frmOdpDocN& f) {
        // Each key is paired with a control that belongs on its panel, so a right caption over the
        // wrong page is caught as well.
        const struct
        {
            const char* key;
            QWidget* control;
        } panels[] = {{"VIEW1", f.txtQty}, {"VIEW2", f.grdDet}, {"VIEW3", f.grdTot}, {"VIEW4", f.txtEText}, {"VIEW5", f.grdDis}};
        for (const auto& p : panels) {
            f.ebcShow_ItemClick(QLatin1String(p.key));
            auto* box = qobject_cast<QGroupBox*>(f.frames->currentWidget());
            ASSERT_NE(box, nullptr) << p.key;
            EXPECT_TRUE(box->isAncestorOf(p.control)) << p.key;
            captions << box->title();
        }
        f.cmdCancel->click();
    });
    cDocProdEx doc(*app);
    doc.OpenDoc(QString::number(id), true);
    EXPECT_EQ(captions, (QStringList{"Dati Produzione", "Fasi di lavorazione", "Riepilogo Conferme", "Testo/Note",
                                     "Dettaglio distinta Base"}));
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

// The window opens wider on the smaller screen: its lists take the room of
// their panel and show every column, the confirmation's kind whole.
TEST_P(PhasedView, TheListsTakeTheRoomOfTheirPanel)
{
    for (const char* id : {"P", "C1"})
        AddItem(QString::fromLatin1(id), QStringLiteral("Articolo ") + QString::fromLatin1(id));
    cDocProdEx::SetWindowFactory(nullptr);
    modProduction::AttachPhasedOrders(*app);
    const qint32 id = StoredOrder(QStringLiteral("P"), "10", "OP", 2010, 1);
    StoredComponent(id, 1, QStringLiteral("C1"), "20");
    StoredPhase(id, 10);
    StoredConfirmation(id, "5", 1);
    modServices::AttachWindowPlacement();
    // A fixed area keeps the width checks independent of the screen the test runs on.
    modServices::SetAvailableAreaOverride(QRect(0, 0, 1280, 800));
    int shown = 0;
    modModal::ScopedHandler<frmOdpDocN> h([&](frmOdpDocN& f) {
        ++shown;
        EXPECT_GT(f.width(), 720); // grown for the lists' columns
        const struct
        {
            const char* key;
            cGrid* grid;
        } lists[] = {{"VIEW2", f.grdDet}, {"VIEW3", f.grdConf}, {"VIEW3", f.grdTot}, {"VIEW5", f.grdDis}};
        for (const auto& l : lists) {
            f.ebcShow_ItemClick(QLatin1String(l.key));
            // Layout changes after a page switch arrive as posted events; until they are processed
            // the widths can still be the old ones.
            QCoreApplication::processEvents();
            const QWidget* body = l.grid->parentWidget();
            EXPECT_EQ(l.grid->width(), body->width()) << l.grid->objectName().toStdString();
            EXPECT_GT(body->width(), 600) << l.grid->objectName().toStdString();
        }
        // The confirmed times and the bill's text show without scrolling.
        const struct
        {
            cGrid* grid;
            const char* key;
        } columns[] = {{f.grdDet, "TMP3"}, {f.grdDet, "UM3"}, {f.grdDis, "Note"}, {f.grdConf, "Note"}};
        for (const auto& c : columns) {
            // ColumnIndex counts from 1 and header sections from 0. A result of 0 becomes -1 and
            // stops at the check below before it is used as a section.
            const int col = c.grid->ColumnIndex(QLatin1String(c.key)) - 1;
            ASSERT_GE(col, 0) << c.key;
            const QHeaderView* header = c.grid->horizontalHeader();
            // Position plus size is the column's right edge: a column at 500 that is 80 wide needs
            // a viewport of at least 580.
            EXPECT_LE(header->sectionPosition(col) + header->sectionSize(col), c.grid->viewport()->width()) << c.key;
        }
        // The kind of the confirmation reads whole.
        const int kindColumn = f.grdConf->ColumnIndex(QStringLiteral("tmp"));
        ASSERT_EQ(f.grdConf->Rows(), 1);
        const QString kind = f.grdConf->CellText(1, kindColumn);
        EXPECT_EQ(kind, QStringLiteral("Quantità e tempi"));
        EXPECT_GE(f.grdConf->columnWidth(kindColumn - 1), f.grdConf->fontMetrics().horizontalAdvance(kind) + 8);
        f.cmdCancel->click();
    });
    cDocProdEx doc(*app);
    doc.OpenDoc(QString::number(id), true);
    // The area and the placer are not tied to this window, so both are reset or they would shape
    // the windows of later tests.
    modServices::SetAvailableAreaOverride({});
    modModal::SetPlacer({});
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

} // namespace
