#include "playlist/PlaylistRules.h"

QString friendly(const QString& filename)
{
    const qsizetype sep = filename.lastIndexOf(QChar(folderSeparator));
    if (sep < 0)
        return {};
    const qsizetype rest = filename.size() - sep - 1;
    if (rest <= 4)
        return {};
    return filename.mid(sep + 1, rest - 4);
}

QString artist(const QString& name)
{
    // p counts from 1: the first p - 2 characters stand before the blank that precedes the dash.
    const qsizetype p = name.indexOf(u'-') + 1;
    if (p <= 2)
        return {};
    return name.left(p - 2);
}

QString title(const QString& name)
{
    const qsizetype p = name.lastIndexOf(u'-') + 1;
    if (p == 0)
        return {};
    const qsizetype count = name.size() - p - 1;
    if (count <= 0)
        return {};
    return name.right(count);
}
