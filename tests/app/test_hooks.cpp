// Every hook a lower area declares for a higher one, filled once the program
// is assembled. One row per hook; the rows of a hook structure are counted
// against the structure itself, so a new member without a row stops the build
// of this test.
#include "ProdOrderHooks.h"
#include "ProgramFixture.h"
#include "cDocFI.h"
#include "cDocProdEx.h"
#include "cDocs.h"
#include "cMaterials.h"
#include "cProdStock.h"
#include "cSalesDelivery.h"
#include "modControls.h"
#include "windows/frmLogOperation.h"
#include "zcUi.h"

#include <array>
#include <functional>

using program_test::ProgramTest;

namespace {

// A row is a plain aggregate of two pointers, which is what lets the tables below be constexpr
// arrays whose length a static_assert can read.
struct Slot
{
    // Points at a string literal, so nothing is owned. The test turns it into a QString with
    // fromLatin1, so names stay within Latin-1.
    const char* name;
    // A plain function pointer rather than a std::function: a lambda converts to it only when it
    // captures nothing, so each row must reach what it checks through the application passed in or
    // through static functions.
    bool (*filled)(cApplication& app);
};

// The members of a structure made of hooks only, all std::function (whose
// size does not depend on the signature), or of service pointers only.
template <class S>
constexpr std::size_t HookCount()
{
    // The division below is exact only for a whole number of std::function members. A remainder
    // means that something else was added to the structure, and the build stops here instead of
    // counting wrongly.
    static_assert(sizeof(S) % sizeof(std::function<void()>) == 0, "a hook structure holds std::function members only");
    return sizeof(S) / sizeof(std::function<void()>);
}
template <class S>
constexpr std::size_t PointerCount()
{
    // The same guard for pointers. With 8-byte pointers, a structure of 120 bytes leaves no
    // remainder and counts as 15 members.
    static_assert(sizeof(S) % sizeof(void*) == 0);
    return sizeof(S) / sizeof(void*);
}

// These accessors give the macro one uniform shape: the address of an owner's hook structure. The
// application itself always exists here, so this one and the next need no null check.
cApplication::Hooks* App(cApplication& a) { return &a.hooks(); }
const cApplication::Services* Services(cApplication& a) { return &a.services(); }
// An area that is not attached yields nullptr instead of being dereferenced. Its rows then count
// as not filled, so the test can list them by name rather than crash.
cMaterials::Hooks* Materials(cApplication& a) { return a.MatMan() ? &a.MatMan()->hooks() : nullptr; }
cSalesDelivery::Hooks* Sales(cApplication& a) { return a.SD() ? &a.SD()->hooks() : nullptr; }
cProdStock::Hooks* Stock(cApplication& a) { return a.PeS() ? &a.PeS()->hooks() : nullptr; }
// This accessor and the next reach further structures held by the same PeS() object, so a missing
// PeS() empties the rows of all three stock tables.
ProdOrderHooks* StockOrders(cApplication& a) { return a.PeS() ? &a.PeS()->orderHooks() : nullptr; }
cProdStock::MrpHooks* StockPlanning(cApplication& a) { return a.PeS() ? &a.PeS()->mrpHooks() : nullptr; }
const cDocs::MaterialHooks* DocsItems(cApplication& a) { return a.Docs() ? &a.Docs()->materialHooks() : nullptr; }

// The owner argument is used twice: as text for the row's name and as the accessor to call, so
// HOOK_ROW(App, MrpJob) is reported as "App.MrpJob". The null test on o comes first because the
// member is read through it. bool() works alike for a std::function and for a service pointer,
// which is why one macro serves both kinds of table.
#define HOOK_ROW(owner, member)                                                                                            \
    Slot                                                                                                               \
    {                                                                                                                  \
        #owner "." #member, [](cApplication& a) {                                                                      \
            const auto* o = owner(a);                                                                                  \
            return o && bool(o->member);                                                                               \
        }                                                                                                              \
    }

