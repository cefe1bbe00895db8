// A window printed as it looks: one absolutely placed item on page 1 for
// every printable control, refreshed later from the same window.
#include "PagolyError.h"
#include "export/zControls.h"
#include "model/modDeclare.h"
#include "model/zcDocument.h"
#include "model/zcFormatBlock.h"
#include "model/zcImage.h"
#include "windows/zcPrinter.h"
#include "zcUi.h"

#include <QHash>
#include <QWidget>

namespace {

// The kinds that get a frame when InputBorder is set; labels and check boxes stay without one.
bool InputKind(zControlKind k)
{
    return k == zControlKind::TextBox || k == zControlKind::ComboBox || k == zControlKind::ListBox;
}

// The text a control prints, by its kind.
QString PrintedText(const zIFormControl& c)
{
    switch (c.Kind()) {
    case zControlKind::TextBox:
    case zControlKind::ComboBox: return c.Text();
    case zControlKind::Label: return c.Caption();
    // Each entry is followed by a line break, the last one included.
    case zControlKind::ListBox: {
        QString s;
        for (const QString& entry : c.List())
            s += entry + QStringLiteral("\r\n");
        return s;
    }
    // The box is a Wingdings character, 254 for a value of 1 and 111 for any other. The font tag
    // closes before the caption, which so prints in the control's own font.
    case zControlKind::CheckBox:
        return QStringLiteral("<FONT=wingdings>") + QChar(c.Value() == 1 ? 254 : 111) + QStringLiteral("</FONT>  ") +
               c.Caption();
    default: return QString();
    }
}

// Only text boxes and labels pass on their alignment; for the other kinds it is not even asked
// for.
zePrinterAlign AlignmentOf(const zIFormControl& c)
{
    if (c.Kind() != zControlKind::TextBox && c.Kind() != zControlKind::Label)
        return eLeft;
    switch (c.Alignment()) {
    case 1: return eRight;
    case 2: return eCentre;
    default: return eLeft;
    }
}

// Expects a star before each key, as in "*txtName*optSize/2"; a key listed without its star is not
// found. The comparison is case-sensitive.
bool Excluded(const QString& list, const QString& key)
{
    return list.contains(QLatin1Char('*') + key);
}

} // namespace

// The adapters live only for this call, so the overload below must keep no pointer to them; it
// stores names and keys. A container that is not found in the form prints the whole form.
void zcPrinter::FormPrint(QWidget* frmPrint, QWidget* ParentContain, zePrinterAlign FormAlign, bool InputBorder,
                          float TopOffset, bool AutoHeight, const QString& ExcludeList)
{
    zWidgetForm form(frmPrint);
    FormPrint(form, ParentContain ? form.Find(ParentContain) : nullptr, FormAlign, InputBorder, TopOffset, AutoHeight,
              ExcludeList);
}

