// Writes the program's icon as a PNG for the desktop entry: render_icon SIZE FILE.
#include "pictures.h"


#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const int size = std::atoi(argv[1]);
    return size > 0 && LifterIconImage(size).save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
}
