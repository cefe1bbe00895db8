/*
 * Drives the print dialog and the print preview through their own widgets, with no user present. A
 * job opens a window, the modal hook shows it and runs the test's script on it in place of an
 * event loop, and the job then goes on with what the script chose. Printed pages end up as numbers
 * in a log and message boxes as strings in a list, so a test can compare both. A script has to be
 * registered before the call or click that opens its window, because that call returns after the
 * script has run.
 */
#include "PagolyError.h"
#include "PrintTestSupport.h"
#include "layout/zPrinterDevice.h"
#include "model/modDeclare.h"
#include "model/zcDocument.h"
#include "model/zcFormatBlock.h"
#include "windows/frmPreview.h"
#include "windows/frmPrint.h"
#include "windows/zTwips.h"
#include "windows/zcPrinter.h"
#include "zcUi.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <map>

namespace {

// Modal windows run a script in place of their event loop, as the host's seam does.
class ModalScript
{
public:
    // The hook holds this object's address, so the object must stay in place and outlive the
    // windows shown through it. The hook found here is kept and put back by the destructor.
    ModalScript()
    {
        m_previous = zcUi::SetShowModal([this](QDialog& d) { return Run(d); });
    }
    ~ModalScript() { zcUi::SetShowModal(m_previous); }
    // The key is the class name Qt's meta object reports. A second script for the same class
    // replaces the first, so a script must not register one for its own class while it runs.
    void On(const QByteArray& className, std::function<void(QDialog&)> fn) { m_scripts[className] = std::move(fn); }
    QList<QByteArray> shown;

private:
    // Stands in for a modal run. The result starts as Rejected, so a window whose script does
    // nothing, or that has no script, counts as cancelled. The window is shown before the script
    // runs, since scripts click its buttons and test its visibility. A window the script leaves
    // open is hidden at the end.
    int Run(QDialog& d)
    {
        const QByteArray name = d.metaObject()->className();
        shown << name;
        d.setResult(QDialog::Rejected);
        d.show();
        if (auto it = m_scripts.find(name); it != m_scripts.end())
            it->second(d);
        if (d.isVisible())
            d.hide();
        return d.result();
    }
    // A map leaves its entries in place when others are added. The preview's script depends on
    // this, as it registers a script for the print dialog while it is itself running.
    std::map<QByteArray, std::function<void(QDialog&)>> m_scripts;
    zcUi::ShowModalFn m_previous;
};

// The left edge of a widget within its parent, in whole twips.
int Tw(const QWidget* w)
{
    return qRound(zTwips::FromPx(w->x()));
}

class Windows : public PrintLibTest
{
protected:
    // A fatal failure in the base set-up leaves that function alone, so it has to be tested here
    // before going on.
    void SetUp() override
    {
        PrintLibTest::SetUp();
        if (HasFatalFailure())
            return;
        log = std::make_shared<QList<int>>();
        // The factory holds its own share of the log, so a surface made late still has a log to
        // write to.
        zPrinterDevice::SetSurfaceFactory([l = log] {
            struct Log : RecordingSurface {
                std::shared_ptr<QList<int>> log;
                // The base version is not called: these tests need the page numbers and not the
                // recorded drawing.
                void BeginPage(int p) override { log->append(p); }
            };
            auto s = std::make_unique<Log>();
            s->log = l;
            return s;
        });
        // Each box is kept as prompt|style|title and answered with Ok at once, so no test waits
        // for a user.
        zcUi::SetMsgBox([this](const QString& prompt, int style, const QString& title) {
            boxes << QStringLiteral("%1|%2|%3").arg(prompt).arg(style).arg(title);
            return zcUi::Ok;
        });
    }
    void Fill(zcPrinter& job, int pages)
    {
        FillPages(*job.Document(), pages);
    }
    std::shared_ptr<QList<int>> log;
    QStringList boxes;
};

void SetText(QLineEdit* box, const QString& text)
{
    box->setReadOnly(false);
    box->setText(text);
}

} // namespace

