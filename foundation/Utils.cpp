/*
 * Geometry and colour helpers. UniteRect and MaxColor grow their first argument in place. HSVToRGB
 * converts a colour given in six hue sectors, and GetOutfitColor lays outfit indices out on a
 * 7-row by 19-column grid of HSV colours.
 */
#include "foundation/Utils.h"

void UniteRect(TRect& R, const TRect& S)
{
    // Right and bottom edges are taken before R.x and R.y are changed.
    int Right = R.x + R.width > S.x + S.width ? R.x + R.width : S.x + S.width;
    int Bottom = R.y + R.height > S.y + S.height ? R.y + R.height : S.y + S.height;
    R.x = R.x < S.x ? R.x : S.x;
    R.y = R.y < S.y ? R.y : S.y;
    R.width = Right - R.x;
    R.height = Bottom - R.y;
}

TRGBColor MaxColor(TRGBColor& A, const TRGBColor& B)
{
    if (B.Red > A.Red)
        A.Red = B.Red;
    if (B.Green > A.Green)
        A.Green = B.Green;
    if (B.Blue > A.Blue)
        A.Blue = B.Blue;
    return A;
}

TRGBColor HSVToRGB(double h, double s, double v)
{
    if (v == 0.0)
        return TRGBColor(0, 0, 0);
    if (s == 0.0)
    {
        int Grey = static_cast<int>(v * 255.0);
        return TRGBColor(Grey, Grey, Grey);
    }
    // p is the smallest component and d the span up to v; each sixth of the hue raises or lowers
    // one component linearly across that span.
    double p = v * (1.0 - s);
    double d = v - p;
    double r, g, b;
    if (h < 1.0 / 6.0)
    {
        r = v;
        g = p + (h * d) * 6.0;
        b = p;
    }
    else if (h < 1.0 / 3.0)
    {
        r = v - ((h - 1.0 / 6.0) * d) * 6.0;
        g = v;
        b = p;
    }
    else if (h < 1.0 / 2.0)
    {
        r = p;
        g = v;
        b = p + ((h - 1.0 / 3.0) * d) * 6.0;
    }
    else if (h < 2.0 / 3.0)
    {
        r = p;
        g = v - ((h - 1.0 / 2.0) * d) * 6.0;
        b = v;
    }
    else if (h < 5.0 / 6.0)
    {
        r = p + ((h - 2.0 / 3.0) * d) * 6.0;
        g = p;
        b = v;
    }
    else
    {
        r = v;
        g = p;
        b = v - ((h - 5.0 / 6.0) * d) * 6.0;
    }
    return TRGBColor(static_cast<int>(r * 255.0), static_cast<int>(g * 255.0), static_cast<int>(b * 255.0));
}

TRGBColor GetOutfitColor(int Index)
{
    if (Index > 132 || Index < 0)
        Index = 0;
    // 133 indices form 7 rows of 19; column 0 is a grey fading from white by one seventh per row.
    int Row = Index / 19;
    int Column = Index % 19;
    if (Column == 0)
        return HSVToRGB(0.0, 0.0, 1.0 - static_cast<double>(Row) / 7.0);
    static const double Saturation[7] = {0.25, 0.25, 0.5, 0.667, 1.0, 1.0, 1.0};
    static const double Value[7] = {1.0, 0.75, 0.75, 0.75, 1.0, 0.75, 0.5};
    // For example, index 20 is row 1, column 1: hue 1/18, saturation 0.25, value 0.75.
    return HSVToRGB(static_cast<double>(Column) / 18.0, Saturation[Row], Value[Row]);
}
