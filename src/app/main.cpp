#include "app/VandrelApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Vandrel"_qs);
    QApplication::setApplicationVersion(u"1.1.0"_qs);
    QApplication::setDesktopFileName(u"vandrel"_qs);
    VandrelApp vandrel;
    vandrel.start();
    return QApplication::exec();
}