// The printer frame shows for bits 1 and 4, the copies frame for bit 2, and the page frame for
// each value here except 4. With a printer frame above it the page frame starts at 855 twips,
// without one at 0. The -1 is never compared, because the page frame is hidden in that case.
TEST_F(Windows, PrintDialogFramesByOptions)
{
    struct Case {
        qint32 flags;
        bool printer, pages, copies;
        int pagesTop;
    };
    for (const Case& c : {Case{4, true, false, false, -1}, Case{3, true, true, true, 855}, Case{0, false, true, false, 0},
                          Case{2, false, true, true, 0}, Case{1, true, true, false, 855}}) {
        frmPrint d;
        d.SetPrintOptions(c.flags);
        d.SetPageMax(5);
        d.Load();
        // The dialog has not been shown yet, so isVisible would be false for each frame; isHidden
        // tells whether the frame itself was switched off.
        EXPECT_EQ(!d.fraPrinter->isHidden(), c.printer) << c.flags;
        EXPECT_EQ(!d.fraOptions->isHidden(), c.pages) << c.flags;
        EXPECT_EQ(!d.fraCopies->isHidden(), c.copies) << c.flags;
        if (c.pages) {
            EXPECT_EQ(qRound(zTwips::FromPx(d.fraOptions->y())), c.pagesTop) << c.flags;
        }
    }
    frmPrint only;
    only.SetPrintOptions(4);
    only.SetPageMax(7);
    only.Load();
    // With the page frame gone the buttons move up to its place.
    EXPECT_EQ(qRound(zTwips::FromPx(only.cmdPrint->y())), 855);
    only.show();
    only.cmdPrint->click();
    EXPECT_TRUE(only.PrintDoc());
    // With no page choice on offer, the whole document is printed, from 1 to the maximum.
    EXPECT_EQ(only.PageStart(), 1);
    EXPECT_EQ(only.PageEnd(), 7);
}

TEST_F(Windows, PrintDialogRanges)
{
    struct Case {
        int option;
        const char* start;
        const char* end;
        bool valid;
        int first, last;
    };
    for (const Case& c : {Case{2, "5", "3", false, 0, 0}, Case{2, "0", "4", false, 0, 0}, Case{2, "2", "99", true, 2, 99},
                          Case{2, "x", "4", false, 0, 0}, Case{2, "40000", "40001", false, 0, 0},
                          Case{2, "2.5", "3.5", true, 2, 4}, Case{0, "", "", true, 0, 0}, Case{1, "", "", true, 1, 12}}) {
        boxes.clear();
        frmPrint d;
        d.SetPrintOptions(3);
        d.SetPageCurrent(0);
        d.SetPageMax(12);
        d.Load();
        d.show();
        d.optPrint[c.option]->click();
        if (c.option == 2) {
            SetText(d.txtStart, c.start);
            SetText(d.txtEnd, c.end);
        }
        d.cmdPrint->click();
        EXPECT_EQ(d.PrintDoc(), c.valid) << c.start << "-" << c.end;
        EXPECT_EQ(d.isVisible(), !c.valid);
        if (c.valid) {
            EXPECT_EQ(d.PageStart(), c.first);
            EXPECT_EQ(d.PageEnd(), c.last);
            EXPECT_TRUE(boxes.isEmpty());
        } else {
            EXPECT_EQ(boxes, (QStringList{"Please enter a valid page range.|0|Range Error"}));
        }
    }
    frmPrint one;
    one.SetPrintOptions(3);
    one.SetPageMax(1);
    one.Load();
    // A single page leaves no range to choose, so the range controls are off, while Print still
    // gives 1 to 1.
    EXPECT_FALSE(one.optPrint[2]->isEnabled());
    EXPECT_FALSE(one.txtStart->isEnabled());
    EXPECT_FALSE(one.txtEnd->isEnabled());
    one.show();
    one.cmdPrint->click();
    EXPECT_EQ(one.PageStart(), 1);
    EXPECT_EQ(one.PageEnd(), 1);
}

