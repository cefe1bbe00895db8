#include "cRights.h"

namespace {
QString Norm(const QString& code) { return code.trimmed().toUpper(); }
} // namespace

void cRights::Load(bool administrator, std::vector<cRightRow> rows)
{
    for (cRightRow& r : rows)
        r.code = Norm(r.code);
    m_rows = std::move(rows);
    m_admin = administrator;
    m_loaded = true;
}

void cRights::Clear()
{
    m_rows.clear();
    m_admin = false;
    m_loaded = false;
}

bool cRights::IsRestriction(const QString& code)
{
    const QString c = Norm(code);
    return c.startsWith(QLatin1String("NPRIC")) || c == QLatin1String("TFIN1");
}

bool cRights::IsAdministratorName(const QString& login)
{
    const QString l = Norm(login);
    return l == QLatin1String("ADMIN") || l == QLatin1String("SA");
}

const cRightRow* cRights::Find(const QString& code) const
{
    for (const cRightRow& r : m_rows)
        if (r.code == code)
            return &r;
    return nullptr;
}

bool cRights::Check(const QString& code) const
{
    const QString c = Norm(code);
    if (!m_loaded || c.isEmpty())
        return false;
    const bool restriction = IsRestriction(c);
    if (m_admin)
        return !restriction;
    if (m_rows.empty())
        return restriction;

    if ((c.endsWith(u'0') || c.endsWith(u'M')) && !c.startsWith(QLatin1String("NPRIC"))) {
        const QString family = c.chopped(1);
        for (const cRightRow& r : m_rows)
            if (r.code.startsWith(family) && !r.denied)
                return true;
        return false;
    }
    if (const cRightRow* module = Find(c.chopped(1) + u'M'))
        return !module->denied;
    if (const cRightRow* own = Find(c))
        return !own->denied;
    return false;
}
