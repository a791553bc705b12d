// The program's one picture: a weightlifter holding a barbell overhead.
#pragma once

#include <QIcon>
#include <QImage>

// Black on white in a thin black frame: a solid figure with a round head, both arms
// raised, a barbell with two plates at each end above the head. Two colours only.
QImage LifterPicture(int size);

// The same pictogram as an icon: drawn pixel by pixel at 16, 24 and 32 pixels, smoothed
// from the large drawing at other sizes.
QImage LifterIconImage(int size);

// The icon at the sizes title bars and taskbars use.
QIcon LifterIcon();
