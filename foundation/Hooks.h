// Calls that go up. A layer that must call one above it declares what it
// needs as one struct of std::function per boundary (T...Hooks) with one
// Install...Hooks, and reads the installed struct through a const reference.
// The program's wiring installs every boundary at start-up and refuses to
// start while an entry is empty; an empty entry that guards something (a
// check of outside data) refuses what it guards.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Collects the names ("Boundary.Entry") of the empty entries of hook structs.
class THookList
{
public:
    THookList(std::vector<std::string>& Missing, const char* Boundary) : m_Missing(Missing), m_Boundary(Boundary) {}

    template <typename Signature>
    THookList& check(const char* Name, const std::function<Signature>& Hook)
    {
        if (!Hook)
            m_Missing.push_back(m_Boundary + "." + Name);
        return *this;
    }

private:
    std::vector<std::string>& m_Missing;
    std::string m_Boundary;
};

// The number of entries of a hook struct made only of std::function members;
// each struct's listMissing asserts that it names them all.
template <typename THooks>
constexpr std::size_t HOOK_COUNT = sizeof(THooks) / sizeof(std::function<void()>);
