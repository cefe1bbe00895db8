#pragma once

#include <QDomDocument>
#include <QString>
#include <QVariant>

// The per-user settings file "PrjKelvra.xml": root "KelvraProject", one
// element per section, one element per key whose text is the value.
class cSetting
{
public:
    static inline const QString FileName = QStringLiteral("PrjKelvra.xml");
    static inline const QString RootName = QStringLiteral("KelvraProject");

    // Loads the file of the user data folder; a missing file starts as a copy
    // of the program folder's one, and as an empty document when that is missing too.
    // A file that cannot be read (not XML, too large, nested too deep) is named
    // in a box and the program folder's copy is used in its place.
    void Load();
    // Loads a given file (tests, tools): an empty document when it cannot be
    // read, with the reason returned (empty when it was read).
    QString LoadFrom(const QString& path);
    [[nodiscard]] bool Save() const;

    const QString& Path() const { return m_path; }

    // The key's text within its section. A missing key is created with the
    // default as its text (and its section when missing), and the default returned.
    QString GetElement(const QString& key, const QString& section, const QVariant& defaultValue);
    long GetLong(const QString& key, const QString& section, long defaultValue);
    // "-1", "1" and "True" (any case) read as true.
    bool GetBool(const QString& key, const QString& section, bool defaultValue);

    void SetElement(const QString& key, const QString& section, const QVariant& value);
    // Booleans are written "-1" or "0".
    void SetBool(const QString& key, const QString& section, bool value);

    // Grows on every change and load of any settings object: caches of read
    // values compare it to know they are stale.
    static quint64 Revision() { return s_revision; }

    static bool IsTrue(const QString& text);
    static QString ToText(const QVariant& value);

private:
    static QString Read(const QString& path, QDomDocument& doc);
    QDomElement Section(const QString& section, bool create);
    QDomElement Key(const QString& key, const QString& section, bool create);

    QDomDocument m_doc;
    QString m_path;
    static inline quint64 s_revision = 0;
};
