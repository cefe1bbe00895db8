/*
 * Keeps the settings as a live XML document that the getters and setters work on directly, and
 * writes it out only on Save. All access to values goes through Key and Section, which find an
 * element or create it on request. Load or LoadFrom must come first: without a root element
 * nothing can be stored, and the getters just answer with their defaults. The revision counter is
 * shared by all objects of the class.
 */
#include "cSetting.h"

#include "XmlGuard.h"
#include "modEnvironment.h"
#include "modMessage.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

void cSetting::Load()
{
    const QString path = QDir(modEnvironment::UserDataFolder()).filePath(FileName);
    if (!QFile::exists(path)) {
        const QString shipped = QDir(modEnvironment::ProgramFolder()).filePath(FileName);
        // QFile::copy carries over the permissions of the shipped file; were that one read-only,
        // Save could not replace the copy.
        if (QFile::exists(shipped) && QFile::copy(shipped, path))
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }
    const QString why = LoadFrom(path);
    // When neither folder has the file there is nothing to warn about, and the empty document made
    // by LoadFrom stays.
    if (why.isEmpty() || !QFile::exists(path))
        return;
    // The user's copy cannot be read: the program folder's one stands in,
    // and replaces it at the next save.
    modMessage::Warn(QStringLiteral("Il file delle impostazioni %1 non può essere letto: %2. "
                                    "Si usano le impostazioni fornite con il programma.")
                         .arg(QDir::toNativeSeparators(path), why));
    // Read into a document of its own, so that a failure here leaves the empty one in m_doc.
    // m_path still names the user's file, which is why the next save replaces it.
    QDomDocument shipped;
    if (Read(QDir(modEnvironment::ProgramFolder()).filePath(FileName), shipped).isEmpty())
        m_doc = shipped;
}

QString cSetting::Read(const QString& path, QDomDocument& doc)
{
    doc = QDomDocument();
    QByteArray bytes;
    if (const XmlGuard::Fault fault = XmlGuard::ReadFile(path, XmlGuard::Settings, bytes); !fault.IsEmpty())
        return fault.Text();
    if (!doc.setContent(bytes))
        return QStringLiteral("non è un documento XML ben formato");
    if (doc.documentElement().tagName() != RootName)
        return QStringLiteral("non ha l'elemento radice %1").arg(RootName);
    return QString();
}

QString cSetting::LoadFrom(const QString& path)
{
    // Set even when the read fails, so that Save has a target.
    m_path = path;
    ++s_revision;
    const QString why = Read(path, m_doc);
    if (!why.isEmpty()) {
        // An unreadable file is replaced by an empty one at the next save,
        // keeping the defaults the program asks for.
        m_doc = QDomDocument();
        m_doc.appendChild(m_doc.createElement(RootName));
    }
    return why;
}

bool cSetting::Save() const
{
    if (m_path.isEmpty())
        return false;
    // The old file stays in place until commit succeeds. A failed write makes commit return false,
    // so the result of write needs no test of its own.
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(m_doc.toByteArray(2));
    return f.commit();
}

QDomElement cSetting::Section(const QString& section, bool create)
{
    QDomElement root = m_doc.documentElement();
    // Where an element occurs twice, the first one counts, for reading and for writing; Key does
    // the same.
    QDomElement s = root.firstChildElement(section);
    if (s.isNull() && create)
        s = root.appendChild(m_doc.createElement(section)).toElement();
    return s;
}

QDomElement cSetting::Key(const QString& key, const QString& section, bool create)
{
    QDomElement s = Section(section, create);
    if (s.isNull())
        return {};
    QDomElement k = s.firstChildElement(key);
    if (k.isNull() && create)
        k = s.appendChild(m_doc.createElement(key)).toElement();
    return k;
}

QString cSetting::GetElement(const QString& key, const QString& section, const QVariant& defaultValue)
{
    QDomElement k = Key(key, section, false);
    // A key that is present but empty returns its empty text, not the default.
    if (!k.isNull())
        return k.text();
    const QString text = ToText(defaultValue);
    SetElement(key, section, text);
    return text;
}

long cSetting::GetLong(const QString& key, const QString& section, long defaultValue)
{
    bool ok = false;
    // " 42 " gives 42. A text that is no number, or is too large for a long, gives the default,
    // but the stored text stays as it was.
    const long v = GetElement(key, section, QVariant::fromValue<qlonglong>(defaultValue)).trimmed().toLong(&ok);
    return ok ? v : defaultValue;
}

bool cSetting::GetBool(const QString& key, const QString& section, bool defaultValue)
{
    QDomElement k = Key(key, section, false);
    if (k.isNull()) {
        SetBool(key, section, defaultValue);
        return defaultValue;
    }
    // The default serves only for a missing key: a text that IsTrue does not know reads as false
    // even when the default is true.
    return IsTrue(k.text());
}

void cSetting::SetElement(const QString& key, const QString& section, const QVariant& value)
{
    ++s_revision;
    QDomElement k = Key(key, section, true);
    // All old children go first, since text() joins every text below the element and a leftover
    // would become part of the new value.
    while (k.hasChildNodes())
        k.removeChild(k.firstChild());
    k.appendChild(m_doc.createTextNode(ToText(value)));
}

void cSetting::SetBool(const QString& key, const QString& section, bool value)
{
    SetElement(key, section, value ? QStringLiteral("-1") : QStringLiteral("0"));
}

bool cSetting::IsTrue(const QString& text)
{
    const QString t = text.trimmed();
    return t == QLatin1String("-1") || t == QLatin1String("1") || t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

QString cSetting::ToText(const QVariant& value)
{
    // QVariant would write a bool as "true" or "false"; this keeps to the form that SetBool
    // writes.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    return value.toString();
}
