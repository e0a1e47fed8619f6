// The ambient light with its slow fade, and the start and stop of the map.
#pragma once

#include "foundation/Utils.h"

#include <cstdint>

extern int32_t AmbienteTargetBrightness;
extern TRGBColor AmbienteTargetColor;
extern int32_t AmbienteActualBrightness;
extern TRGBColor AmbienteActualColor;

void SetAmbientLight(int Brightness, int Color);
void FadeAmbientLight();
int GetAmbientBrightness();

void InitMap();
void ExitMap();
