#include "platform/NamedFont.h"

#include <QStringList>

using namespace Qt::StringLiterals;

QFont namedFont(const QString& family, qreal points, bool bold, bool italic, bool underline)
{
    QFont font(family);
    // Where the classic dialog face is missing, its metric twin keeps the texts in their places
    // (fontconfig would pick a wider face).
    if (family == u"MS Sans Serif"_s)
        font.setFamilies({family, u"Liberation Sans"_s, u"Arial"_s});
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}
