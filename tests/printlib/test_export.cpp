/*
 * Checks table fitting, list view printing, form printing and HTML export through one zcPrinter
 * job and the document it holds. The fixtures build on each other: Export prepares the job and the
 * lookup helpers, and ListViews, Forms and Html add a tree widget, a dialog or an output folder. A
 * test fills the document or a widget, calls the job, then reads blocks back by key or position,
 * or reads the written page. Lengths are compared in twips under fixed text metrics, so expected
 * values can be worked out by hand from character counts and pixels. Tests that start a new
 * printout must read the document from the job again before looking anything up.
 */
#include "PagolyError.h"
#include "PrintTestSupport.h"
#include "export/zCodePage.h"
#include "export/zControls.h"
#include "layout/zPrinterDevice.h"
#include "model/modDeclare.h"
#include "model/zcDocument.h"
#include "model/zcFormatBlock.h"
#include "model/zcImage.h"
#include "model/zcTextBlock.h"
#include "windows/zcPrinter.h"
#include "zcUi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>

using modDeclare::Layout;

namespace {

class Export : public PrintLibTest
{
protected:
    void SetUp() override
    {
        // A fatal assertion in the base SetUp only returns from that function, so HasFatalFailure
        // has to be asked before the job is used. The derived fixtures repeat the check for the
        // same reason.
        PrintLibTest::SetUp();
        if (HasFatalFailure())
            return;
        UseFixedMetrics();
        doc = job.Document();
    }
    // The printable width becomes exactly this many twips.
    void SetPrintable(float twips)
    {
        doc->SetMarginLeft(500);
        // The right margin takes whatever the left margin and the wanted width leave over. On a
        // page 12000 twips wide, asking for 10000 gives 12000 - 500 - 10000 = 1500.
        doc->SetMarginRight(zPrinterDevice::Current().ScaleWidth() - 500 - twips);
        // A failure here leaves only this helper; the calling test still runs on, with a width it
        // did not ask for.
        ASSERT_FLOAT_EQ(doc->AvailableWidth(), twips);
    }
    std::shared_ptr<zcFormatBlock> Tpl(const QString& key) { return doc->Templates().ItemAs<zcFormatBlock>(key); }
    // The argument may be a key such as "lvI2S2" or a position counted from 1.
    std::shared_ptr<zcTextBlock> Text(const QVariant& at) { return doc->DocumentItems().ItemAs<zcTextBlock>(at); }
    void Template(const QString& key, bool chained)
    {
        // The last argument ties a block to the one after it on the same row. A row is therefore a
        // run of chained blocks closed by one that is not chained.
        doc->AddTemplateBlock("Arial", 10, key, false, false, false, 0, eLeft, 0, 0, 0, chained);
        // Without a margin, a fitted width is just characters times 100, which the exact
        // comparisons in the tests rely on.
        Tpl(key)->SetBorderMargin(0);
    }
    zcPrinter job;
    // Lookups go through this pointer, not through the job, so it must be fetched again after
    // ResetItems or FormPrint.
    std::shared_ptr<zcDocument> doc;
};

} // namespace

using BestFit = Export;

TEST_F(BestFit, Results)
{
    EXPECT_EQ(job.Table_BestFit(1), -1); // an empty document
    Template("a", true);
    Template("b", false);
    doc->AddTextBlock("x y", "a");
    doc->AddTextBlock("u v", "b");
    // Positions start at 1 and two blocks exist, so 0 and 3 both lie outside the document.
    EXPECT_EQ(job.Table_BestFit(0), -1);
    EXPECT_EQ(job.Table_BestFit(3), -1);
    // Block 2 exists, but its template is not chained: it stands alone in its row and there are no
    // columns to fit.
    EXPECT_EQ(job.Table_BestFit(2), -2);
    // Single words wider together than the page: nothing changes.
    SetPrintable(1000);
    // This picture is item 3 and is chained to the text that follows, so it forms the first column
    // of the next table.
    doc->AddImage(false, [] {
        QImage img(100, 10, QImage::Format_RGB32); // 1000 hundredths of a millimetre: 567 twips
        img.setDotsPerMeterX(10000);
        img.setDotsPerMeterY(10000);
        return img;
    }(), "", "", true);
    doc->AddTextBlock("abcdef", "a");
    doc->AddTextBlock("x", "b");
    const float before = Tpl("b")->IndentLeft();
    // The picture needs 567 twips, "abcdef" 600 and "x" 100, which makes 1267 against 1000. The
    // two words alone would need only 700, so the result also proves that picture widths are
    // counted.
    EXPECT_EQ(job.Table_BestFit(3), -3);
    EXPECT_FLOAT_EQ(Tpl("b")->IndentLeft(), before);
}

