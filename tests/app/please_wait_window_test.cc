// The please-wait window on its own thread: the bar's cycle, the minimum time
// it stays up, how fast it ends after a long wait, and a module without its
// dialog template, with which Start must return instead of waiting forever.
// Times are measured with wide margins: the test machine may be busy.
#include "app/please_wait_window.h"

#include <gtest/gtest.h>

#include "platform/env.h"
#include "platform/module.h"
#include "platform/thread.h"

namespace app {
namespace {

uint32_t Now() { return platform::Env::Default()->TickCount(); }

TEST(PleaseWaitWindowTest, BarFillsOnceEveryTwoPeriods) {
  struct Case {
    int period;
    int ticks;
    int position;
  } cases[] = {
      {5, 0, 1},   {5, 1, 11}, {5, 2, 21}, {5, 3, 31},  {5, 4, 41},   {5, 5, 51},
      {5, 6, 61},  {5, 7, 71}, {5, 8, 81}, {5, 9, 91},  {5, 10, 101}, {1, 1, 51},
      {1, 2, 101}, {3, 1, 17}, {3, 2, 34}, {3, 6, 101},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProgressPosition(c.ticks, c.period), c.position)
        << "period " << c.period << ", ticks " << c.ticks;
  }
}

TEST(PleaseWaitWindowTest, FinishRightAfterStartKeepsTheMinimumTime) {
  PleaseWaitWindow window(platform::ProgramModule());
  uint32_t started = Now();
  ASSERT_TRUE(window.Start("", 5, 2));
  window.Finish();
  uint32_t shown = Now() - started;
  EXPECT_GE(shown, 2000u - 20);  // the clock's granularity
  EXPECT_LT(shown, 2000u + 500 + 3000);
}

TEST(PleaseWaitWindowTest, FinishAfterALongWaitEndsWithinHalfASecond) {
  PleaseWaitWindow window(platform::ProgramModule());
  ASSERT_TRUE(window.Start("Halvane Enterprise Setup", 5, 1));
  platform::SleepFor(2500);
  uint32_t asked = Now();
  window.Finish();
  EXPECT_LT(Now() - asked, 500u + 1500);
}

TEST(PleaseWaitWindowTest, StartsAgainAfterStopAndStopsOnlyOnce) {
  PleaseWaitWindow window(platform::ProgramModule());
  window.Stop();
  for (int run = 0; run < 2; ++run) {
    ASSERT_TRUE(window.Start("", 5, 0));
    window.Stop();
    window.Stop();
  }
}

TEST(PleaseWaitWindowTest, ModuleWithoutTheTemplateShowsNothingAndDoesNotWait) {
  platform::ModuleHandle module = platform::LoadLibraryModule("kernel32.dll");
  ASSERT_NE(module, nullptr);
  {
    PleaseWaitWindow window(module);
    EXPECT_FALSE(window.Start("", 5, 2));
    uint32_t asked = Now();
    window.Finish();
    window.Stop();
    EXPECT_LT(Now() - asked, 1000u);
  }
  platform::FreeLibraryModule(module);
}

}  // namespace
}  // namespace app
