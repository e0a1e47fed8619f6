// What the tests need of the machine beyond the project: a test that finds a
// need unmet fails (never skips, the test command runs every test) with one
// line that names what is missing and which Debian package or setting
// provides it, and tells a fault of the client apart from a machine that
// lacks a part.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace TestNeeds
{
// Why an off-screen OpenGL window or context (SDL's offscreen video driver
// over Mesa's EGL and its CPU driver) failed, given the error the client's
// code saw: the part this machine lacks and the package that brings it, a
// setting that steers EGL away from Mesa, or, when the machine has it all,
// that the failure is the client's.
std::string WhyNoOffscreenOpenGL(const std::string& Error);

// Each of these is empty when the need is met, else the line that says
// what is missing.
// The generated data files (Nemra.dat, Nemra.spr, Nemra.pic) of the build tree.
std::string DataFiles();
// TCP connections on the loopback network (127.0.0.1); asked once.
std::string Loopback();
// A program on the PATH, which the Debian package Package provides.
std::string Program(const char* Name, const char* Package);
} // namespace TestNeeds

// Ends the test (or its SetUp) with a failure when the need is not met:
// REQUIRE_NEED(TestNeeds::Loopback()).
#define REQUIRE_NEED(Missing)                                                                                \
    do                                                                                                       \
    {                                                                                                        \
        const std::string NeedsMissing_ = (Missing);                                                         \
        if (!NeedsMissing_.empty())                                                                          \
            GTEST_FAIL() << NeedsMissing_;                                                                   \
    } while (false)

// Ends the test (or its SetUp) with a failure naming why off-screen OpenGL is
// not there, unless Condition holds. Error is what the client's code said.
#define REQUIRE_OFFSCREEN_OPENGL(Condition, Error)                                                           \
    do                                                                                                       \
    {                                                                                                        \
        if (!(Condition))                                                                                    \
            GTEST_FAIL() << TestNeeds::WhyNoOffscreenOpenGL(Error);                                          \
    } while (false)