TEST_F(BestFit, FlexibleColumnsShareTheWidth)
{
    SetPrintable(10000);
    Template("a", true);
    Template("b", false);
    // Natural widths 1000 and 3000 (characters are 100 wide).
    doc->AddTextBlock("aaaa aaaaa", "a");
    doc->AddTextBlock("bbbbbbbbbbbbb bbbbbbbbbbbbbbbb", "b");
    // A second, narrower row: 300 twips in each cell. It must not pull the columns away from the 1
    // to 3 ratio set by the wider cells above.
    doc->AddTextBlock("a a", "a");
    doc->AddTextBlock("b b", "b");
    // The second argument is the gap between columns. It comes off before sharing: 10000 - 100
    // leaves 9900, split 1 to 3 into 2475 and 7425, and the second column starts at 2475 + 100 =
    // 2575.
    ASSERT_EQ(job.Table_BestFit(1, 100), 0);
    const float wa = Tpl("a")->Width();
    const float wb = Tpl("b")->Width();
    EXPECT_NEAR(wa + wb, 9900, 0.5);
    EXPECT_NEAR(wb / wa, 3000.0 / 1000.0, 1e-3);
    EXPECT_FLOAT_EQ(Tpl("a")->IndentLeft(), 0);
    EXPECT_NEAR(Tpl("b")->IndentLeft(), wa + 100, 0.5);
}

TEST_F(BestFit, SingleWordsAreFixedButTheLastColumn)
{
    SetPrintable(10000);
    Template("a", true);
    Template("b", false);
    doc->AddTextBlock("code", "a");
    doc->AddTextBlock("word", "b");
    ASSERT_EQ(job.Table_BestFit(1), 0);
    EXPECT_FLOAT_EQ(Tpl("a")->Width(), 400); // fixed at its word
    EXPECT_FLOAT_EQ(Tpl("b")->Width(), 9600); // the last column takes the rest
}

TEST_F(BestFit, RowsThatDoNotMatchAreLeftOut)
{
    SetPrintable(10000);
    // Format blocks make the rows, so each cell's own width shows what was fitted.
    auto cell = [&](const QString& text, bool chained) {
        doc->AddFormatBlock(text, "Arial", 10, false, false, false, 0, eLeft, 0, 0, 0, chained);
        // Blocks added this way have no template to look up, so the one just added is fetched at
        // once, before another takes its place as the most recent.
        auto b = doc->DocumentItems().RecentFormat();
        b->SetBorderMargin(0);
        return b;
    };
    // Declarators in one statement are initialised from left to right, so the cells enter the
    // document in reading order. The row tests below depend on that order.
    auto r1a = cell("aa aa", true), r1b = cell("bb bb", false);          // the first row: two columns
    auto r2a = cell("cccc cccc", true), r2b = cell("dd dd", false);      // kept whole
    auto r3 = cell("short row", false);                                  // one cell fewer: dropped
    auto r4a = cell("e e", true), r4b = cell("f f", true), r4c = cell("g", false); // too long: dropped
    auto r5a = cell("h h", true), r5b = cell("i i", false);              // judged on its own: kept
    // Taken before the fitting, as the only reference for a row that must stay untouched.
    const float r3Width = r3->Width();
    ASSERT_EQ(job.Table_BestFit(1), 0);
    EXPECT_FLOAT_EQ(r3->Width(), r3Width);
    // A fitted third cell would start to the right of the two before it; an indent of 0 shows that
    // the row of three was passed over.
    EXPECT_FLOAT_EQ(r4c->IndentLeft(), 0);
    EXPECT_NEAR(r2a->Width() + r2b->Width(), 10000, 0.5);
    EXPECT_FLOAT_EQ(r2b->IndentLeft(), r2a->Width());
    // The last row starts its second column where row two does, so a dropped row does not end the
    // table: later rows that match are still fitted along with the first.
    EXPECT_FLOAT_EQ(r5b->IndentLeft(), r2a->Width());
    EXPECT_FLOAT_EQ(r1b->IndentLeft(), r2a->Width());
}