TEST_F(Windows, PrintDialogPrintersCopiesAndClosing)
{
    // The installed order differs from the alphabetical one on purpose, so that a place in the
    // list box cannot pass for a printer number.
    zPrinterDevice::SetInstalledPrinters(
        QList<zPrinterEntry>{{"Laser", "LPT1:", true, 600}, {"Anker", "USB001", true, 600}});
    zPrinterDevice::Current().Select(0);
    frmPrint d;
    d.SetPrintOptions(3);
    d.SetPageMax(4);
    d.Load();
    QStringList entries;
    for (int i = 0; i < d.cboPrinter->count(); ++i)
        entries << d.cboPrinter->itemText(i);
    EXPECT_EQ(entries, (QStringList{"Anker on USB001", "Laser on LPT1", "PDF"})); // sorted
    EXPECT_EQ(d.PrinterNumber(), 0);
    // The first entry shown is Anker, which is number 1 among the installed printers.
    d.cboPrinter->setCurrentIndex(0);
    EXPECT_EQ(d.PrinterNumber(), 1);
    d.show();
    SetText(d.txtCopies, "3");
    // Collating is on at the start, so one click turns it off.
    d.chkCollate->click();
    d.cmdPrint->click();
    EXPECT_EQ(d.Copies(), 3);
    EXPECT_FALSE(d.Collate());
    EXPECT_TRUE(d.PrintDoc());

    // A later showing closed by its close box is a cancel.
    frmPrint again;
    // The answer outlives the dialog object, so closing must set it back to false; otherwise a
    // cancelled dialog would still report the earlier yes.
    EXPECT_TRUE(again.PrintDoc()); // the values of the last showing
    again.show();
    again.close();
    EXPECT_FALSE(again.PrintDoc());
}

TEST_F(Windows, PrintDialogProperties)
{
    ModalScript modal;
    frmPrint d;
    d.SetPrintOptions(4);
    d.Load();
    d.show();
    d.cmdProperties->click();
    // No script is registered for the page setup window, so it is noted, shown and cancelled.
    EXPECT_EQ(modal.shown, (QList<QByteArray>{"QPageSetupDialog"}));
    EXPECT_TRUE(boxes.isEmpty());
    zPrinterDevice::SetInstalledPrinters(QList<zPrinterEntry>{});
    d.cboPrinter->clear();
    // The entry carries printer number 5 while no printer is installed, so there is nothing whose
    // properties could be opened.
    d.cboPrinter->addItem("gone", 5);
    d.cboPrinter->setCurrentIndex(0);
    d.cmdProperties->click();
    EXPECT_EQ(boxes, (QStringList{"Unable to open selected Printer's properties.|48|Warning"}));
}

TEST_F(Windows, PrintDialogCaptions)
{
    frmPrint it;
    it.SetCaptions(2000, false, 0);
    EXPECT_EQ(it.windowTitle(), "Stampa");
    EXPECT_EQ(it.lblName->text(), "None:");
    EXPECT_EQ(it.cmdPrint->text(), "Ok");
    EXPECT_EQ(it.optPrint[2]->text(), "Pagina:");
    // Both buttons share one width: the wider caption plus 240 twips, but at least 975. At 975,
    // Cancel starts at 5655 - 975 = 4680 and Print at 5535 - 1950 = 3585; Print then ends at 4560,
    // which leaves a gap of 120. The tolerance of 15 twips is one pixel at 96 dpi.
    const float wb = std::max({975.0f, 240 + zTwips::TextWidth(&it, it.cmdPrint->text()),
                               240 + zTwips::TextWidth(&it, it.cmdCancel->text())});
    EXPECT_NEAR(zTwips::FromPx(it.cmdCancel->width()), wb, 15);
    EXPECT_NEAR(Tw(it.cmdCancel), 5655 - wb, 15);
    EXPECT_NEAR(Tw(it.cmdPrint), 5535 - 2 * wb, 15);
    EXPECT_GT(it.cboPrinter->x(), it.lblName->x());

    frmPrint he;
    he.SetCaptions(1800, true, 177);
    EXPECT_EQ(he.Charset(), 177);
    EXPECT_EQ(he.windowTitle(), QStringLiteral("הדפס"));
    EXPECT_GT(he.lblName->x(), he.cboPrinter->x()); // the label right of the list
    // Right to left, Cancel moves from the right end of the dialog to 120 twips from its left
    // edge.
    EXPECT_EQ(Tw(he.cmdCancel), 120);
    EXPECT_EQ(Tw(he.cmdProperties), 120);
    // The fields turn round as well: the label stands to the right of its box.
    EXPECT_EQ(Tw(he.lblStart), 4425);
    EXPECT_EQ(Tw(he.txtStart), 3120);
}

