// Writes the program's icon as a PNG for the desktop entry: render_icon SIZE FILE.
#include "pictures.h"

#include <QGuiApplication>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QIcon icon = LifterIcon();
    const int size = std::atoi(argv[1]);
    return icon.pixmap(size, size).save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
}
