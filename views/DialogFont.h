#pragma once
// The program's dialog font: Tahoma at the given pixel size where it is installed, else the
// desktop's own font at that size (a fixed-pitch substitute would not fit the labels).
// GUI thread only.

#include <QFont>

QFont DialogFont(int pixelSize = 11, bool bold = false);
