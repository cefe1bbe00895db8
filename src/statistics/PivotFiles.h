#pragma once

#include "PivotCube.h"
#include "PivotLayout.h"

#include <QByteArray>
#include <QString>

// The pivot's two files. A map (UTF-8 JSON, named format and version) holds a
// layout; it names fields by their column and members by their typed values,
// so it loads onto a cube whose members changed since. A cube file (binary:
// magic text, version, payload length and CRC-32, then the definition, the
// members, the facts and the layout in force) holds no connection information.
//
// Both are read strictly: the whole content is checked before anything is
// handed back, and any fault refuses the file whole with DataError::BadFile.
// Writing goes through QSaveFile, so a failed save leaves the old file.
class PivotFiles
{
public:
    static constexpr qint64 MapCap = 16LL * 1024 * 1024;
    static constexpr qint64 CubeCap = 512LL * 1024 * 1024;

    static QByteArray MapBytes(const PivotCube& cube, const PivotLayout& layout);
    // The layout the map gives on this cube; name is the file's, for the message.
    static PivotLayout ReadMap(const QByteArray& bytes, const PivotCube& cube, const QString& name);
    static void SaveMap(const QString& path, const PivotCube& cube, const PivotLayout& layout);
    static PivotLayout LoadMap(const QString& path, const PivotCube& cube);

    static QByteArray CubeBytes(const PivotCube& cube, const PivotLayout& layout);
    static void ReadCube(const QByteArray& bytes, const QString& name, PivotCube& cube, PivotLayout& layout);
    static void SaveCube(const QString& path, const PivotCube& cube, const PivotLayout& layout);
    static void LoadCube(const QString& path, PivotCube& cube, PivotLayout& layout);

    // The descriptions of a refused file.
    static QString BadMapText(const QString& name, const QString& reason);
    static QString BadCubeText(const QString& name, const QString& reason);

    static quint32 Crc32(const QByteArray& bytes);
};
