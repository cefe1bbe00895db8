#include "cReg.h"

#include "modGlobal.h"

#include <QRegularExpression>
#include <QSettings>

namespace {
// The store keeps no empty group, so a created key holds this entry.
const QString kMarker = QStringLiteral("~key");
// Value entries: data under "v_" + name, kind under "t_" + name; the unnamed
// default value is the empty name.
QString DataKey(const QString& name) { return QStringLiteral("v_") + name; }
QString KindKey(const QString& name) { return QStringLiteral("t_") + name; }

QString GroupOf(const QString& section)
{
    QString g = section;
    g.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (g.contains(QStringLiteral("//")))
        g.replace(QStringLiteral("//"), QStringLiteral("/"));
    while (g.startsWith(QLatin1Char('/')))
        g.remove(0, 1);
    while (g.endsWith(QLatin1Char('/')))
        g.chop(1);
    return g;
}

QString Join(const QString& group, const QString& key) { return group.isEmpty() ? key : group + QLatin1Char('/') + key; }

bool IsExpandable(const QString& text)
{
    const qsizetype first = text.indexOf(QLatin1Char('%'));
    return first >= 0 && text.indexOf(QLatin1Char('%'), first + 2) >= 0;
}

QString ExpandEnvString(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("%([^%]+)%"));
    QString out;
    qsizetype at = 0;
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += text.mid(at, m.capturedStart() - at);
        const QByteArray name = m.captured(1).toLocal8Bit();
        out += qEnvironmentVariableIsSet(name.constData()) ? qEnvironmentVariable(name.constData()) : m.captured(0);
        at = m.capturedEnd();
    }
    return out + text.mid(at);
}

quint32 SwapBytes(quint32 v)
{
    return ((v & 0xFF) << 24) | ((v & 0xFF00) << 8) | ((v >> 8) & 0xFF00) | (v >> 24);
}
} // namespace

std::unique_ptr<QSettings> cReg::Open(QString& group) const
{
    QSettings::Scope scope;
    group = GroupOf(m_sectionKey);
    switch (m_classKey) {
    case HKEY_CURRENT_USER: scope = QSettings::UserScope; break;
    case HKEY_LOCAL_MACHINE: scope = QSettings::SystemScope; break;
    case HKEY_CLASSES_ROOT:
        scope = QSettings::SystemScope;
        group = Join(QStringLiteral("SOFTWARE/Classes"), group);
        break;
    default: return nullptr;
    }
    return std::make_unique<QSettings>(QSettings::IniFormat, scope, QStringLiteral("TORVIK"), QStringLiteral("Caskel"));
}

QString cReg::RootText() const { return QString::number(static_cast<qint32>(static_cast<quint32>(m_classKey))); }

void cReg::Raise(qint64 number, const QString& description) const
{
    throw modGlobal::cUpdError(number, ErrSource, description);
}

bool cReg::KeyExists() const
{
    QString group;
    auto s = Open(group);
    if (!s)
        return false;
    if (group.isEmpty())
        return true;
    s->beginGroup(group);
    return !s->childKeys().isEmpty() || !s->childGroups().isEmpty();
}

bool cReg::CreateKey()
{
    QString group;
    auto s = Open(group);
    if (!s || !s->isWritable())
        Raise(ErrFailed, QStringLiteral("Failed to create registry Key: '") + m_sectionKey);
    if (!s->contains(Join(group, kMarker)))
        s->setValue(Join(group, kMarker), true);
    s->sync();
    if (s->status() != QSettings::NoError)
        Raise(ErrFailed, QStringLiteral("Failed to create registry Key: '") + m_sectionKey);
    return true;
}

bool cReg::DeleteKey()
{
    QString group;
    auto s = Open(group);
    if (!s || !s->isWritable() || group.isEmpty() || !KeyExists())
        Raise(ErrFailed, QStringLiteral("Failed to delete registry Key: '") + RootText() + QStringLiteral("',Section: '")
                             + m_sectionKey);
    s->remove(group);
    s->sync();
    if (s->status() != QSettings::NoError)
        Raise(ErrFailed, QStringLiteral("Failed to delete registry Key: '") + RootText() + QStringLiteral("',Section: '")
                             + m_sectionKey);
    return true;
}

