#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>

class QSettings;

// The update program's registry: root keys, key paths and typed values kept
// in the program's settings store (the user's or the system's).
class cReg
{
public:
    static constexpr qint64 HKEY_CLASSES_ROOT = 0x80000000LL;
    static constexpr qint64 HKEY_CURRENT_USER = 0x80000001LL;
    static constexpr qint64 HKEY_LOCAL_MACHINE = 0x80000002LL;
    static constexpr qint64 HKEY_USERS = 0x80000003LL;
    static constexpr qint64 HKEY_CURRENT_CONFIG = 0x80000005LL;

    enum ValueKind { REG_SZ = 1, REG_EXPAND_SZ = 2, REG_BINARY = 3, REG_DWORD = 4, REG_DWORD_BIG_ENDIAN = 5,
                     REG_LINK = 6, REG_MULTI_SZ = 7 };

    static constexpr qint64 ErrFailed = 26001;
    static constexpr qint64 ErrSetValue = 0x800469A9LL;
    static constexpr qint64 ErrEnumSections = 0x800469AALL;
    static constexpr qint64 ErrAssocItems = 0x800469ACLL;
    static constexpr qint64 ErrAssocClass = 0x800469ADLL;
    static inline const QString ErrSource = QStringLiteral("Caskel.cRegistry");

    bool KeyExists() const;
    bool CreateKey();
    bool DeleteKey();
    bool DeleteValue();
    QVariant Value();
    void SetValue(const QVariant& vValue);
    bool EnumerateValues(QStringList& sKeyNames, int& iKeyCount) const;
    bool EnumerateSections(QStringList& sSect, int& iSectCount) const;
    void CreateEXEAssociation(const QString& sExePath, const QString& sClassName, const QString& sClassDescription,
                              const QString& sAssociation, const QString& sOpenMenuText = {},
                              bool bSupportPrint = false, const QString& sPrintMenuText = {},
                              bool bSupportNew = false, const QString& sNewMenuText = {},
                              bool bSupportInstall = false, const QString& sInstallMenuText = {},
                              qint32 lDefaultIconIndex = -1);
    void CreateAdditionalEXEAssociations(const QString& sClassName, const QVariantList& vItems);

    int ValueType() const { return m_valueType; }
    void SetValueType(int eValueType) { m_valueType = eValueType; }
    qint64 ClassKey() const { return m_classKey; }
    void SetClassKey(qint64 eKey) { m_classKey = eKey; }
    QString SectionKey() const { return m_sectionKey; }
    void SetSectionKey(const QString& s) { m_sectionKey = s; }
    QString ValueKey() const { return m_valueKey; }
    void SetValueKey(const QString& s) { m_valueKey = s; }
    QVariant Default() const { return m_default; }
    void SetDefault(const QVariant& v) { m_default = v; }

private:
    // The store and group of root\section; nullptr for a root key that does not open.
    std::unique_ptr<QSettings> Open(QString& group) const;
    QString RootText() const;
    // The subkeys, or the value names, of root\\section.
    QStringList Children(bool groups) const;
    [[noreturn]] void Raise(qint64 number, const QString& description) const;
    void SetClassesValue(const QString& text);

    qint64 m_classKey = HKEY_CLASSES_ROOT;
    QString m_sectionKey;
    QString m_valueKey;
    QVariant m_storedValue;
    QVariant m_default;
    int m_valueType = REG_SZ;
};
