// The program's one picture: a weightlifter holding a barbell overhead.
#pragma once

#include <QIcon>
#include <QImage>

// Black on white in a thin black frame: a solid figure with a round head, both arms
// raised, a barbell with two plates at each end above the head. Two colours only.
QImage LifterPicture(int size);

// The same pictogram as an icon, its frame's corners rounded and transparent outside (an
// alpha channel): drawn pixel by pixel at 16, 20, 24 and 32 pixels; at other sizes from the
// large drawing, smoothed above 32 pixels, in two colours (and clear) below.
QImage LifterIconImage(int size);

// The icon, drawn at every size it is asked for (at 1.25 times: 20, 30, 40, 60 pixels):
// LifterIconImage of that size, never another size resampled.
QIcon LifterIcon();