TEST_F(BestFit, SharedTemplatesFollowTheLastFitting)
{
    SetPrintable(10000);
    Template("a", true);
    Template("b", false);
    doc->AddTextBlock("aa aa", "a");
    doc->AddTextBlock("bb bb", "b");
    doc->AddFormatBlock("end", "Arial", 10);
    doc->AddTextBlock("aaaaaaaa aaaaaaaa", "a");
    doc->AddTextBlock("b b", "b");
    ASSERT_EQ(job.Table_BestFit(1), 0);
    const float first = Tpl("a")->Width();
    // Both tables use the templates a and b, so fitting the second one overwrites the widths
    // stored by the first. The row at position 4 measures 1700 twips against 300, which gives a
    // the larger share.
    ASSERT_EQ(job.Table_BestFit(4), 0);
    EXPECT_GT(Tpl("a")->Width(), first);
}

namespace {

class ListViews : public Export
{
protected:
    void SetUp() override
    {
        Export::SetUp();
        if (HasFatalFailure())
            return;
        // The object name becomes the prefix of the template and item keys, as in "lvHead1" and
        // "lvI2S3".
        lv.setObjectName("lv");
        lv.setFont(QFont("Arial", 10));
        lv.setHeaderLabels({"Codice", "Descrizione", "Prezzo"});
        for (int i = 1; i <= 2; ++i) {
            // Passing the tree as parent both appends the row and hands over its ownership, so
            // nothing here needs deleting.
            auto* item = new QTreeWidgetItem(&lv, QStringList{QStringLiteral("C%1").arg(i), QStringLiteral("Articolo %1").arg(i),
                                                              QStringLiteral("%1,00").arg(i)});
            // Each row carries the key of its icon, not the picture. "missing" is deliberately
            // absent from the image list given in the Icons test.
            item->setData(0, zTreeListView::SmallIconRole, i == 1 ? "ok" : "missing");
        }
    }
    QStringList Keys() const
    {
        QStringList keys;
        for (qint32 i = 1; i <= doc->DocumentItems().Count(); ++i)
            keys << doc->DocumentItems().KeyAt(i);
        return keys;
    }
    QTreeWidget lv;
};

} // namespace

TEST_F(ListViews, TableLayout)
{
    // False selects the table layout, and 100 is the gap between the columns.
    job.ListView_Document(&lv, false, 100);
    QStringList templates;
    for (qint32 i = 1; i <= doc->Templates().Count(); ++i)
        templates << doc->Templates().KeyAt(i);
    EXPECT_EQ(templates, (QStringList{"lvHead1", "lvItem1", "lvHead2", "lvItem2", "lvHead3", "lvItem3"}));
    // The three headings have no key. The cells are keyed by row and column, so "lvI2S1" is the
    // first cell of the second row.
    EXPECT_EQ(Keys(), (QStringList{"", "", "", "lvI1S1", "lvI1S2", "lvI1S3", "lvI2S1", "lvI2S2", "lvI2S3"}));
    EXPECT_EQ(Text("lvI2S2")->Text(), "Articolo 2");
    EXPECT_TRUE(Tpl("lvHead1")->FontBold());
    EXPECT_EQ(Tpl("lvHead1")->BorderShading(), 12895428);
    // The last column's template is left unchained; that is what closes each row.
    EXPECT_FALSE(Tpl("lvItem3")->VAlignNextItem());
    EXPECT_EQ(doc->ScaleMode(), eTwip);
    // The columns were fitted: together with their gaps they fill the width.
    EXPECT_NEAR(Tpl("lvHead3")->IndentLeft() + Tpl("lvHead3")->Width(), doc->AvailableWidth(), 1);
}

TEST_F(ListViews, RecordLayoutIsTheDefault)
{
    job.ListView_Document(&lv);
    // Each row of the list becomes three pairs of heading and value, the first pair without keys.
    // The values of columns 2 and 3 share the key "lvI1", so that key does not tell them apart.
    EXPECT_EQ(Keys(), (QStringList{"", "", "lvI1H2", "lvI1", "lvI1H3", "lvI1", "", "", "lvI2H2", "lvI2", "lvI2H3", "lvI2"}));
    EXPECT_EQ(Text(1)->Text(), "Codice");
    EXPECT_EQ(Text(2)->Text(), "C1");
    EXPECT_FLOAT_EQ(Tpl("lvItem1")->BorderMarginTwip(), 60);
    // Here the value closes the row and the heading is chained to it, so each pair stands on a
    // line of its own.
    EXPECT_FALSE(Tpl("lvItem1")->VAlignNextItem());
    EXPECT_TRUE(Tpl("lvHead1")->VAlignNextItem());
}

