// The client's own containers: a growing array with a movable valid range, and
// fixed vectors and matrices with a lowest index, checked on every access.
#pragma once

#include "foundation/Exception.h"

#include <cstdint>
#include <string>
#include <utility>

namespace ContainerDetail
{
// Never returns, so each at method can end on an indexError call with no return after it.
[[noreturn]] void ThrowIndexError(const std::string& Message, const char* Reason);
}

// The storage holds the indices start to start+space-1, and the valid range min to max always lies
// inside it. Reading outside the valid range widens it, growing the storage when needed; nothing
// ever narrows it.
template <typename T> class TGrowingArray
{
public:
    // Without an initial value, slots are only default-constructed by new T[], and indices that
    // become valid later are not assigned.
    TGrowingArray(int Lowest, int Highest, int Block) : TGrowingArray(Lowest, Highest, Block, false, T()) {}
    TGrowingArray(int Lowest, int Highest, int Block, const T& Initial)
        : TGrowingArray(Lowest, Highest, Block, true, Initial)
    {
    }
    TGrowingArray(const TGrowingArray&) = delete;
    TGrowingArray& operator=(const TGrowingArray&) = delete;
    ~TGrowingArray() { delete[] data; }

    // The element at Index; every index between the old valid range and Index
    // becomes valid (filled with the initial value when one was given).
    T& at(int Index)
    {
        if (Index >= min && Index <= max) [[likely]]
            return data[Index - start];
        return widen(Index);
    }

    // Lowest and highest valid index.
    int min;
    int max;
    // Index held by data[0], and how many slots data has.
    int start;
    int space;
    // Slots added per growth step; 0 means each step doubles the space.
    int block;
    // Whether newly valid indices receive initial.
    bool initialise;
    T initial;
    T* data;

private:
    TGrowingArray(int Lowest, int Highest, int Block, bool Initialise, const T& Initial)
        : min(Lowest), max(Highest), start(Lowest), space(0), block(Block), initialise(Initialise),
          initial(Initial), data(nullptr)
    {
        // Computed in 64 bits so that extreme bounds cannot overflow. The result is clamped to the
        // int range, and Highest below Lowest gives a space of at most 0, which the assertion
        // rejects.
        int64_t Space = static_cast<int64_t>(Highest) - Lowest + 1;
        space = Space > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(Space);
        ASSERT1(space>0, space);
        ASSERT1(block>=0, block);
        data = new T[static_cast<size_t>(space)];
        if (initialise)
        {
            for (int i = 0; i < space; ++i)
                data[i] = initial;
        }
    }

    // Reached both for indices past the storage and for indices inside it but outside min..max;
    // only the first grows data. For example, with start 0, space 10, block 4 and Index -5, the
    // start steps to -4 and then -8 and the space to 18. With block 0 the space would double to 20
    // instead.
    T& widen(int Index)
    {
        // The growth is computed in 64 bits first, so that the storage is
        // allocated once at its final size.
        int64_t NewStart = start;
        int64_t NewSpace = space;
        while (Index < NewStart)
        {
            int64_t Extend = block != 0 ? block : NewSpace;
            // Throws before the space passes the int range, where start, space and the offsets
            // below could no longer be held.
            if (NewSpace + Extend > 0x7FFFFFFF)
                ThrowAssertion(__FILE__, __LINE__, "space+extend>=0", "space", static_cast<int>(NewSpace), "extend",
                               static_cast<int>(Extend));
            NewStart -= Extend;
            NewSpace += Extend;
        }
        while (Index >= NewStart + NewSpace)
        {
            int64_t Extend = block != 0 ? block : NewSpace;
            if (NewSpace + Extend > 0x7FFFFFFF)
                ThrowAssertion(__FILE__, __LINE__, "space+extend>=0", "space", static_cast<int>(NewSpace), "extend",
                               static_cast<int>(Extend));
            NewSpace += Extend;
        }
        if (NewSpace != space)
        {
            T* NewData = new T[static_cast<size_t>(NewSpace)];
            // How far the old data[0] lies above the new one, 8 in the example.
            int Shift = static_cast<int>(start - NewStart);
            // Only valid elements are moved; swapping leaves the new array's default values in the
            // old slots, which are then freed with it.
            for (int k = min; k <= max; ++k)
                std::swap(NewData[k - start + Shift], data[k - start]);
            delete[] data;
            data = NewData;
            start = static_cast<int>(NewStart);
            space = static_cast<int>(NewSpace);
        }
        // Every index between the old range and Index becomes valid, not only Index itself.
        while (Index < min)
        {
            --min;
            if (initialise)
                data[min - start] = initial;
        }
        while (Index > max)
        {
            ++max;
            if (initialise)
                data[max - start] = initial;
        }
        return data[Index - start];
    }
};

// Holds d elements at the indices min to min+d-1; the size is fixed at construction.
template <typename T> class TCheckedVector
{
public:
    TCheckedVector(int Lowest, int Highest) : min(Lowest), d(Highest - Lowest + 1), data(nullptr)
    {
        ASSERT1(d>0, d);
        data = new T[static_cast<size_t>(d)];
    }
    TCheckedVector(const TCheckedVector&) = delete;
    TCheckedVector& operator=(const TCheckedVector&) = delete;
    ~TCheckedVector() { delete[] data; }

    T& at(int i)
    {
        // The offset is taken in 64 bits, because i - min overflows int for a large i and a
        // negative min.
        if (i >= min && static_cast<int64_t>(i) - min < d) [[likely]]
            return data[i - min];
        indexError(i);
    }
    const T& at(int i) const
    {
        if (i >= min && static_cast<int64_t>(i) - min < d) [[likely]]
            return data[i - min];
        indexError(i);
    }

    int min;
    int d;
    T* data;

private:
    [[noreturn]] void indexError(int i) const
    {
        ContainerDetail::ThrowIndexError("index out of range (original i: " + std::to_string(i) +
                                             ", i: " + std::to_string(static_cast<int64_t>(i) - min) +
                                             ", min: " + std::to_string(min) + ", d: " + std::to_string(d) + ")",
                                         "");
    }
};

