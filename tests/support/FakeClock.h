// A millisecond clock that a test sets and moves by hand: a fixture installs
// FakeClock as the client's clock and sets FakeNow in its SetUp.
#pragma once

inline int FakeNow = 0;

inline int FakeClock()
{
    return FakeNow;
}