// Replaces the document's items with one block or image per control, under the control's key, by
// which FormPrint_Update finds it again. Option buttons are the exception and share a block per
// container. Positions are in twips.
void zcPrinter::FormPrint(zIForm& frmPrint, zIFormControl* ParentContain, zePrinterAlign FormAlign, bool InputBorder,
                          float TopOffset, bool AutoHeight, const QString& ExcludeList)
{
    zIFormControl& formSelf = frmPrint.Self();
    const float w = ParentContain ? ParentContain->ScaleWidth() : formSelf.ScaleWidth();
    const QString containerName = ParentContain ? ParentContain->Key() : formSelf.Name();
    ResetItems();
    zcDocument& doc = *m_document;
    const float a = doc.AvailableWidth();
    float s = 1;
    float x0 = 0;
    zePrinterAlign align = FormAlign;
    // A form wider than the page is squeezed to fit, whatever alignment was asked for. With a =
    // 9000 and w = 12000, s is 0.75. With w = 6000, centring gives x0 = 1500 and right alignment
    // 3000, while justifying stretches by 1.5. A width of 0 keeps s at 1 and avoids the division.
    if (a < w)
        align = eJustify;
    if (align == eCentre)
        x0 = (a - w) / 2;
    else if (align == eRight)
        x0 = a - w;
    else if (align == eJustify && w > 0)
        s = a / w;
    // A working copy that grows in the loop: controls dropped because of their container join it,
    // and it is stored at the end for later updates.
    QString exclude = ExcludeList;
    QHash<QString, zcFormatBlock*> groups;

    for (zIFormControl* control : frmPrint.Controls()) {
        // Caught per control, so one that fails is reported and the rest still print.
        try {
            const zControlKind kind = control->Kind();
            // Such controls print nothing themselves, yet their positions still count for the
            // controls inside them.
            if (kind == zControlKind::Other)
                continue;
            const QString key = control->Key();
            if (key == containerName || Excluded(exclude, key))
                continue;
            float dx = 0;
            float dy = 0;
            bool printed = true;
            if (!ParentContain) {
                // Adds up the positions of all containers up to the form: a control in a frame at
                // 500 inside a panel at 1000 gets dx = 1500. One excluded container anywhere on
                // the way drops the control.
                for (zIFormControl* c = control->Container(); c && c != &formSelf; c = c->Container()) {
                    if (Excluded(exclude, c->Key())) {
                        printed = false;
                        break;
                    }
                    dx += c->Left();
                    dy += c->Top();
                }
            } else {
                // Here only the immediate container is looked at, and dx and dy stay 0, so
                // positions are relative to the chosen container.
                const zIFormControl* immediate = control->Container();
                printed = immediate && immediate->Name() == ParentContain->Name() && !Excluded(exclude, immediate->Key());
            }
            if (!printed) {
                // FormPrint_Update doesn't examine containers, so the key itself must be in the
                // list for it to skip this control.
                exclude += QLatin1Char('*') + key;
                continue;
            }
            // Both indents are measured from the page's edges. With a = 9000, s = 0.75 and x0 = 0,
            // a control at 2000 that is 4000 wide gets left 1500 and right 4500, which leaves its
            // scaled width of 3000. Only horizontal values are scaled; tops and heights stay as
            // they are.
            const float left = (control->Left() + dx) * s + x0;
            const float right = (a - x0) - (control->Left() + dx + control->Width()) * s;
            const float top = control->Top() + TopOffset + dy;

            // The buttons of one container print as a single block showing the selected button's
            // caption. The first button met creates it, empty and in its own font; the others only
            // adjust its place and width.
            if (kind == zControlKind::OptionButton) {
                const QString group = control->Container() ? control->Container()->Key() : QString();
                const QString blockKey = QStringLiteral("Opt:") + group;
                zcFormatBlock* block = groups.value(group);
                if (!block) {
                    doc.AddFormatBlock(QString(), control->FontName(), control->FontSize(), control->FontBold(),
                                       control->FontItalic(), control->FontUnderline(), control->ForeColor(), eLeft, 0,
                                       0, 0, false, true, false, blockKey);
                    block = doc.AbsoluteItems().RecentFormat().get();
                    groups.insert(group, block);
                    block->SetAbsPage(1);
                    block->SetIndentLeft(left);
                    block->SetIndentRight(right);
                    block->SetTop(top);
                    block->GetSize();
                } else {
                    if (block->Top() > top) {
                        block->SetTop(top);
                        block->SetIndentLeft(left);
                    } else if (block->IndentLeft() > left) {
                        block->SetIndentLeft(left);
                        block->SetTop(top);
                    }
                    // The width is what the two indents leave of a, so a smaller sum means a wider
                    // button, and the block widens to hold it. With a = 9000, a left indent of
                    // 1500 and a scaled width of 2000, the right indent becomes 5500.
                    if (left + right < block->IndentLeft() + block->IndentRight())
                        block->SetIndentRight(a - block->IndentLeft() - control->Width() * s);
                }
                if (control->Value() == 1)
                    block->SetText(control->Caption());
                continue;
            }
            if (kind == zControlKind::Picture) {
                // A picture control without a picture has nothing to print.
                const QImage picture = control->Picture();
                if (picture.isNull())
                    continue;
                doc.AddImage(true, picture, QString(), QString(), false, key);
                zcImage& img = *doc.AbsoluteItems().RecentImage();
                img.SetAlignment(eLeft);
                img.SetAspectRatio(true);
                img.SetLeft(left);
                // Only the width is scaled; no height is set here, and the aspect ratio was
                // switched on beforehand.
                img.SetWidth(img.Width() * s);
                img.SetTop(top);
                img.SetAbsPage(1);
                continue;
            }
            doc.AddFormatBlock(PrintedText(*control), control->FontName(), control->FontSize(), control->FontBold(),
                               control->FontItalic(), control->FontUnderline(), control->ForeColor(),
                               AlignmentOf(*control), 0, 0, 0, false, true, false, key);
            zcFormatBlock& block = *doc.AbsoluteItems().RecentFormat();
            block.SetAbsPage(1);
            block.SetIndentLeft(left);
            block.SetIndentRight(right);
            if (InputBorder && InputKind(kind)) {
                block.SetBorderLine(1);
                block.SetShowBorder(true);
            }
            block.SetTop(top);
            // The control's height is stored twice because pFormAutoHeight clears the maximum for
            // blocks that grow, yet still needs the original height to measure growth in later
            // runs.
            block.SetMaxHeight(control->Height());
            block.SetFormHeight(control->Height());
            block.GetSize();
        } catch (const PagolyError& e) {
            zcUi::MsgBox(QStringLiteral("An unexpected Error Occured: ") + e.Description(), zcUi::OkOnly,
                         zcUi::AppTitle);
        }
    }
    // Set only after the loop. FormPrint_Update takes an empty form name as the sign that nothing
    // has been printed yet.
    m_formExcludeList = exclude;
    m_formName = formSelf.Name();
    m_formAutoHeight = AutoHeight;
    if (AutoHeight)
        pFormAutoHeight();
    modDeclare::SetRepaginate();
}

