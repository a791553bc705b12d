// The program's one picture: a weightlifter holding a barbell overhead.
#pragma once

#include <QIcon>
#include <QImage>

// Black on white in a thin black frame: a solid figure with a round head, both arms
// raised, a barbell with two plates at each end above the head. Two colours only.
QImage LifterPicture(int size);

// The same drawing as an icon of the given size, smoothed from 32 pixels up.
QImage LifterIconImage(int size);

// The icon at the sizes title bars and taskbars use.
QIcon LifterIcon();
