#pragma once

#include "cSetting.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QIcon;
class QWidget;
class cImageList;
class cUserSession;
class frmMain;
class frmWait;
class cAppPresence;

// Area managers: each is created once by the layer that owns it and handed to
// the application object, which keeps it for the program's life.
class clsDB;
class cUserManage;
class cMaterials;
class cBPartner;
class cBase;
class cSalesDelivery;
class cPurchase;
class cProdStock;
class cCalendar;
class cDocs;
class cFinancial;
class cStat;
class cNotify;
class cMessages;

// The colours and caption text of the company in use, applied at each login.
struct cCompanyLook
{
    QString col01, col02, col03; // main window, left bar background, left bar text
    QString dbText;              // caption prefix
};

// The one application object.
class cApplication : public QObject
{
    Q_OBJECT

public:
    using FCode = std::function<void()>;

    static inline const QString DefaultDBName = QStringLiteral("TORVIK");
    static inline const QString DefaultMenu1 = QStringLiteral("Mnu1List.txl");
    static inline const QString DefaultMenu2 = QStringLiteral("Mnu2List.txl");

    // Connection kinds of the "DBType" setting.
    enum DBKind { SQLServer = 1, MariaDB = 2, SQLite = 3 };

    cApplication(QString appName, QString defaultDBName);
    ~cApplication() override;

    // The global instance (the last one created and not yet destroyed).
    static cApplication* Instance();

    // --- managers ---------------------------------------------------------
    // The services the areas hand over when they attach (the connection and
    // the session at the login); a null one is an area not attached.
    struct Services
    {
        clsDB* db = nullptr;
        cUserManage* usMa = nullptr;
        cUserSession* session = nullptr;
        cMaterials* matMan = nullptr;
        cBPartner* bPartner = nullptr;
        cBase* base = nullptr;
        cSalesDelivery* sd = nullptr;
        cPurchase* purch = nullptr;
        cProdStock* peS = nullptr;
        cCalendar* cal = nullptr;
        cDocs* docs = nullptr;
        cFinancial* fi = nullptr;
        cStat* stat = nullptr;
        cNotify* notify = nullptr;
        cMessages* mess = nullptr;
    };
    const Services& services() const { return m_services; }
    cSetting& Setting() { return m_setting; }
    clsDB* DB() const { return m_services.db; }
    cUserManage* UsMa() const { return m_services.usMa; }
    cUserSession* Session() const { return m_services.session; }
    cMaterials* MatMan() const { return m_services.matMan; }
    cBPartner* BPartner() const { return m_services.bPartner; }
    cBase* Base() const { return m_services.base; }
    cSalesDelivery* SD() const { return m_services.sd; }
    cPurchase* Purch() const { return m_services.purch; }
    cProdStock* PeS() const { return m_services.peS; }
    cCalendar* Cal() const { return m_services.cal; }
    cDocs* Docs() const { return m_services.docs; }
    cFinancial* FI() const { return m_services.fi; }
    cStat* Stat() const { return m_services.stat; }
    cNotify* Notify() const { return m_services.notify; }
    cMessages* Mess() const { return m_services.mess; }

    void SetDB(clsDB* db) { m_services.db = db; }
    void SetUsMa(cUserManage* manager, cUserSession* session);
    void SetMatMan(cMaterials* p) { m_services.matMan = p; }
    void SetBPartner(cBPartner* p) { m_services.bPartner = p; }
    void SetBase(cBase* p) { m_services.base = p; }
    void SetSD(cSalesDelivery* p) { m_services.sd = p; }
    void SetPurch(cPurchase* p) { m_services.purch = p; }
    void SetPeS(cProdStock* p) { m_services.peS = p; }
    void SetCal(cCalendar* p) { m_services.cal = p; }
    void SetDocs(cDocs* p) { m_services.docs = p; }
    void SetFI(cFinancial* p) { m_services.fi = p; }
    void SetStat(cStat* p) { m_services.stat = p; }
    void SetNotify(cNotify* p) { m_services.notify = p; }
    void SetMess(cMessages* p) { m_services.mess = p; }

    // Keeps an object alive until the application object goes; objects go in
    // the reverse order of their handing over.
    template <class T>
    T* Own(T* object)
    {
        m_owned.emplace_back(object, [](void* p) { delete static_cast<T*>(p); });
        return object;
    }