TEST_F(ListViews, Icons)
{
    QImage ok(16, 16, QImage::Format_RGB32);
    ok.fill(Qt::green);
    // The image list travels as a dynamic property holding pairs of key and picture; the key is
    // matched with the one stored in the row.
    lv.setProperty(zTreeListView::SmallIconsProperty, QVariantList{QVariantList{"ok", ok}});
    job.ListView_Document(&lv, false);
    EXPECT_EQ(doc->BankImages().Count(), 1);
    EXPECT_EQ(doc->DocumentItems().ItemAs<zcImage>("lvIcon1")->ImageBankKey(), "ok");
    EXPECT_EQ(Keys().mid(3, 4), (QStringList{"lvIcon1", "lvI1S1", "lvI1S2", "lvI1S3"}));
    // An icon key the list does not hold gives an empty picture, not a failed printout.
    EXPECT_TRUE(doc->DocumentItems().ItemAs<zcImage>("lvIcon2")->Picture().isNull());
    // The icon takes a column of its own in front of the first text, so the first heading has to
    // cover both.
    EXPECT_EQ(Tpl("lvHead1")->ColumnSpan(), 2);
    EXPECT_EQ(doc->Pages(), 1);

    // An empty image list is an image list all the same.
    job.ResetItems();
    // After the reset the old pointer must not be used for the checks that follow.
    doc = job.Document();
    lv.setProperty(zTreeListView::SmallIconsProperty, QVariantList{});
    job.ListView_Document(&lv, false);
    EXPECT_TRUE(doc->DocumentItems().KeyExists("lvIcon1"));
}

TEST_F(ListViews, WhatIsNotAListViewAddsNothing)
{
    QLabel label;
    job.ListView_Document(&label);
    EXPECT_EQ(doc->DocumentItems().Count(), 0);
    QTreeWidget empty;
    empty.setColumnCount(0);
    try {
        // A tree without columns is not skipped like the label above: the table layout must raise
        // error 11, and simply returning counts as a failure.
        job.ListView_Document(&empty, false);
        ADD_FAILURE();
    } catch (const PagolyError& e) {
        EXPECT_EQ(e.Number(), 11);
        EXPECT_EQ(e.Description(), "Divisione per zero");
    }
}

namespace {

// A window of the program, in pixels of 15 twips.
class Forms : public Export
{
protected:
    void SetUp() override
    {
        Export::SetUp();
        if (HasFatalFailure())
            return;
        form.setObjectName("frmCard");
        form.setFont(QFont("Arial", 10));
        form.resize(400, 300);
        boxes.clear();
        // Message boxes are recorded and answered with Ok, so no test waits for a user, and a test
        // can assert that none was shown.
        zcUi::SetMsgBox([this](const QString& p, int, const QString&) {
            boxes << p;
            return zcUi::Ok;
        });
    }
    template <class T>
    T* Add(QWidget* parent, const char* name, QRect px)
    {
        // The parent widget owns the control, and the rectangle is in the parent's pixels, not the
        // form's. The name given next is the key under which the printed block is found.
        auto* w = new T(parent);
        w->setObjectName(name);
        w->setGeometry(px);
        return w;
    }
    std::shared_ptr<zcFormatBlock> Abs(const QString& key) { return doc->AbsoluteItems().ItemAs<zcFormatBlock>(key); }
    void Print(zePrinterAlign align = eLeft, bool border = false, bool autoHeight = true, const QString& exclude = {},
               QWidget* parent = nullptr)
    {
        job.FormPrint(&form, parent, align, border, 0, autoHeight, exclude);
        // Abs reads through doc, so this has to follow the call that prints the form.
        doc = job.Document();
    }
    QDialog form;
    QStringList boxes;
};

} // namespace