// The array's length is deduced from its rows, never written out. Here it gives 14, the number the
// assertion below compares with the members of the structure.
constexpr std::array kApplication{
    HOOK_ROW(App, AttachConnection),  HOOK_ROW(App, CreateMessages),     HOOK_ROW(App, OpenConnectionDialog),
    HOOK_ROW(App, GetParamString),    HOOK_ROW(App, ReadServerEdition),  HOOK_ROW(App, UpgradeSchema),
    HOOK_ROW(App, StartMessageWatch), HOOK_ROW(App, CheckProgramVersion), HOOK_ROW(App, RecordWorkstation),
    HOOK_ROW(App, ReadCompanyLook),   HOOK_ROW(App, ApplyCompanyParams), HOOK_ROW(App, ConnectForBatch),
    HOOK_ROW(App, StockSnapshotJob),  HOOK_ROW(App, MrpJob),
};
static_assert(kApplication.size() == HookCount<cApplication::Hooks>());

// The connection and the session come with the login, the rest with the areas.
constexpr std::array kServices{
    HOOK_ROW(Services, db),   HOOK_ROW(Services, usMa),  HOOK_ROW(Services, session), HOOK_ROW(Services, matMan),
    HOOK_ROW(Services, bPartner), HOOK_ROW(Services, base), HOOK_ROW(Services, sd),  HOOK_ROW(Services, purch),
    HOOK_ROW(Services, peS),  HOOK_ROW(Services, cal),   HOOK_ROW(Services, docs),    HOOK_ROW(Services, fi),
    HOOK_ROW(Services, stat), HOOK_ROW(Services, notify), HOOK_ROW(Services, mess),
};
// Services holds pointers, not functions, so its 15 rows are measured with PointerCount. HookCount
// would divide by the size of a std::function and get another number.
static_assert(kServices.size() == PointerCount<cApplication::Services>());

constexpr std::array kMaterials{
    HOOK_ROW(Materials, ShowMovementList), HOOK_ROW(Materials, NewMovementDoc), HOOK_ROW(Materials, OpenMovementDoc),
    HOOK_ROW(Materials, PrintMovementDoc), HOOK_ROW(Materials, ShowBill),       HOOK_ROW(Materials, NewBill),
    HOOK_ROW(Materials, BillList),         HOOK_ROW(Materials, ShowCycle),      HOOK_ROW(Materials, NewCycle),
    HOOK_ROW(Materials, CycleList),        HOOK_ROW(Materials, FindSupplier),   HOOK_ROW(Materials, PartnerName),
    HOOK_ROW(Materials, FindCustomer),     HOOK_ROW(Materials, ShowStockItem),  HOOK_ROW(Materials, ShowCommitments),
    HOOK_ROW(Materials, WhereUsed),        HOOK_ROW(Materials, BillCount),      HOOK_ROW(Materials, BillLevel),
    HOOK_ROW(Materials, BillComponents),   HOOK_ROW(Materials, CheckBillPair),  HOOK_ROW(Materials, LockBillCycles),
};
static_assert(kMaterials.size() == HookCount<cMaterials::Hooks>());

constexpr std::array kSales{
    HOOK_ROW(Sales, CheckDDTFromODV),       HOOK_ROW(Sales, showDoc),
    HOOK_ROW(Sales, AddDdTFromODV),         HOOK_ROW(Sales, AddODAFromODV),
    HOOK_ROW(Sales, PrepareInvoicePosting), HOOK_ROW(Sales, WriteInvoicePosting),
    HOOK_ROW(Sales, RemoveInvoicePosting),  HOOK_ROW(Sales, FabbToOdp),
};
static_assert(kSales.size() == HookCount<cSalesDelivery::Hooks>());

// With a single row the deduction still gives an array of one Slot, so the size check and the loop
// in the test treat it like the longer tables.
constexpr std::array kStock{HOOK_ROW(Stock, OdvToOdp)};
static_assert(kStock.size() == HookCount<cProdStock::Hooks>());

constexpr std::array kStockOrders{
    HOOK_ROW(StockOrders, NewOrder), HOOK_ROW(StockOrders, OpenOrder),      HOOK_ROW(StockOrders, OrderList),
    HOOK_ROW(StockOrders, Print),    HOOK_ROW(StockOrders, PurchaseNumber), HOOK_ROW(StockOrders, OpenSalesDoc),
};
static_assert(kStockOrders.size() == HookCount<ProdOrderHooks>());

