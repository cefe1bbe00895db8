#pragma once

#include <QString>
#include <QVariant>

// One entry of an In list: a value and the text shown for it.
class cINCondition
{
public:
    cINCondition() = default;
    cINCondition(QVariant value, QString description) : m_value(std::move(value)), m_description(std::move(description)) {}

    const QVariant& Value() const { return m_value; }
    void SetValue(const QVariant& v) { m_value = v; }
    const QString& Description() const { return m_description; }
    void SetDescription(const QString& d) { m_description = d; }

private:
    QVariant m_value;
    QString m_description;
};
