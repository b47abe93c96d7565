/*
 * Hands the program a damaged form description and checks that it returns a nonzero status and
 * mentions the layout on stderr.
 */
#include "Programm.h"

#include <gtest/gtest.h>

#include <string>

TEST(Programm, StopsBeforeAnyWindowWhenTheDescriptionIsDamaged)
{
    testing::internal::CaptureStderr();
    const int status = Programm_Ausfuehren("Form1 kind=form caption=\"x\"\n");
    const std::string meldung = testing::internal::GetCapturedStderr();
    EXPECT_NE(status, 0);
    EXPECT_NE(meldung.find("layout"), std::string::npos) << meldung;
}