bool cReg::DeleteValue()
{
    QString group;
    auto s = Open(group);
    if (!s || !s->isWritable() || !KeyExists())
        Raise(ErrFailed, QStringLiteral("Failed to open key '") + RootText() + QStringLiteral("',Section: '")
                             + m_sectionKey + QStringLiteral("' for delete access"));
    const QString data = Join(group, DataKey(m_valueKey));
    if (!s->contains(data))
        Raise(ErrFailed, QStringLiteral("Failed to delete registry Key: '") + RootText() + QStringLiteral("',Section: '")
                             + m_sectionKey + QStringLiteral("',Key: '") + m_valueKey);
    s->remove(data);
    s->remove(Join(group, KindKey(m_valueKey)));
    if (!s->contains(Join(group, kMarker)))
        s->setValue(Join(group, kMarker), true); // the key itself stays
    s->sync();
    return true;
}

QVariant cReg::Value()
{
    QString group;
    auto s = Open(group);
    if (!s)
        return m_default;
    const QString data = Join(group, DataKey(m_valueKey));
    if (!s->contains(data))
        return m_default;
    const int kind = s->value(Join(group, KindKey(m_valueKey)), REG_SZ).toInt();
    const QVariant v = s->value(data);
    m_valueType = kind;
    switch (kind) {
    case REG_SZ:
    case REG_MULTI_SZ: return v.toString();
    case REG_EXPAND_SZ: return ExpandEnvString(v.toString());
    case REG_DWORD: return static_cast<qint32>(v.toLongLong());
    case REG_DWORD_BIG_ENDIAN: return static_cast<qint32>(SwapBytes(static_cast<quint32>(v.toLongLong())));
    default: {
        QByteArray bytes = v.toByteArray();
        bytes.append('\0');
        return bytes;
    }
    }
}

void cReg::SetValue(const QVariant& vValue)
{
    const QString text = QStringLiteral("Failed to set registry value Key: '") + RootText() + QStringLiteral("',Section: '")
                         + m_sectionKey + QStringLiteral("',Key: '") + m_valueKey + QStringLiteral("' to value: '")
                         + m_storedValue.toString() + QStringLiteral("'");
    QString group;
    auto s = Open(group);
    if (!s || !s->isWritable())
        Raise(ErrFailed, text);
    const QString data = Join(group, DataKey(m_valueKey));
    const QString kindKey = Join(group, KindKey(m_valueKey));
    switch (m_valueType) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
        const QString t = vValue.toString();
        s->setValue(data, t);
        s->setValue(kindKey, IsExpandable(t) ? REG_EXPAND_SZ : REG_SZ);
        break;
    }
    case REG_BINARY:
        if (vValue.typeId() != QMetaType::QByteArray)
            Raise(ErrFailed, QString());
        s->setValue(data, vValue.toByteArray());
        s->setValue(kindKey, REG_BINARY);
        break;
    case REG_DWORD:
    case REG_DWORD_BIG_ENDIAN: {
        const int t = vValue.typeId();
        if (t != QMetaType::Int && t != QMetaType::Short && t != QMetaType::UShort && t != QMetaType::Char
            && t != QMetaType::SChar && t != QMetaType::UChar)
            return; // nothing is written, and that counts as success
        s->setValue(data, vValue.toInt());
        s->setValue(kindKey, REG_DWORD);
        break;
    }
    default: Raise(ErrSetValue, text);
    }
    s->sync();
    if (s->status() != QSettings::NoError)
        Raise(ErrSetValue, text);
    m_storedValue = vValue;
}

QStringList cReg::Children(bool groups) const
{
    QString group;
    auto s = Open(group);
    if (!s)
        return {};
    if (!group.isEmpty())
        s->beginGroup(group);
    if (groups)
        return s->childGroups();
    QStringList names;
    for (const QString& k : s->childKeys())
        if (k.startsWith(QLatin1String("v_")))
            names.append(k.mid(2));
    return names;
}

bool cReg::EnumerateValues(QStringList& sKeyNames, int& iKeyCount) const
{
    sKeyNames = Children(false);
    iKeyCount = static_cast<int>(sKeyNames.size());
    return true;
}

