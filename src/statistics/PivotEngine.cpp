/*
 * Keeps the cube, the layout and a result computed on demand in step: a new cube or layout ends in
 * Changed(), which drops the result, and the next Result() computes it again. Files are left to
 * PivotFiles, and what is loaded reaches the members only once it has been read in full.
 */
#include "PivotEngine.h"

#include "DataError.h"
#include "PivotFiles.h"
#include "clsDB.h"

// m_cube is declared before m_layout, so Initial reads a cube that is already constructed.
PivotEngine::PivotEngine(clsDB* db) : m_db(db), m_layout(PivotLayout::Initial(m_cube)) {}

void PivotEngine::SetLayout(const PivotLayout& layout)
{
    m_layout = layout;
    m_layout.Fit(m_cube);
    Changed();
}

const PivotResult& PivotEngine::Result()
{
    // The reference holds until the result is next dropped, so callers ask again after a change.
    if (!m_result)
        m_result = std::make_unique<PivotResult>(m_cube, m_layout);
    return *m_result;
}

void PivotEngine::Changed()
{
    // Dropped before the callback, so a listener that calls Result() gets the new state.
    m_result.reset();
    if (changed)
        changed();
}

void PivotEngine::Build()
{
    if (!m_db || !m_db->IsConnected())
        DataError::Throw(DataError::NotOpen, QStringLiteral("PivotCube"),
                         QStringLiteral("Il cubo non ha una connessione al database"));
    // Taken before the rebuild. It compares counts: a layout of 3 dimensions against a definition
    // of 4 starts again from Initial.
    const bool sameFields = m_cube.IsBuilt() && m_layout.dims.size() == m_cube.Dimensions().size()
                         && m_layout.measureHidden.size() == m_cube.Measures().size();
    ++m_reads;
    m_cube.Build(*m_db);
    if (sameFields)
        m_layout.Fit(m_cube);
    else
        m_layout = PivotLayout::Initial(m_cube);
    m_active = true;
    Changed();
}

void PivotEngine::SetCubeActive(bool active)
{
    if (!active) {
        m_active = false;
        return;
    }
    if (!m_active || m_cube.NeedsBuild())
        Build();
}

void PivotEngine::CubeBuild()
{
    if (m_cube.NeedsBuild())
        Build();
    m_active = true;
}

void PivotEngine::CubeSave(const QString& path) const { PivotFiles::SaveCube(path, m_cube, m_layout); }

void PivotEngine::CubeLoad(const QString& path)
{
    PivotCube cube;
    PivotLayout layout;
    PivotFiles::LoadCube(path, cube, layout);
    m_result.reset();
    m_cube = std::move(cube);
    m_layout = std::move(layout);
    m_active = true;
    Changed();
}

void PivotEngine::MapSave(const QString& path, bool /*saveDimensionData*/) const
{
    PivotFiles::SaveMap(path, m_cube, m_layout);
}

void PivotEngine::MapLoad(const QString& path)
{
    m_layout = PivotFiles::LoadMap(path, m_cube);
    Changed();
}

QByteArray PivotEngine::MapBytes() const { return PivotFiles::MapBytes(m_cube, m_layout); }

void PivotEngine::MapLoad(const QByteArray& bytes, const QString& name)
{
    m_layout = PivotFiles::ReadMap(bytes, m_cube, name);
    Changed();
}