TEST_F(Windows, PrintDocWithTheDialog)
{
    ModalScript modal;
    zcPrinter job;
    Fill(job, 3);
    modal.On("frmPrint", [](QDialog& d) {
        auto& p = static_cast<frmPrint&>(d);
        // Outside a preview there is no current page, so it reads 0.
        EXPECT_EQ(p.lblPages->text(), "0 / 3");
        p.optPrint[2]->click();
        SetText(p.txtStart, "2");
        SetText(p.txtEnd, "3");
        SetText(p.txtCopies, "2");
        p.chkCollate->click();
        p.cmdPrint->click();
    });
    zPrintDocArgs args;
    args.ShowPrintOptions = true;
    job.PrintDoc(args);
    // Two copies of pages 2 and 3 without collating repeat each page in turn; collated they would
    // come as 2, 3, 2, 3.
    EXPECT_EQ(*log, (QList<int>{2, 2, 3, 3}));
    // The dialog's choices are written back into the caller's arguments.
    EXPECT_FALSE(args.Collate);

    log->clear();
    // Replaces the script above; the same arguments still ask for the dialog, and cancelling it
    // must print nothing.
    modal.On("frmPrint", [](QDialog& d) { static_cast<frmPrint&>(d).cmdCancel->click(); });
    job.PrintDoc(args);
    EXPECT_TRUE(log->isEmpty());
}

TEST_F(Windows, ChoosePrinter)
{
    zPrinterDevice::SetInstalledPrinters(QList<zPrinterEntry>{{"Laser", "", true, 300}});
    zPrinterDevice::Current().Select(0);
    ModalScript modal;
    zcPrinter job;
    modal.On("frmPrint", [](QDialog& d) {
        auto& p = static_cast<frmPrint&>(d);
        EXPECT_TRUE(p.fraOptions->isHidden());
        p.cboPrinter->setCurrentIndex(p.cboPrinter->findText("PDF"));
        p.cmdPrint->click();
    });
    job.ChoosePrinter();
    // The virtual printer stands after the installed ones, so with one laser printer it has index
    // 1.
    EXPECT_EQ(job.PrinterIndex(), 1);
    EXPECT_EQ(zPrinterDevice::Current().DeviceName(), "PDF");
    EXPECT_TRUE(modal.shown.contains("frmPrint"));
    modal.On("frmPrint", [](QDialog& d) {
        auto& p = static_cast<frmPrint&>(d);
        // The list is changed before Cancel is clicked, to show that a selection takes effect with
        // the print button and not when it is made.
        p.cboPrinter->setCurrentIndex(p.cboPrinter->findText("Laser"));
        p.cmdCancel->click();
    });
    job.ChoosePrinter();
    EXPECT_EQ(job.PrinterIndex(), 1);
}

