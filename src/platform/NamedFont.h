#pragma once

#include <QFont>
#include <QString>

// The face a window's texts ask for by name; fontconfig picks what is installed.
QFont namedFont(const QString& family, qreal points, bool bold = false, bool italic = false,
                bool underline = false);
