// How long a client waits for another client of the same player that works on
// the error file, and where its taking out can be paused: the tests of the
// crash reports shorten the waits and let a second client in at the pause
// (which only a build with the test hooks has). Nothing else changes them.
#pragma once

struct TErrorFileTiming
{
    // In milliseconds. A crash report waits longer and is then added all the
    // same; reading and taking reports out stall the screen and can as well
    // wait for later.
    int AppendWait = 5000;
    int TakeOutWait = 1000;
    // How often a running client tries again to take out reports that it
    // sent while another client kept the file busy.
    int TakeOutRetry = 5000;
};

extern TErrorFileTiming ErrorFileTiming;

#ifdef NEMRA_TEST_HOOKS
// Called while reports are taken out of the error file, after what it holds
// was checked and just before it is removed or replaced. Only in builds with
// the test hooks.
extern void (*ErrorFileTakeOutPause)();
#endif
