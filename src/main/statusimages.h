#pragma once
// The status pictures, drawn at run time in the fixed status colours: eight
// status images indexed by status code 0 to 7 (the application icon and the
// collector selector) and four tray images (0 green, 1 yellow, 2 blue, 3 red).
#include <QIcon>
#include <QImage>
#include <vector>

inline constexpr int statusimagecount = 8;
inline constexpr int trayimagecount = 4;
inline constexpr int trayanimationms = 500;

// The fill colour of a status image, 0xRRGGBB: the button colour of the code,
// red for 7 (a collector lost).
unsigned statusimagecolour(int code);
unsigned trayimagecolour(int index);

// size x size pixels; a null image for an index outside the list.
// 0 grey, 1 and 2 green, 3 and 4 yellow, 5 blue, 6 red, 7 red with a cross;
// 2 and 4 carry an attention mark.
QImage statuspicture(int code, int size);
QImage traypicture(int index, int size);

// 16 and 32 pixels each; an empty icon outside the list.
QIcon statusicon(int code);
QIcon trayicon(int index);
// The tray icon's frames while a collector is lost: the tray images in turn,
// each shown for trayanimationms.
std::vector<QIcon> trayanimation();