namespace {

// A preview on a job, shown through the script.
class Preview : public Windows
{
protected:
    // Registers the script and opens the preview. The call returns after the script has run, so
    // scripts may capture the test's local variables by reference.
    void Show(zcPrinter& job, std::function<void(frmPreview&)> script, qint16 start = 1)
    {
        modal.On("frmPreview", [script](QDialog& d) { script(static_cast<frmPreview&>(d)); });
        job.Preview(start);
    }
    ModalScript modal;
};

// Types as a user does: the Return key makes the window take the text over, which setting the text
// alone would not do. The widget must be a QLineEdit.
void Enter(QWidget* w, const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(w);
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

TEST_F(Preview, OnePageDocument)
{
    zcPrinter job;
    Fill(job, 1);
    bool ran = false;
    Show(job, [&](frmPreview& p) {
        ran = true;
        // The layout has ended by the time the script starts, so scripts can test page counts
        // straight away.
        EXPECT_TRUE(p.LaidOut());
        for (QWidget* w : {static_cast<QWidget*>(p.cmdStart), static_cast<QWidget*>(p.cmdPrevious),
                           static_cast<QWidget*>(p.cmdNext), static_cast<QWidget*>(p.cmdEnd),
                           static_cast<QWidget*>(p.txtPage), static_cast<QWidget*>(p.cmdGo)})
            EXPECT_FALSE(w->isEnabled()) << w->objectName();
        EXPECT_EQ(p.lblTotal->text(), " / 1");
        EXPECT_FALSE(p.picDoc->isHidden());
        EXPECT_EQ(p.windowTitle(), "Anteprima di Stampa"); // the job's language
        EXPECT_EQ(p.cmdClose->text(), "Chiudi");
        p.cmdClose->click();
        EXPECT_FALSE(p.isVisible());
    });
    // Without this the test would pass with none of its checks made if the window never opened.
    EXPECT_TRUE(ran);
}

TEST_F(Preview, Navigation)
{
    zcPrinter job;
    Fill(job, 12);
    Show(job, [&](frmPreview& p) {
        EXPECT_EQ(p.lblTotal->text(), " / 12");
        EXPECT_EQ(p.CurrentPage(), 2); // the start page asked for
        EXPECT_TRUE(p.cmdStart->isEnabled());
        EXPECT_TRUE(p.cmdNext->isEnabled());
        // Zero, pages past the twelfth and text that is no number leave the current page as it
        // was.
        for (const char* t : {"0", "9999", "abc", "13"}) {
            Enter(p.txtPage, t);
            EXPECT_EQ(p.CurrentPage(), 2) << t;
        }
        Enter(p.txtPage, "3");
        EXPECT_EQ(p.CurrentPage(), 3);
        // An accepted number is left selected, so the next one typed replaces it.
        EXPECT_EQ(p.txtPage->selectedText(), "3");
        p.cmdEnd->click();
        EXPECT_EQ(p.CurrentPage(), 12);
        EXPECT_FALSE(p.cmdNext->isEnabled());
        p.cmdPrevious->click();
        EXPECT_EQ(p.CurrentPage(), 11);
        p.cmdStart->click();
        EXPECT_EQ(p.CurrentPage(), 1);
        p.txtPage->setText("7");
        p.cmdGo->click();
        EXPECT_EQ(p.CurrentPage(), 7);
        p.reject();
    }, 2);
}

TEST_F(Preview, Zoom)
{
    zcPrinter job;
    Fill(job, 2);
    Show(job, [&](frmPreview& p) {
        // The preview opens over the whole work area; a normal window of a set size is needed for
        // the factors below.
        p.showNormal();
        p.resize(zTwips::Px(9300), zTwips::Px(6570));
        EXPECT_FLOAT_EQ(p.Zoom(), 100);
        const float pageHeight = modDeclare::Layout().PageHeight;
        p.cboZoom->setCurrentIndex(3); // full page
        // Qt emits activated for a user's choice but not for setCurrentIndex, so the test emits it
        // itself.
        emit p.cboZoom->activated(3);
        // The two fitting modes are kept as special zoom values, 0 for the full page and -1 for
        // the full width; the real scale then comes from Factor.
        EXPECT_FLOAT_EQ(p.Zoom(), 0);
        const float viewHeight = zTwips::FromPx(p.picScroll->height());
        const float f = p.Factor();
        // The page is fitted into the height of the view less 480 twips.
        EXPECT_NEAR(f, (viewHeight - 480) / pageHeight, 0.01);
        EXPECT_TRUE(p.vsPreview->isHidden());
        p.cboZoom->setCurrentIndex(4); // full width
        emit p.cboZoom->activated(4);
        EXPECT_FLOAT_EQ(p.Zoom(), -1);
        EXPECT_FALSE(p.vsPreview->isHidden()); // a page as wide as the view is taller than it
        const QString before = p.cboZoom->currentText();
        // 250 is refused: both the text and the zoom go back to what they were.
        Enter(p.cboZoom->lineEdit(), "250");
        EXPECT_EQ(p.cboZoom->currentText(), before);
        EXPECT_FLOAT_EQ(p.Zoom(), -1);
        Enter(p.cboZoom->lineEdit(), "33.5");
        EXPECT_EQ(p.cboZoom->currentText(), "33.5 %");
        EXPECT_FLOAT_EQ(p.Zoom(), 33.5f);
        EXPECT_NEAR(p.Factor(), 0.335, 1e-6);
        // The picture has one pixel for 15 twips. A sheet 12000 twips wide at 33.5 % would be
        // 12000 * 0.335 / 15 = 268 pixels wide.
        EXPECT_EQ(p.ShownPage().width(), qRound(modDeclare::Layout().PageWidth * 0.335f / 15));
        p.reject();
    });
}

TEST_F(Preview, PrintFromThePreview)
{
    zcPrinter job;
    Fill(job, 3);
    Show(job, [&](frmPreview& p) {
        // The dialog opens from within the preview's script, so its own script must be in place
        // before the click.
        modal.On("frmPrint", [](QDialog& d) { static_cast<frmPrint&>(d).cmdCancel->click(); });
        p.cmdPrint->click();
        EXPECT_TRUE(log->isEmpty());
        // The page total is back in the label, which also serves for the printing status.
        EXPECT_EQ(p.lblTotal->text(), " / 3");
        // The status shown while printing fits its place, left of "Go".
        EXPECT_GE(p.lblTotal->width(), p.lblTotal->fontMetrics().horizontalAdvance(QStringLiteral("Printing...")));
        EXPECT_LT(p.lblTotal->geometry().right(), p.cmdGo->x());
        p.cmdNext->click();
        modal.On("frmPrint", [](QDialog& d) {
            auto& dlg = static_cast<frmPrint&>(d);
            // Opened from the preview, the dialog knows the current page, and option 0 prints just
            // that one.
            EXPECT_EQ(dlg.lblPages->text(), "2 / 3");
            dlg.optPrint[0]->click();
            dlg.cmdPrint->click();
        });
        p.cmdPrint->click();
        EXPECT_EQ(*log, (QList<int>{2}));
        EXPECT_EQ(p.lblTotal->text(), " / 3");
        p.reject();
    });
}

// The progress panel counts the pages while a long document is laid out, and
// a close asked for meanwhile waits until the layout has ended.
TEST_F(Preview, ProgressAndCloseDuringLayout)
{
    UseFixedMetrics();
    zcPrinter job;
    auto doc = job.Document();
    // So many blocks keep the layout busy long enough for the 20 ms ticker to fire while the
    // progress panel is up.
    for (int i = 0; i < 120000; ++i)
        doc->AddFormatBlock(QStringLiteral("riga %1").arg(i), "Arial", 10);
    QStringList progress;
    QTimer ticker;
    bool watching = false;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        // The job creates the window itself, so the test has no pointer to it yet and looks for it
        // among the top-level widgets.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<frmPreview*>(w); p && p->isVisible() && !p->picProgress->isHidden()) {
                // Connects once; otherwise each turn of the ticker would add a connection and the
                // same count would be noted several times.
                if (!watching) {
                    // What the panel shows after each of its own ticks; on a loaded
                    // machine the layout may end before the panel's first tick.
                    QObject::connect(p->tmrProgress, &QTimer::timeout, p, [&progress, p] {
                        progress << p->lblProgTotal->text();
                    });
                    watching = true;
                }
                // Both ways of closing are tried, again at each turn, and neither may end the
                // window during the layout.
                p->reject(); // closing while the layout runs
                p->cmdClose->click();
            }
    });
    ticker.start(20);
    Show(job, [&](frmPreview& p) {
        // Stopped first, so that the event processing below carries out the waiting close and not
        // a new one from the ticker.
        ticker.stop();
        EXPECT_TRUE(p.picProgress->isHidden());
        EXPECT_EQ(p.PageCount(), doc->PageCount());
        EXPECT_GT(p.PageCount(), 1800);
        EXPECT_EQ(p.lblTotal->text(), QStringLiteral(" / %1").arg(p.PageCount()));
        EXPECT_TRUE(p.isVisible()); // the close waited for the layout
        QCoreApplication::processEvents();
        EXPECT_FALSE(p.isVisible()); // and then took place
    });
    EXPECT_TRUE(watching); // the panel was up while the layout ran
    // The list may be empty on a loaded machine, so the count is tested when there is one.
    if (!progress.isEmpty()) {
        EXPECT_GT(progress.last().toInt(), 0);
    }
    EXPECT_EQ(doc->DocumentItems().Count(), 120000);
}

