#pragma once

#include "PivotCube.h"
#include "PivotLayout.h"
#include "PivotResult.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class clsDB;

// What the pivot control holds, without its widgets: the cube, the layout in
// force and the result computed from them. It reads through the program's
// connection (none in an empty window) and takes no connection text. Every
// operation that fails throws and leaves cube, layout and result as they were.
class PivotEngine
{
public:
    explicit PivotEngine(clsDB* db = nullptr);

    PivotCube& Cube() { return m_cube; }
    const PivotCube& Cube() const { return m_cube; }
    const PivotLayout& Layout() const { return m_layout; }
    // A changed layout (the caller edits a copy); the result follows.
    void SetLayout(const PivotLayout& layout);
    const PivotResult& Result();

    bool CubeActive() const { return m_active; }
    // True reads the fact source and builds; False drops the data.
    void SetCubeActive(bool active);
    // Builds again only when the definition changed since the last build.
    void CubeBuild();
    // How many times the fact source was read (a test's and a benchmark's count).
    int Reads() const { return m_reads; }

    void CubeSave(const QString& path) const;
    void CubeLoad(const QString& path);
    // The map always holds the members it names: saveDimensionData changes nothing.
    void MapSave(const QString& path, bool saveDimensionData = true) const;
    void MapLoad(const QString& path);
    QByteArray MapBytes() const;
    void MapLoad(const QByteArray& bytes, const QString& name);

    // Called after anything that changes what the grid shows.
    std::function<void()> changed;

private:
    void Build();
    void Changed();

    clsDB* m_db;
    PivotCube m_cube;
    PivotLayout m_layout;
    std::unique_ptr<PivotResult> m_result;
    bool m_active = false;
    int m_reads = 0;
};