TEST_F(Forms, ControlsBecomeAbsoluteBlocks)
{
    Add<QLabel>(&form, "lblName", {8, 16, 64, 20})->setText("Nome");
    auto* txt = Add<QLineEdit>(&form, "txtName", {80, 16, 200, 20});
    txt->setText("Rossi");
    txt->setAlignment(Qt::AlignRight);
    auto* hidden = Add<QLineEdit>(&form, "txtHidden", {80, 40, 100, 20});
    hidden->setText("nascosto");
    hidden->hide();
    auto* check = Add<QCheckBox>(&form, "chkActive", {8, 60, 100, 20});
    check->setText("Attivo");
    check->setChecked(true);
    auto* list = Add<QListWidget>(&form, "lstTags", {8, 100, 100, 60});
    list->addItems({"uno", "due"});
    Print(eLeft, true);
    const float a = doc->AvailableWidth();
    auto label = Abs("lblName");
    EXPECT_FLOAT_EQ(label->IndentLeft(), 120);
    // Pixels times 15: the label starts at 8 * 15 = 120 and is 64 * 15 = 960 wide. The right
    // indent is measured from the other edge, hence the available width less 1080.
    EXPECT_FLOAT_EQ(label->IndentRight(), a - (120 + 960));
    EXPECT_FLOAT_EQ(label->Top(), 240);
    EXPECT_EQ(label->AbsPage(), 1);
    // The border was asked for, but it goes to the text field and not to the label.
    EXPECT_FALSE(label->ShowBorder());
    auto text = Abs("txtName");
    EXPECT_FLOAT_EQ(text->IndentLeft(), 1200);
    EXPECT_FLOAT_EQ(text->IndentRight(), a - 4200);
    EXPECT_TRUE(text->ShowBorder());
    EXPECT_EQ(text->Alignment(), eRight);
    EXPECT_FLOAT_EQ(text->MaxHeightTwip(), 300);
    EXPECT_EQ(Abs("txtHidden")->Text(), "nascosto"); // invisible controls print like the others
    EXPECT_EQ(Abs("chkActive")->Text(), QStringLiteral("<FONT=wingdings>") + QChar(254) + "</FONT>  Attivo");
    // Every entry ends with a line break, the last one included.
    EXPECT_EQ(Abs("lstTags")->Text(), "uno\r\ndue\r\n");
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(Forms, HorizontalFit)
{
    // A fresh document supplies the page width before any form has been printed.
    const float a = zcDocument().AvailableWidth();
    Add<QLabel>(&form, "lblA", {40, 8, 80, 20});
    form.resize(qRound(2 * a / 15), 100); // twice as wide as the page
    Print();
    // A form twice the page width is halved: 40 * 15 = 600 becomes 300, and the width of 80 * 15 =
    // 1200 becomes 600. The tolerance covers rounding the form to whole pixels.
    EXPECT_NEAR(Abs("lblA")->IndentLeft(), 300, 0.5);
    EXPECT_NEAR(Abs("lblA")->Width(), 600, 0.5);
    EXPECT_FLOAT_EQ(Abs("lblA")->Top(), 120); // tops are not scaled

    form.resize(qRound((a - 2000) / 15), 100);
    Print(eCentre);
    // The form now fits, so nothing is scaled. Centring adds half of the spare 2000 twips, about
    // 1000, to the label's own 600. The real pixel width is used because the resize was rounded.
    EXPECT_NEAR(Abs("lblA")->IndentLeft(), 600 + (a - 15.0f * form.contentsRect().width()) / 2, 0.5);
}

TEST_F(Forms, OptionButtonsOfAFrameMakeOneBlock)
{
    auto* frame = Add<QGroupBox>(&form, "fraSex", {8, 8, 300, 100});
    auto* male = Add<QRadioButton>(frame, "optMale", {10, 20, 80, 20});
    auto* female = Add<QRadioButton>(frame, "optFemale", {100, 20, 80, 20});
    auto* other = Add<QRadioButton>(frame, "optOther", {190, 20, 80, 20});
    male->setText("Maschio");
    female->setText("Femmina");
    other->setText("Altro");
    female->setChecked(true);
    Print();
    ASSERT_EQ(doc->AbsoluteItems().Count(), 1);
    // The buttons share one block, keyed by "Opt:" and the name of their frame; its text is the
    // caption of the checked button.
    auto block = Abs("Opt:fraSex");
    EXPECT_EQ(block->Text(), "Femmina");
    // The block sits where optMale is, although optFemale is checked. The frame's offset is added
    // in, giving 270 across and 420 down.
    EXPECT_FLOAT_EQ(block->IndentLeft(), (8 + 10) * 15);
    EXPECT_FLOAT_EQ(block->Top(), (8 + 20) * 15);
    // Radio buttons with the same parent exclude each other, so this also unchecks optFemale.
    other->setChecked(true);
    job.FormPrint_Update(&form);
    EXPECT_EQ(Abs("Opt:fraSex")->Text(), "Altro");
}

TEST_F(Forms, ExclusionAndContainers)
{
    for (const char* name : {"txtNotes", "txt", "txtNotes2"})
        Add<QLineEdit>(&form, name, {8, 8, 50, 20});
    // A control is left out when its name occurs anywhere in this string. That removes "txt" as
    // well as "txtNotes", while "txtNotes2" is longer than the text and stays.
    Print(eLeft, false, true, "*txtNotes");
    EXPECT_FALSE(doc->AbsoluteItems().KeyExists("txtNotes"));
    EXPECT_FALSE(doc->AbsoluteItems().KeyExists("txt"));
    EXPECT_TRUE(doc->AbsoluteItems().KeyExists("txtNotes2"));

    auto* frame = Add<QGroupBox>(&form, "fraMain", {100, 100, 200, 150});
    auto* inner = Add<QLineEdit>(frame, "txtInFrame", {10, 30, 80, 20});
    inner->setText("dentro");
    auto* box = Add<QLabel>(frame, "picBox", {10, 60, 150, 60});
    auto* deeper = Add<QLineEdit>(box, "txtDeep", {5, 5, 50, 20});
    deeper->setText("profondo");
    // With a container given, only its direct children print: txtDeep sits one level further down,
    // inside picBox, and is left out.
    Print(eLeft, false, true, QString(), frame);
    EXPECT_TRUE(doc->AbsoluteItems().KeyExists("txtInFrame"));
    EXPECT_FLOAT_EQ(Abs("txtInFrame")->IndentLeft(), 150); // relative to the frame
    EXPECT_FALSE(doc->AbsoluteItems().KeyExists("txtDeep"));
    // This one was printed by the call before, so its absence shows that a new FormPrint does not
    // keep the earlier blocks.
    EXPECT_FALSE(doc->AbsoluteItems().KeyExists("txtNotes2"));
    // The control left out is not looked for again.
    deeper->setText("cambiato");
    job.FormPrint_Update(&form);
    EXPECT_TRUE(boxes.isEmpty());

    // Without a container, a control inside an excluded frame is left out.
    Print(eLeft, false, true, "*fraMain");
    // The control's own name is not in the exclusion string; it goes because its frame does.
    EXPECT_FALSE(doc->AbsoluteItems().KeyExists("txtInFrame"));
    EXPECT_TRUE(doc->AbsoluteItems().KeyExists("txtNotes2"));
}

TEST_F(Forms, UpdateRefreshesTextsAndChecksTheForm)
{
    try {
        // Nothing has been printed from a form yet, so there are no blocks to refresh and the call
        // must raise an error.
        job.FormPrint_Update(&form);
        ADD_FAILURE();
    } catch (const PagolyError& e) {
        EXPECT_EQ(e.LibraryNumber(), 29998);
        EXPECT_EQ(e.Description(), "FormPrint_Update cannot be called.  The document has not be initialised with FormPrint.");
    }
    auto* txt = Add<QLineEdit>(&form, "txtCode", {8, 8, 100, 20});
    txt->setText("A1");
    Print();
    txt->setText("B2");
    Add<QLineEdit>(&form, "txtLater", {8, 40, 100, 20}); // added after the printout: passed over
    job.FormPrint_Update(&form);
    EXPECT_EQ(Abs("txtCode")->Text(), "B2");
    QDialog otherForm;
    otherForm.setObjectName("frmOther");
    try {
        // The update accepts only the form that was printed; a different dialog raises its own
        // error number.
        job.FormPrint_Update(&otherForm);
        ADD_FAILURE();
    } catch (const PagolyError& e) {
        EXPECT_EQ(e.LibraryNumber(), 29999);
        EXPECT_EQ(e.Source(), "Pagoly");
    }
}

TEST_F(Forms, AutoHeightMovesWhatIsBelow)
{
    auto* label = Add<QLabel>(&form, "lblLong", {8, 8, 40, 16}); // one line high, 600 twips wide
    // The text needs 1900 twips at 100 a character and the label has 600, so it wraps far past its
    // single line.
    label->setText("una due tre quattro");
    Add<QLineEdit>(&form, "txtBelow", {8, 40, 100, 20})->setText("sotto");
    Add<QLineEdit>(&form, "txtAbove", {100, 0, 100, 20})->setText("sopra");
    Print(eLeft, false, true);
    auto block = Abs("lblLong");
    // The label was 16 * 15 = 240 twips high; what exceeds that is the distance by which lower
    // controls must move.
    const float grown = block->HeightTwip() - 240;
    ASSERT_GT(grown, 200);
    EXPECT_FLOAT_EQ(block->MaxHeight(), 0); // prints whole
    // txtBelow starts at 600 twips, under the label's bottom edge at 360, so it moves down by the
    // full growth. txtAbove starts at 0 and stays where it is.
    EXPECT_FLOAT_EQ(Abs("txtBelow")->TopOffset(), grown);
    EXPECT_FLOAT_EQ(Abs("txtAbove")->TopOffset(), 0);
    Print(eLeft, false, false);
    EXPECT_FLOAT_EQ(Abs("lblLong")->MaxHeightTwip(), 240); // cut at the control's height
    EXPECT_FLOAT_EQ(Abs("txtBelow")->TopOffset(), 0);
}

namespace {

class Html : public Export
{
protected:
    QString Page(const QString& name = "page", const QString& file = "page.htm")
    {
        // The name passed in and the file expected on disk are separate arguments because the
        // export may change the extension.
        job.HTMExport(dir.path(), name);
        QFile f(dir.filePath(file));
        // A fatal assertion cannot be used in a function that returns a value, so a missing file
        // is reported here and the test goes on with an empty page.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return zCodePage::FromCp1252(f.readAll());
    }
    static QString Body(const QString& page)
    {
        const QString open = "<TABLE width='100%'>\r\n";
        // Nested tables open with the same text, so the first match is the outer table; the
        // closing mark is searched from the end for the same reason. The line break before the
        // closing tag is cut off too, which leaves an empty document with an empty body.
        const int a = static_cast<int>(page.indexOf(open)) + static_cast<int>(open.size());
        const int b = static_cast<int>(page.lastIndexOf("\r\n</TABLE>\r\n</BODY>"));
        return page.mid(a, b - a);
    }
    // The folder and the exported files are removed when the fixture is destroyed.
    QTemporaryDir dir;
};

} // namespace

TEST_F(Html, EmptyDocument)
{
    EXPECT_EQ(Page(), "<HTML>\r\n<HEAD>\r\n<TITLE></TITLE>\r\n</HEAD>\r\n<BODY>\r\n<TABLE width='100%'>\r\n\r\n"
                      "</TABLE>\r\n</BODY>\r\n</HTML>\r\n");
    // The picture folder is created even when there is no picture to put in it.
    EXPECT_TRUE(QDir(dir.filePath("page_Images")).exists());
}

TEST_F(Html, TemplateAndTextBlock)
{
    doc->AddTemplateBlock("Arial", 10, "T", true);
    doc->Templates().ItemAs<zcFormatBlock>("T")->SetBorderMargin(0);
    doc->AddTextBlock("Hello", "T");
    doc->SetAppName("Listino");
    const QString page = Page();
    EXPECT_TRUE(page.contains("<TITLE>Listino</TITLE>\r\n<STYLE>\r\n<!--\r\n"
                              ".T { font-family: Arial; font-size: 10pt; font-weight: bold;}\r\n-->\r\n</STYLE>\r\n"));
    // A block made from a template refers to the style rule named after its key, and repeats no
    // font settings of its own.
    EXPECT_EQ(Body(page), "<TR>\r\n<TD class='T' >Hello</TD>\r\n</TR>\r\n");
}

// Texts from the data never put markup of their own into the page.
TEST_F(Html, TextsAreEscaped)
{
    // Unknown tags are escaped, <B> passes through, and the FONT and COLOR tags vanish while their
    // text stays. An empty line starts a new paragraph and a single break becomes <BR>, so "z",
    // "b" and "c" end up in two paragraphs.
    doc->AddFormatBlock("<script>alert('x')</script> & \"q\" <B>grassetto</B> <FONT=x>y</FONT><COLOR=255>z\r\n\r\nb\r\nc",
                        "Arial", 10.5f);
    doc->DocumentItems().RecentFormat()->SetBorderMargin(0);
    EXPECT_EQ(Body(Page()), "<TR>\r\n<TD style='font-family: Arial; font-size: 10.5pt;'>"
                            "&lt;script&gt;alert('x')&lt;/script&gt; &amp; &quot;q&quot; <B>grassetto</B> yz</P>\r\n"
                            "<P>b<BR>\r\nc</TD>\r\n</TR>\r\n");
}

TEST_F(Html, RowsBecomeNestedTables)
{
    doc->AddTemplateBlock("Arial", 10, "c", false, false, false, 0, eLeft, 0, 0, 0, true);
    doc->AddTemplateBlock("Arial", 10, "e", false, false, false, 0, eLeft, 0, 0, 0, false);
    auto row = [&](int cells, const QString& tag) {
        // All cells but the last use the chained template: row(3, "a") adds a1 and a2 with "c" and
        // then a3 with "e", which ends the row.
        for (int k = 1; k <= cells; ++k)
            doc->AddTextBlock(tag + QString::number(k), k < cells ? "c" : "e");
    };
    row(3, "a");
    row(3, "b");
    row(2, "c");
    doc->AddTextBlock("alone", "e");
    row(2, "d");
    const QString body = Body(Page());
    const QString cellA = "<TD class='c' >a1</TD>";
    EXPECT_TRUE(body.startsWith("<TR>\r\n<TD>\r\n<TABLE width='100%'>\r\n<TR>\r\n" + cellA + "\r\n"));
    // Both rows of three in one nested table, closed when the row of two opens another.
    EXPECT_EQ(body.count("<TABLE width='100%'>"), 3);
    EXPECT_TRUE(body.contains("<TD class='e' >a3</TD>\r\n</TR>\r\n<TR>\r\n<TD class='c' >b1</TD>"));
    EXPECT_TRUE(body.contains("<TD class='e' >b3</TD>\r\n</TR>\r\n</TABLE>\r\n</TD>\r\n</TR>\r\n<TR>\r\n<TD>\r\n<TABLE"));
    EXPECT_TRUE(body.contains("</TABLE>\r\n</TD>\r\n</TR>\r\n<TR>\r\n<TD class='e' >alone</TD>\r\n</TR>\r\n"));
    EXPECT_TRUE(body.endsWith("<TD class='e' >d2</TD>\r\n</TR>\r\n</TABLE>\r\n</TD>\r\n</TR>\r\n"));
}

TEST_F(Html, PicturesAndNames)
{
    QImage pic(40, 20, QImage::Format_RGB32);
    pic.fill(Qt::red);
    pic.setDotsPerMeterX(10000);
    pic.setDotsPerMeterY(10000);
    doc->AddBankImage("Logo Ditta", pic);
    // The bank key is found regardless of case, but the file is named after the key as it was
    // stored, without the space.
    doc->AddImage(false, QImage(), "", "logo ditta");
    // The last argument names the picture file. Its path parts are dropped, so the file lands in
    // the picture folder as "PgImgevil.bmp".
    doc->AddImage(false, pic, "", "", false, "../../evil");
    doc->DocumentItems().RecentImage()->SetWidth(1000);
    // Without a name the picture is numbered; as the third one added it becomes "PgImg3.bmp".
    doc->AddImage(false, pic);
    // The given extension is replaced by ".htm" and is also left out of the picture folder's name.
    const QString page = Page("Report.HTML", "Report.htm");
    const QString folder = dir.filePath("Report_Images") + "/";
    EXPECT_TRUE(QFile::exists(dir.filePath("Report.htm")));
    EXPECT_TRUE(QFile::exists(folder + "PgBankLogoDitta.bmp"));
    EXPECT_TRUE(QFile::exists(folder + "PgImgevil.bmp"));
    EXPECT_TRUE(QFile::exists(folder + "PgImg3.bmp"));
    EXPECT_TRUE(page.contains("<IMG src='" + folder + "PgBankLogoDitta.bmp' align='left'>"));
    EXPECT_TRUE(page.contains("<IMG src='" + folder + "PgImgevil.bmp'width='"));
    EXPECT_FALSE(QFile::exists(dir.filePath("evil.bmp")));
}
