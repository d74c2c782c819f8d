// The version text and the edition test.
#include "install/version.h"

#include <gtest/gtest.h>

namespace install {
namespace {

TEST(VersionTest, TextAndEdition) {
  EXPECT_STREQ(kVersionText, "5.70.220.1378");
  RyVerControl control;
  EXPECT_TRUE(control.IsEnterpriseEdition(kVersionText));
  EXPECT_FALSE(control.IsEnterpriseEdition("5.70.120.1378"));
  EXPECT_FALSE(control.IsEnterpriseEdition("5.70.320.1378"));
  // Only position 5 counts.
  EXPECT_TRUE(control.IsEnterpriseEdition("9.99.299.0000"));
  EXPECT_TRUE(control.IsEnterpriseEdition("xxxxx2"));
}

TEST(VersionTest, BuildCodeMatchesAnySelectedDigit) {
  struct Case {
    const char* version;
    const char* reference;
    const char* mask;
    bool matches;
  };
  for (const Case& c : {
           Case{"5.70.220.1378", "200", "X00", true},
           Case{"5.70.220.1378", "999", "000", false},  // nothing selected
           Case{"5.70.220.1378", "220", "000", false},
           Case{"5.70.220.1378", "920", "XX0", true},  // one selected digit is enough
           Case{"5.70.220.1378", "990", "XX0", false},
           Case{"5.70.220.1378", "990", "XXX", true},
           Case{"5.70.220.1378", "002", "00X", false},
           Case{"5.70.221.1378", "001", "00X", true},
           Case{"5.70.2", "222", "XXX", true},  // a short text is read only as far as it goes
           Case{"5.70.", "222", "XXX", false},
           Case{"", "222", "XXX", false},
       }) {
    EXPECT_EQ(RyVerControl().BuildCodeMatches(c.version, c.reference, c.mask), c.matches)
        << c.version << " " << c.reference << " " << c.mask;
  }
}

}  // namespace
}  // namespace install
