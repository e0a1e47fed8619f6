// Test builds only: how many password fields exist. While any does, the
// test log hides what the player types.
#pragma once

#ifdef NEMRA_TEST_HOOKS
int CountPasswordFields();
#endif