void zcPrinter::FormPrint_Update(QWidget* frmPrint)
{
    zWidgetForm form(frmPrint);
    FormPrint_Update(form);
}

// Renews only the texts of existing blocks; positions, fonts and pictures stay as FormPrint left
// them. The window is recognised by its name, so a new instance with the same name is accepted.
void zcPrinter::FormPrint_Update(zIForm& frmPrint)
{
    if (m_formName.isEmpty())
        throw PagolyError::Library(29998, QStringLiteral("Pagoly"),
                                   QStringLiteral("FormPrint_Update cannot be called.  The document has not be "
                                                  "initialised with FormPrint."));
    if (frmPrint.Self().Name() != m_formName)
        throw PagolyError::Library(29999, QStringLiteral("Pagoly"),
                                   QStringLiteral("FormPrint_Update cannot be called.  The form is different to the "
                                                  "document form."));
    zcolDocItems& items = m_document->AbsoluteItems();
    for (zIFormControl* control : frmPrint.Controls()) {
        try {
            const QString key = control->Key();
            if (Excluded(m_formExcludeList, key))
                continue;
            switch (control->Kind()) {
            case zControlKind::TextBox:
            case zControlKind::ComboBox:
            case zControlKind::Label:
            case zControlKind::ListBox:
            case zControlKind::CheckBox:
                if (auto block = items.ItemAs<zcFormatBlock>(key))
                    block->SetText(PrintedText(*control));
                break;
            case zControlKind::OptionButton:
                // Unselected buttons are passed over, as each would otherwise overwrite the
                // caption of the selected one in the shared block.
                if (control->Value() == 1 && control->Container()) {
                    if (auto block = items.ItemAs<zcFormatBlock>(QStringLiteral("Opt:") + control->Container()->Key()))
                        block->SetText(control->Caption());
                }
                break;
            default: break;
            }
        } catch (const PagolyError&) {
            // A control the document does not hold (added to the window later) is passed over.
        }
    }
    // Runs after all texts are in place, since the heights depend on them.
    if (m_formAutoHeight)
        pFormAutoHeight();
}

// Moves items down to make room for those that outgrew their control. The first pass clears the
// offsets of an earlier run, as growth would otherwise add up with each update.
void zcPrinter::pFormAutoHeight()
{
    zcolDocItems& items = m_document->AbsoluteItems();
    for (qint32 k = 1; k <= items.Count(); ++k) {
        if (auto* b = dynamic_cast<zcFormatBlock*>(items.At(k))) {
            b->SetTopOffset(0);
            b->GetSize();
        } else if (auto* img = dynamic_cast<zcImage*>(items.At(k))) {
            img->SetTopOffset(0);
        }
    }
    auto topOf = [](zcObject* o) {
        if (auto* b = dynamic_cast<zcFormatBlock*>(o))
            return b->TopTwip();
        if (auto* img = dynamic_cast<zcImage*>(o))
            return img->TopTwip();
        return 0.0f;
    };
    for (qint32 k = 1; k <= items.Count(); ++k) {
        float grown = 0;
        float bottom = 0;
        zcFormatBlock* block = dynamic_cast<zcFormatBlock*>(items.At(k));
        // A form height of 0 means there is nothing to compare with, so the block can't count as
        // grown. Images are measured against their native height in the same way.
        if (block && block->FormHeight() != 0 && block->HeightTwip() > block->FormHeight()) {
            grown = block->HeightTwip() - block->FormHeight();
            // The bottom edge as it was before growing. A block at 1000 with form height 300 and
            // actual height 500 has grown 200 and bottom 1300: an item at 1300 moves down by 200,
            // one at 1250 beside it stays.
            bottom = block->TopTwip() + block->FormHeight();
        } else if (auto* img = dynamic_cast<zcImage*>(items.At(k));
                   img && img->NativeHeight() != 0 && img->HeightTwip() > img->NativeHeight()) {
            grown = img->HeightTwip() - img->NativeHeight();
            bottom = img->TopTwip() + img->NativeHeight();
        }
        if (grown <= 0)
            continue;
        // Everything below the grown item moves down by what it grew.
        for (qint32 j = 1; j <= items.Count(); ++j) {
            zcObject* o = items.At(j);
            if (topOf(o) < bottom)
                continue;
            if (auto* b = dynamic_cast<zcFormatBlock*>(o))
                b->SetTopOffset(b->TopOffset() + grown);
            else if (auto* img = dynamic_cast<zcImage*>(o))
                img->SetTopOffset(img->TopOffset() + grown);
        }
        if (block) {
            // Lifts the limit set by FormPrint, which would otherwise still hold the block to its
            // control's height.
            block->SetMaxHeight(0);
            block->MarkChanged(); // its box follows the whole text
        }
    }
    modDeclare::SetRepaginate();
}