// x varies fastest: with xmin 1, ymin 0 and dx 3, the element (2,1) sits at data[1 + 1*3] =
// data[4].
template <typename T> class TCheckedMatrix
{
public:
    // Lowest index and extent of each dimension.
    TCheckedMatrix(int XMin, int YMin, int DX, int DY) : xmin(XMin), ymin(YMin), dx(DX), dy(DY), data(nullptr)
    {
        ASSERT1(dx>0, dx);
        ASSERT1(dy>0, dy);
        // The product is taken in size_t so that dx*dy cannot overflow int.
        data = new T[static_cast<size_t>(dx) * static_cast<size_t>(dy)];
    }
    TCheckedMatrix(const TCheckedMatrix&) = delete;
    TCheckedMatrix& operator=(const TCheckedMatrix&) = delete;
    ~TCheckedMatrix() { delete[] data; }

    T& at(int x, int y)
    {
        // Each coordinate is checked in 64 bits, for the same reason as in TCheckedVector.
        if (x >= xmin && static_cast<int64_t>(x) - xmin < dx && y >= ymin && static_cast<int64_t>(y) - ymin < dy) [[likely]]
            return data[(x - xmin) + static_cast<size_t>(y - ymin) * dx];
        indexError(x, y);
    }
    // Reuses the non-const check; the cast changes no element.
    const T& at(int x, int y) const { return const_cast<TCheckedMatrix*>(this)->at(x, y); }

    int xmin, ymin;
    int dx, dy;
    T* data;

private:
    [[noreturn]] void indexError(int x, int y) const
    {
        ContainerDetail::ThrowIndexError(
            "index out of range (original x: " + std::to_string(x) + ", original y: " + std::to_string(y) +
                ", x: " + std::to_string(static_cast<int64_t>(x) - xmin) +
                ", y: " + std::to_string(static_cast<int64_t>(y) - ymin) + ", xmin: " + std::to_string(xmin) +
                ", ymin: " + std::to_string(ymin) + ", dx: " + std::to_string(dx) + ", dy: " + std::to_string(dy) +
                ")",
            "");
    }
};

// Stored with x fastest, then y, then z: with dx 2 and dy 3 and all minimums 0, the element
// (1,2,1) sits at data[1 + 2*(2 + 3*1)] = data[11].
template <typename T> class TCheckedMatrix3D
{
public:
    // Lowest index and extent of each dimension.
    TCheckedMatrix3D(int XMin, int YMin, int ZMin, int DX, int DY, int DZ)
        : xmin(XMin), ymin(YMin), zmin(ZMin), dx(DX), dy(DY), dz(DZ), data(nullptr)
    {
        ASSERT1(dx>0, dx);
        ASSERT1(dy>0, dy);
        ASSERT1(dz>0, dz);
        // The whole product is formed in size_t before the allocation.
        data = new T[static_cast<size_t>(dx) * static_cast<size_t>(dy) * static_cast<size_t>(dz)];
    }
    TCheckedMatrix3D(const TCheckedMatrix3D&) = delete;
    TCheckedMatrix3D& operator=(const TCheckedMatrix3D&) = delete;
    ~TCheckedMatrix3D() { delete[] data; }

    T& at(int x, int y, int z)
    {
        if (x >= xmin && static_cast<int64_t>(x) - xmin < dx && y >= ymin && static_cast<int64_t>(y) - ymin < dy &&
            z >= zmin && static_cast<int64_t>(z) - zmin < dz) [[likely]]
            return data[(x - xmin) + static_cast<size_t>(dx) * ((y - ymin) + static_cast<size_t>(z - zmin) * dy)];
        indexError(x, y, z);
    }
    const T& at(int x, int y, int z) const { return const_cast<TCheckedMatrix3D*>(this)->at(x, y, z); }

    int xmin, ymin, zmin;
    int dx, dy, dz;
    T* data;

private:
    [[noreturn]] void indexError(int x, int y, int z) const
    {
        // Reports each index both as given and as an offset from its minimum, along with the
        // bounds.
        ContainerDetail::ThrowIndexError(
            "index out of range (original x: " + std::to_string(x) + ", original y: " + std::to_string(y) +
                ", original z: " + std::to_string(z) + ", x: " + std::to_string(static_cast<int64_t>(x) - xmin) +
                ", y: " + std::to_string(static_cast<int64_t>(y) - ymin) +
                ", z: " + std::to_string(static_cast<int64_t>(z) - zmin) + ", xmin: " + std::to_string(xmin) +
                ", ymin: " + std::to_string(ymin) + ", zmin: " + std::to_string(zmin) +
                ", dx: " + std::to_string(dx) + ", dy: " + std::to_string(dy) + ", dz: " + std::to_string(dz) + ")",
            "[bug0000013]");
    }
};
