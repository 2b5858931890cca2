#pragma once
// What the map screen's controls share when they blit a picture of the navigation library
// straight onto the library screen under the graphics wrapper.
class CGfxWrap;
class eRGL_Screen;

// The wrapper keeps the library screen's previous clip when the new one holds no whole pixel:
// a blit must not be drawn then.
bool ClipHoldsAPixel(CGfxWrap& gfx);
// The library screen of the current wrapper; none when the wrapper is not the library's.
eRGL_Screen* CurrentLibraryScreen();
