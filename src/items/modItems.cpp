#include "modItems.h"

#include "cApplication.h"
#include "cMaterials.h"
#include "cDocs.h"
#include "clsDB.h"
#include "services/modServices.h"
#include "windows/frmMain.h"
#include "windows/frmSearchDocs.h"

#include <QPointer>

#include <memory>

namespace modItems {

namespace {

// One window of the kind, loaded on first use and owned by the main window;
// a second call raises it as it stands. Closing it unloads it.
template <class Form>
std::function<void()> OneInstance(cApplication& app)
{
    auto open = std::make_shared<QPointer<Form>>();
    return [&app, open] {
        if (!*open) {
            *open = new Form(app, app.MainWindow());
            (*open)->setAttribute(Qt::WA_DeleteOnClose);
        }
        modServices::ShowForm(**open);
        (*open)->raise();
        (*open)->activateWindow();
    };
}

} // namespace

void Attach(cApplication& app)
{
    cMaterials* mat = app.Own(new cMaterials(app));
    app.SetMatMan(mat);
    // The item card writes an item's property values through their view.
    clsDB::RegisterWriteThrough(QStringLiteral("LPROPMAT"), QStringLiteral("MMAT2"), {QStringLiteral("RECID")});

    // The item calls of the document dialogs below this area.
    if (cDocs* docs = app.Docs()) {
        docs->SetCheckMaterial([mat](const QString& id) { return mat->CheckMaterial(id); });
        docs->SetGetMaterialAttr([mat](int attr, const QString& id) { return mat->GetMaterialAttr(attr, id); });
        docs->SetStoredMaterialCode([mat](const QString& id) { return mat->StoredMaterialCode(id); });
        // The number the callers pass has no meaning for the search.
        docs->SetSearchMaterial([mat](int kind, const QString& caption, int, const cConditions* cond) {
            return mat->SearchMaterial(kind, caption, cond);
        });
        docs->SetShowMaterial([mat](const QString& id, bool edit) { mat->ShowMaterial(id, edit); });
        docs->SetShowDisBas([mat](const QString& id, const QString& type, bool edit) { mat->ShowDisBas(id, type, edit); });
    }

    const struct
    {
        const char* code;
        std::function<void()> run;
    } codes[] = {
        {"MatNew", [mat] { (void)mat->AddMaterial(); }},
        {"LsAcq", [mat] { mat->DefineListAcq(true); }},
        {"LsSD", [mat] { mat->DefineListSD(true); }},
        {"InvNew", [mat] { mat->NewDocMat(0); }},
        {"MovNew", [mat] { mat->NewDocMat(1); }},
        {"TrfNew", [mat] { mat->NewDocMat(2); }},
        {"MovLst", [mat] { mat->ShowMovment(0); }},
        {"MovDet", [mat] { mat->ShowMovment(1); }},
        {"DBasAdm", [mat] { mat->ShowDisBasManage(QStringLiteral("DB")); }},
        {"DBasCL", [mat] { mat->ShowDisBasManage(QStringLiteral("DL")); }},
        {"CICLI", [mat] { mat->ShowCICManage(QStringLiteral("DB")); }},
        {"exDisba", [mat] { mat->ExportDisBas(); }},
        {"Vesmaro", [mat] { mat->ShowMatScript(); }},
        {"Vesmaro2", [mat] { mat->ShowDBScript(); }},
        {"SrcLot", OneInstance<frmSearchLotto>(app)},
        {"SrcSN", OneInstance<frmSearchSerial>(app)},
        {"MatAdm", [mat] { mat->ShowMaterialManage(); }},
        {"PrzAcq", [mat] { (void)mat->ListAcqManage(); }},
        {"PrzVnd", [mat] { (void)mat->ListSDManage(); }},
        {"PrzCus", [mat] { (void)mat->ListCustManage(); }},
    };
    for (const auto& c : codes)
        app.RegisterFCode(QLatin1String(c.code), c.run);
}

} // namespace modItems
