// The paced fades of the intro and the palette writes around them.
#pragma once

namespace velm {

class Platform;
struct Palette;

void BlackOutBaseColours(Platform& platform);
void SetPalette(Platform& platform, const Palette& palette);
void FadeFromWhite(Platform& platform, const Palette& palette);
void DimPalette(Platform& platform, const Palette& palette);
// The logo's palette from white, a pause, dimmed, then the forms' palette.
void IntroFade(Platform& platform, const Palette& logoPalette, const Palette& formPalette);

}  // namespace velm