// A layout that fails while the window shows must not unwind through the
// window system's event handler: the window closes and the client gets the error.
TEST_F(Preview, ALayoutFailureReachesTheClient)
{
    // Throws at the first character measured, which makes the layout fail for any block with text.
    struct FailingMetrics : FixedMetrics {
        float CharWidth(const zFontState&, char16_t) override
        {
            throw PagolyError::Overflow(QStringLiteral("zTextLayout"));
        }
    };
    zPrinterDevice::SetMetrics(std::make_shared<FailingMetrics>());
    zcPrinter job;
    job.Document()->AddFormatBlock(QStringLiteral("riga"), "Arial", 10);
    bool shown = false;
    try {
        // The script still runs although the layout has failed: the error is held while the window
        // is up and thrown from the preview call afterwards.
        Show(job, [&](frmPreview&) { shown = true; });
        ADD_FAILURE() << "the layout failure did not reach the client";
    } catch (const PagolyError& e) {
        // Number 6 is the overflow thrown above, so the client receives the same error and not a
        // general one.
        EXPECT_EQ(e.Number(), 6);
    }
    EXPECT_TRUE(shown);
}

TEST_F(Preview, Captions)
{
    frmPreview en; // the design's English texts until captions are set
    EXPECT_EQ(en.windowTitle(), "Print Preview");
    EXPECT_EQ(en.cboZoom->itemText(3), "Full Page");
    EXPECT_EQ(en.cmdPrint->text(), "&Print...");
    frmPrint enDialog;
    enDialog.SetCaptions(1200, false, 0);
    EXPECT_EQ(enDialog.windowTitle(), "Print");
    EXPECT_EQ(enDialog.chkCollate->text(), "Colla&te");

    frmPreview it;
    it.SetCaptions(2000, false, 0);
    EXPECT_EQ(it.windowTitle(), "Anteprima di Stampa");
    QStringList zoom;
    for (int i = 0; i < it.cboZoom->count(); ++i)
        zoom << it.cboZoom->itemText(i);
    EXPECT_EQ(zoom, (QStringList{"100 %", "75 %", "50 %", "Pagina intera", "Tutto schermo"}));
    EXPECT_EQ(it.cmdClose->text(), "Chiudi");
    EXPECT_EQ(it.lblView->text(), "Formato:");
    EXPECT_LT(it.cboZoom->x(), it.cmdStart->x());
    EXPECT_LT(it.cmdPrint->x(), it.cmdClose->x());
    const float widest = std::max(zTwips::TextWidth(it.picControl, "Pagina intera"),
                                  zTwips::TextWidth(it.picControl, "Tutto schermo"));
    // The list is as wide as its widest entry plus 360 twips, but at least 1455.
    EXPECT_NEAR(zTwips::FromPx(it.cboZoom->width()), std::max(1455.0f, 360 + widest), 15);

    frmPreview he;
    he.SetCaptions(1800, true, 177);
    EXPECT_EQ(he.Charset(), 177);
    EXPECT_EQ(Tw(he.cmdClose), 120);
    // In Hebrew the label, the zoom list and the page buttons follow each other from right to
    // left.
    EXPECT_GT(he.lblView->x(), he.cboZoom->x());
    EXPECT_GT(he.cboZoom->x(), he.cmdEnd->x());
    EXPECT_GT(he.cmdEnd->x(), he.cmdStart->x()); // the page buttons keep their order
    EXPECT_TRUE(he.lblTotal->alignment() & Qt::AlignRight);

    frmPreview pl;
    pl.SetCaptions(2400, false, 238);
    EXPECT_EQ(pl.windowTitle(), QStringLiteral("Podgląd wydruku"));
}

TEST_F(Preview, PlacementIsKeptForTheJob)
{
    zcPrinter job;
    Fill(job, 1);
    // The work area must be known here, as the value is taken without a test.
    const QRect area = *zPrinterDevice::WorkArea();
    Show(job, [&](frmPreview& p) {
        // A first preview covers the work area; a few pixels are allowed for the window frame.
        EXPECT_LE((p.frameGeometry().topLeft() - area.topLeft()).manhattanLength(), 4);
        EXPECT_GE(p.width(), area.width() - 8);
        p.setGeometry(50, 60, 500, 400);
        p.reject();
    });
    // The state is -1 until a preview has been shown, then 0 for a normal window and 2 for a
    // maximised one.
    EXPECT_EQ(job.PreviewState(), 0);
    Show(job, [&](frmPreview& p) {
        // The job and not the window keeps the placement, so the next preview opens where the last
        // one was closed.
        EXPECT_EQ(p.geometry(), QRect(50, 60, 500, 400));
        p.showMaximized();
        p.reject();
    });
    EXPECT_EQ(job.PreviewState(), 2);
    Show(job, [&](frmPreview& p) {
        EXPECT_TRUE(p.windowState() & Qt::WindowMaximized);
        p.reject();
    });
}
