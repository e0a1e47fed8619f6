// Small value helpers: range tests, clamping, rectangles and colours.
#pragma once

#include <cstdint>

// True when Minimum <= Value <= Maximum (both bounds included).
constexpr bool In(int Value, int Minimum, int Maximum) { return Minimum <= Value && Value <= Maximum; }

// Moves Value into the closed range between A and B (given in either order).
inline int& Clamp(int& Value, int A, int B)
{
    int Low = A < B ? A : B;
    int High = A < B ? B : A;
    if (Value < Low)
        Value = Low;
    else if (Value > High)
        Value = High;
    return Value;
}

struct TRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Grows R to the smallest rectangle holding both R and S.
void UniteRect(TRect& R, const TRect& S);

struct TRGBColor
{
    int32_t Red = 0;
    int32_t Green = 0;
    int32_t Blue = 0;

    TRGBColor() = default;
    constexpr TRGBColor(int32_t R, int32_t G, int32_t B) : Red(R), Green(G), Blue(B) {}
    // A colour of the 6 x 6 x 6 cube the servers use. Indices 216 to 255 are not
    // clamped: their red component lies above 255 and is passed on as it is.
    explicit constexpr TRGBColor(int Index) : Red((Index / 36) * 51), Green(((Index / 6) % 6) * 51), Blue((Index % 6) * 51)
    {
    }

    constexpr bool operator==(const TRGBColor& Other) const
    {
        return Red == Other.Red && Green == Other.Green && Blue == Other.Blue;
    }
    constexpr bool operator!=(const TRGBColor& Other) const { return !(*this == Other); }
};

// Raises each component of A to that of B where B's is larger; returns the new A.
TRGBColor MaxColor(TRGBColor& A, const TRGBColor& B);

// Hue, saturation and value in 0..1 to components 0..255 (truncated).
TRGBColor HSVToRGB(double Hue, double Saturation, double Value);

// The colour of an outfit colour index 0..132; larger indices count as 0.
TRGBColor GetOutfitColor(int Index);
