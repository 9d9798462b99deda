#include "ui/ProgramIcon.h"

using namespace Qt::StringLiterals;

namespace ProgramIcon {

QIcon icon()
{
    QIcon icon;
    // Without Qt's SVG support the scalable picture is passed over and the 64 px one is scaled.
    icon.addFile(u":/vandrel/vandrel.svg"_s);
    icon.addFile(u":/vandrel/vandrel-64.png"_s, QSize(64, 64));
    return icon;
}

} // namespace ProgramIcon