    // --- image lists ------------------------------------------------------
    // The program's picture (the about box shows it), at the sizes title bars
    // draw: the icon of every window, the main window's sub-windows included.
    static QIcon ProgramIcon();
    const cImageList& imlBar16() const;
    const cImageList& imlBar24() const;
    const cImageList& imlBar32() const;
    const cImageList& imlBar48() const;
    const cImageList& imlTree() const;
    const cImageList& lvSmall() const;
    const cImageList& lvIcons() const;
    const cImageList& lvTitle() const;

    // --- identity and settings -------------------------------------------
    const QString& AppName() const { return m_appName; }
    QString AppDataPath() const;
    QString DBName() const;
    void SetDBName(const QString& name) { m_dbName = name; }
    QString ServerName();
    int DBType();
    bool XPStyle() const { return true; } // grouping in list views is always available
    int OSVersion() const { return 6; }
    QString AppVersion() const;

    // --- function codes ---------------------------------------------------
    // Runs the function of a menu code. Codes beginning with "Stat" go to the
    // statistics manager by name; an unknown code is reported.
    void RunFCode(const QString& code);
    void RegisterFCode(const QString& code, FCode fn);
    bool HasFCode(const QString& code) const;
    // The core's answer for a function whose hook no area fills:
    // "Funzione non disponibile in questa installazione." A function that
    // lacks a setting opens and names the setting instead.
    static void ShowNotAvailable();
    // The registered codes, sorted.
    QStringList FCodes() const;
    // Calls a statistics function by name; set by the statistics area. has
    // answers whether a code is one of them, without running anything, so
    // that HasFCode knows the statistics codes too.
    void SetStatDispatcher(std::function<bool(const QString& code)> fn,
                           std::function<bool(const QString& code)> has = {})
    {
        m_statDispatch = std::move(fn);
        m_statHas = std::move(has);
    }
    bool HasStatDispatcher() const { return bool(m_statDispatch) && bool(m_statHas); }

    // --- wait box, change log, licence -------------------------------------
    frmWait* ShowWait(QWidget* frmCtrl, const QString& sTitle);
    void HideWait(frmWait* fWait);
    void ChangeLog();
    void License();

    // --- start-up and login -----------------------------------------------
    // Hooks filled by the layers above the core: what they do at start-up and
    // after a login. Each one may be left empty.
    struct Hooks
    {
        std::function<void()> AttachConnection;              // hand DB to the user manager
        std::function<void()> CreateMessages;                // the message manager
        std::function<void()> OpenConnectionDialog;          // no connection configured
        std::function<QString(const QString& param, const QString& def)> GetParamString;
        std::function<void()> ReadServerEdition;
        std::function<void()> UpgradeSchema;                 // administrator only
        std::function<void()> StartMessageWatch;
        std::function<void()> CheckProgramVersion;
        std::function<void()> RecordWorkstation;
        std::function<cCompanyLook()> ReadCompanyLook;
        std::function<void()> ApplyCompanyParams;            // per-database parameter writes
        std::function<bool()> ConnectForBatch;               // the batch jobs' connection
        std::function<bool(QString& logText)> StockSnapshotJob;
        std::function<bool(QString& logText)> MrpJob;
    };
    Hooks& hooks() { return m_hooks; }

    // Loads the settings file and takes the company database from it; a name
    // given on the command line wins.
    void LoadSettings(const QString& commandLineDB = {});
    // Settings, user manager, message manager, main window, then login,
    // waiting, or the connection dialog.
    void Start(const QString& commandLineDB = {});
    // The steps after every successful login.
    void UsMa_LogInComplete();
    // Logs out, saves the settings.
    void Shutdown();

    bool IsConnectionConfigured();
    QString MenuFile(int which); // 1 menu bar, 2 left bar
    static QString ShippedMenuFile(int which); // the program folder's own file of that menu
    bool CheckAuth(const QString& code) const;

    frmMain* MainWindow(bool create = true);

    // The update program, beside the executable.
    QString UpdaterPath() const;

signals:
    // Login state changed: the menus are rebuilt.
    void sessionChanged();

private:
    void RegisterCoreCodes();

    QString m_appName;
    QString m_dbName;
    cSetting m_setting;
    Hooks m_hooks;
    Services m_services;


    QHash<QString, FCode> m_codes;
    std::function<bool(const QString&)> m_statDispatch;
    std::function<bool(const QString&)> m_statHas;
    QPointer<frmMain> m_main;
    cAppPresence* m_presence = nullptr; // the update program sees us running
    std::vector<std::unique_ptr<void, void (*)(void*)>> m_owned;
};

// The global application object.
cApplication& App();