constexpr std::array kStockPlanning{HOOK_ROW(StockPlanning, Run), HOOK_ROW(StockPlanning, Show)};
static_assert(kStockPlanning.size() == HookCount<cProdStock::MrpHooks>());

constexpr std::array kDocsItems{
    HOOK_ROW(DocsItems, showMaterial),  HOOK_ROW(DocsItems, showDisBas),      HOOK_ROW(DocsItems, showStockItem),
    HOOK_ROW(DocsItems, checkMaterial), HOOK_ROW(DocsItems, getMaterialAttr), HOOK_ROW(DocsItems, searchMaterial),
    HOOK_ROW(DocsItems, storedMaterialCode),
};
static_assert(kDocsItems.size() == HookCount<cDocs::MaterialHooks>());

#undef HOOK_ROW

// Filled when the setter hands back a function: the one in place is put back.
template <class Fn>
bool Swapped(Fn (*set)(Fn))
{
    // The setter can only be asked by setting: passing an empty value returns the function that
    // was in place. The hook is empty from here until the second call, so nothing that needs it
    // may run in between.
    Fn previous = set({});
    // Must be read before the move below, because a moved-from std::function is left in an
    // unspecified state and could no longer tell whether the hook was filled.
    const bool filled = bool(previous);
    set(std::move(previous));
    return filled;
}

// The single hooks of the lower areas, set through functions of their own.
const Slot kSingle[] = {
    {"cApplication.SetStatDispatcher", [](cApplication& a) { return a.HasStatDispatcher(); }},
    {"cDocs.SetPartnerText", [](cApplication& a) { return a.Docs() && a.Docs()->HasPartnerText(); }},
    {"cDocFI.LinkPicker", [](cApplication&) { return bool(cDocFI::LinkPicker()); }},
    {"zcUi.SetMsgBox", [](cApplication&) { return Swapped(&zcUi::SetMsgBox); }},
    {"zcUi.SetShowModal", [](cApplication&) { return Swapped(&zcUi::SetShowModal); }},
    {"zcUi.SetGetSaveFileName", [](cApplication&) { return Swapped(&zcUi::SetGetSaveFileName); }},
    {"frmLogOperation.SetPrinter", [](cApplication&) { return Swapped(&frmLogOperation::SetPrinter); }},
    {"modControls.SetSeparatorMaker", [](cApplication&) { return Swapped(&modControls::SetSeparatorMaker); }},
    {"cDocProdEx.SetWindowFactory", [](cApplication&) { return cDocProdEx::HasWindow(); }},
    {"cDocProdEx.SetDeliveryCore", [](cApplication&) { return Swapped(&cDocProdEx::SetDeliveryCore); }},
};

} // namespace

TEST_P(ProgramTest, EveryHookIsFilled)
{
    // Names are collected instead of failing at the first gap, so one run reports them all. If
    // MatMan() returned null, for example, the 21 rows of kMaterials would all be listed.
    QStringList empty;
    // The parameter is generic because the tables differ in type: std::array of several lengths,
    // and a built-in array for kSingle.
    const auto check = [&](const auto& rows) {
        for (const Slot& s : rows)
            if (!s.filled(*app))
                empty << QString::fromLatin1(s.name);
    };
    check(kApplication);
    check(kServices);
    check(kMaterials);
    check(kSales);
    check(kStock);
    check(kStockOrders);
    check(kStockPlanning);
    check(kDocsItems);
    // Unlike the tables before it, this one touches the hooks it checks: the rows built on Swapped
    // empty a hook and put its function back before the next row runs.
    check(kSingle);
    // Every document class that opens has its area's opener.
    ASSERT_TRUE(app->Docs());
    const QStringList classes = app->Docs()->OpenableClasses();
    // A lower bound against a hollow pass: with an empty list the loop below would check nothing
    // and report no missing opener. The classes found are printed when there are fewer than 8.
    EXPECT_GE(classes.size(), 8) << classes.join(u',').toStdString();
    for (const QString& c : classes)
        if (!app->Docs()->HasOpener(c))
            empty << QStringLiteral("cDocs.SetOpener(%1)").arg(c);
    // The single verdict for the tables and the document openers together; the message carries the
    // names of the hooks found empty.
    EXPECT_TRUE(empty.isEmpty()) << "not filled: " << empty.join(QStringLiteral(", ")).toStdString();
}
