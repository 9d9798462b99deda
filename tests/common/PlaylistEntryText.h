#pragma once

#include "playlist/PlaylistEntry.h"

#include <QTest>

// How a failed comparison of entries shows them.
namespace QTest {
template <> inline char* toString(const PlaylistEntry& e)
{
    return qstrdup(QStringLiteral("{\"%1\", \"%2\"}").arg(e.name, e.path).toUtf8().constData());
}
} // namespace QTest
