// Draws the program's picture into a PNG at build time:
//   render_icon SIZE FILE            the icon, smoothed (the desktop entry's)
//   render_icon --picture SIZE FILE  the About window's two-colour picture (the web page's)
#include "pictures.h"

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    const bool picture = argc == 4 && std::strcmp(argv[1], "--picture") == 0;
    if (argc != 3 && !picture)
        return 2;
    const int size = std::atoi(argv[picture ? 2 : 1]);
    if (size <= 0)
        return 1;
    const QImage image = picture ? LifterPicture(size) : LifterIconImage(size);
    return image.save(QString::fromLocal8Bit(argv[argc - 1]), "PNG") ? 0 : 1;
}
