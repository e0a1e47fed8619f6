// The hand-made pictures of the picture file, each drawn procedurally.
#pragma once

#include "ImageWriter.h"

// Picture 1: the title screen's landscape, 550 x 440.
TImage TitleBackground();
// Picture 2: the name of the game in gold letters.
TImage TitleLogo();
// Picture 3: the 29 tutorial pictures at their fixed rectangles.
TImage TutorialImages();
// Picture 5: every skin of the client's skin table at its rectangle.
TImage GuiSkinSheet();
// Picture 8: the square the map view shows where nothing is known.
TImage EmptyFieldTile();
// The program's icon, 256 x 256: a part of the title landscape with the
// logo's initial; its corners are cut round when it is written (Icons.h).
TImage AppIcon();