bool cReg::EnumerateSections(QStringList& sSect, int& iSectCount) const
{
    sSect = Children(true);
    iSectCount = static_cast<int>(sSect.size());
    return true;
}

void cReg::SetClassesValue(const QString& text)
{
    const QString section = m_sectionKey;
    m_classKey = HKEY_CLASSES_ROOT;
    SetValue(text);
    m_classKey = HKEY_LOCAL_MACHINE;
    m_sectionKey = QStringLiteral("SOFTWARE\\Classes\\") + section;
    SetValue(text);
    m_sectionKey = section;
}

void cReg::CreateEXEAssociation(const QString& sExePath, const QString& sClassName, const QString& sClassDescription,
                                const QString& sAssociation, const QString& sOpenMenuText, bool bSupportPrint,
                                const QString& sPrintMenuText, bool bSupportNew, const QString& sNewMenuText,
                                bool bSupportInstall, const QString& sInstallMenuText, qint32 lDefaultIconIndex)
{
    m_valueType = REG_SZ;
    m_valueKey.clear();
    QString exe = sExePath.trimmed();
    if (!exe.startsWith(QLatin1Char('"')))
        exe.prepend(QLatin1Char('"'));
    if (!exe.endsWith(QLatin1Char('"')) || exe.size() == 1)
        exe.append(QLatin1Char('"'));
    auto put = [this](const QString& key, const QString& value) {
        m_sectionKey = key;
        SetClassesValue(value);
    };
    const QString shell = sClassName + QStringLiteral("\\shell\\");
    put(QStringLiteral(".") + sAssociation, sClassName);
    put(sClassName, sClassDescription);
    put(shell + QStringLiteral("open"), sOpenMenuText.isEmpty() ? QStringLiteral("&Open") : sOpenMenuText);
    put(shell + QStringLiteral("open\\command"), exe + QStringLiteral(" \"%1\""));
    if (bSupportPrint) {
        put(shell + QStringLiteral("print"), sPrintMenuText.isEmpty() ? QStringLiteral("&Print") : sPrintMenuText);
        put(shell + QStringLiteral("print\\command"), exe + QStringLiteral(" /p \"%1\""));
    }
    if (bSupportInstall) {
        put(shell + QStringLiteral("add"),
            sInstallMenuText.isEmpty() ? QStringLiteral("&Install ") + sAssociation : sInstallMenuText);
        put(shell + QStringLiteral("add\\command"), exe + QStringLiteral(" /a \"%1\""));
    }
    if (bSupportNew) {
        put(shell + QStringLiteral("new"), sNewMenuText.isEmpty() ? QStringLiteral("&New") : sNewMenuText);
        put(shell + QStringLiteral("new\\command"), exe + QStringLiteral(" /n \"%1\""));
    }
    if (lDefaultIconIndex >= 0)
        put(sClassName + QStringLiteral("\\DefaultIcon"), exe + QLatin1Char(',') + QString::number(lDefaultIconIndex));
    m_classKey = HKEY_LOCAL_MACHINE;
}

void cReg::CreateAdditionalEXEAssociations(const QString& sClassName, const QVariantList& vItems)
{
    if (vItems.isEmpty() || vItems.size() % 3 != 0)
        Raise(ErrAssocItems,
              QStringLiteral("Invalid parameter list passed to CreateAdditionalEXEAssociations - expected Name/Text/Command"));
    m_sectionKey = sClassName;
    if (!KeyExists())
        Raise(ErrAssocClass, QStringLiteral("Error - attempt to create additional associations before class defined."));
    for (qsizetype i = 0; i + 2 < vItems.size(); i += 3) {
        try {
            m_valueType = REG_SZ;
            m_valueKey.clear();
            m_sectionKey = sClassName + QStringLiteral("\\shell\\") + vItems[i].toString();
            SetClassesValue(vItems[i + 1].toString());
            m_sectionKey += QStringLiteral("\\command");
            SetClassesValue(vItems[i + 2].toString());
        } catch (const modGlobal::cUpdError&) {
            // one verb failing does not stop the others
        }
    }
}
