#pragma once

#include <QtGlobal>

// The enumerations of the library's interface, with their exact values.

enum zeDocumentObjectTypeEnum : qint32 {
    TextBlock_dot = 0,
    FormatBlock_dot = 1,
    TemplateBlock_dot = 2,
    Image_dot = 3,
    ImageBank_dot = 4,
};

// A bit set: 1 the item starts a new page, 2 the item after it does.
enum zeTextNewPageEnum : qint32 {
    None_np = 0,
    Before_np = 1,
    After_np = 2,
    Both_np = 3,
};

// The printer's own paper codes; any other code may be given as a number.
enum zePrinterPaperSize : qint32 {
    eA3size = 8,
    eA4size = 9,
    eA5size = 11,
    eB4size = 12,
};

enum zePrinterHeadFootPage : qint32 {
    Standard_hf = 0,
    FirstPage_hf = 1,
    LastPage_hf = 2,
    OddPage_hf = 3,
    EvenPage_hf = 4,
};

enum zeHeadFootShowEnum : qint32 {
    hfsNone = 0,
    hfsHeadOnly = 1,
    hfsFootOnly = 2,
    hfsHeadFoot = 3,
};

enum zePrinterPrintType : qint32 {
    TextFlow_pt = 0,
    Absolute_pt = 1,
    Header_pt = 2,
    Footer_pt = 3,
};

enum zePrinterScale : qint32 {
    eTwip = 1,
    eInch = 5,
    eMillimetre = 6,
    eCentimetre = 7,
};

enum zePrinterAlign : qint32 {
    eLeft = 0,
    eCentre = 1,
    eRight = 2,
    eJustify = 3,
};

// Bits: 1 top, 2 bottom, 4 left, 8 right; 99 keeps the template's sides.
enum zeFormatBorderStyleEnum : qint32 {
    fbsNone = 0,
    fbsTop = 1,
    fbsBottom = 2,
    fbsTopBottom = 3,
    fbsLeft = 4,
    fbsTopLeft = 5,
    fbsBottomLeft = 6,
    fbsRight = 8,
    fbsTopRight = 9,
    fbsBottomRigtht = 10,
    fbsLeftRight = 12,
    fbsAll = 15,
    fbsUseTemplate = 99,
};

enum zeCreateColumnRowType : qint32 {
    ccrNone = 0,
    ccrFirstRow = 1,
    ccrMiddleRow = 2,
    ccrLastRow = 3,
};

// Flags, combined by addition.
enum zePrintOptionFlags : qint32 {
    ShowPage_po = 0,
    ShowPrinter_po = 1,
    ShowCopies_po = 2,
    ChoosePrinterOnly_po = 4,
};

enum zePrintOrientation : qint32 {
    zPortrait = 1,
    zLandscape = 2,
};

enum zeLocaleLanguageEnum : qint32 {
    llDefault = 0,
    llCzech = 5,
    llDansk = 6,
    llGerman = 7,
    llEnglish = 9,
    llSpanish = 10,
    llFrench = 12,
    llHebrew = 13,
    llItalian = 16,
    llDutch = 19,
    llPolish = 21,
    llPortuguese = 22,
    llEuskara = 45,
};

// Break kinds of the line scanner.
enum zePrinterChar : qint32 {
    eNone = 0,
    eSpace = 1,
    eDash = 2,
    eLine = 3,
    eOops = 4,
};
